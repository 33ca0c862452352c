/*
 * Damages navmesh cache files in chosen places and checks that each is refused for the expected
 * reason and replaced by a new bake. Three layers are covered: the file envelope through Encode
 * and Decode, the tile inside it through CheckNavTile and Read, and the whole load through
 * NavWorld, which looks for a shipped file, then one in the data folder, then bakes. Files are
 * named by a hash of the level's content, so changed geometry looks for another name. The fixture
 * points both folders at a temporary place for the length of a test, since those settings are
 * static.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/nav_tile_check.h"
#include "engine/nav/nav_world.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::NavCacheCheck;
using engine::NavMeshCache;
using engine::NavMeshSource;

constexpr std::uint64_t kHash = 0x0123456789abcdefull;

// One way to spoil a good file: the function edits a copy in place, and the expected value names
// the check that must notice it.
struct Corruption {
  const char* name;
  std::function<void(std::string&)> damage;
  NavCacheCheck expected;
};

TEST(NavMeshCacheFile, EveryHeaderCheckRejectsItsDamage) {
  const std::vector<std::uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::string good = NavMeshCache::Encode(kHash, payload);
  std::vector<std::uint8_t> out;
  ASSERT_EQ(NavMeshCache::Decode(good, kHash, out), NavCacheCheck::Ok);
  EXPECT_EQ(out, payload);

  // Each case breaks one thing and leaves what is checked earlier intact, so the result tells
  // which check fired. The edits at bytes 0, 4, 8 and 16 hit the magic, the version, the payload
  // size and the content hash; flipping a bit of the last byte keeps the length, so only the
  // payload check can notice it.
  const Corruption cases[] = {
      {"empty", [](std::string& f) { f.clear(); }, NavCacheCheck::TooShort},
      {"header cut", [](std::string& f) { f.resize(NavMeshCache::kHeaderBytes - 1); },
       NavCacheCheck::TooShort},
      {"magic", [](std::string& f) { f[0] = 'X'; }, NavCacheCheck::BadMagic},
      {"version", [](std::string& f) { f[4] = static_cast<char>(f[4] + 1); },
       NavCacheCheck::BadVersion},
      {"payload cut", [](std::string& f) { f.pop_back(); }, NavCacheCheck::SizeMismatch},
      {"bytes appended", [](std::string& f) { f += "xx"; }, NavCacheCheck::SizeMismatch},
      {"size field", [](std::string& f) { f[8] = static_cast<char>(f[8] + 1); },
       NavCacheCheck::SizeMismatch},
      {"other content", [](std::string& f) { f[16] = static_cast<char>(f[16] ^ 1); },
       NavCacheCheck::HashMismatch},
      {"payload bit", [](std::string& f) { f.back() = static_cast<char>(f.back() ^ 0x10); },
       NavCacheCheck::PayloadCorrupt},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = good;
    c.damage(file);
    // A marker value that a successful decode would overwrite, which makes any write to the output
    // visible.
    out.assign({42});
    EXPECT_EQ(NavMeshCache::Decode(file, kHash, out), c.expected);
    EXPECT_EQ(out, std::vector<std::uint8_t>{42}) << "a rejected file must not fill the payload";
  }
}

// The level load bakes once, then reuses the verified file; a damaged file is rebuilt.
class NavMeshCacheLoad : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run side by side apart, and the removal
  // clears what an aborted run with the same id may have left. The shipped folder is only named
  // here; it does not exist until Ship creates it.
  void SetUp() override {
    m_Folder = fs::path(::testing::TempDir()) / ("exfil_navcache_" + std::to_string(::getpid()));
    fs::remove_all(m_Folder);
    engine::DataFolder::SetOverride(m_Folder);
    NavMeshCache::SetShippedFolder(ShippedFolder());
  }
  // Both overrides are withdrawn before the folder is deleted, so later tests do not look into a
  // folder that is gone.
  void TearDown() override {
    NavMeshCache::SetShippedFolder(std::nullopt);
    engine::DataFolder::SetOverride({});
    fs::remove_all(m_Folder);
  }
  // Rebuilds the name the load should have used, from the same level and default settings. It
  // holds only for the unchanged level; moved geometry hashes to another name.
  fs::path CachePath() const {
    return m_Folder /
           NavMeshCache::FileName(engine::NavMeshBuilder::ContentHash(nav_test::WalledYard(), {}));
  }
  fs::path ShippedFolder() const { return m_Folder / "shipped"; }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the next load. Shipping again under the same hash replaces the file.
  void Ship(std::uint64_t hash, const std::string& file) const {
    fs::create_directories(ShippedFolder());
    std::ofstream(ShippedFolder() / NavMeshCache::FileName(hash), std::ios::binary) << file;
  }

  fs::path m_Folder;
};

TEST_F(NavMeshCacheLoad, BakesOnceThenLoadsTheVerifiedFileAndRebuildsADamagedOne) {
  engine::Engine engine;
  engine::NavWorld nav(engine);
  const engine::NavGeometry level = nav_test::WalledYard();

  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Baked);
  ASSERT_TRUE(fs::exists(CachePath()));
  const auto bakedSize = fs::file_size(CachePath());
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);
  EXPECT_TRUE(nav.SamplePosition(nav_test::kNorth).has_value());

  {  // Flip one byte deep in the payload.
    // Opening with both in and out keeps the content, where out alone would empty the file. The
    // byte is overwritten in place, so the size stays right and only the payload check can object.
    // The block closes the stream before the load reads the file.
    std::fstream file(CachePath(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(bakedSize / 2));
    file.put('\x5a');
  }
  testing_support::LogCapture log;
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Baked);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  // The rebuilt file has the old size, and the load after it comes from the cache, so the damaged
  // file was really replaced.
  EXPECT_EQ(fs::file_size(CachePath()), bakedSize);
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);

  // Other geometry never reads this level's file.
  engine::NavGeometry moved = level;
  // A single vertex raised by 1 cm is enough to change the hash, so the load finds no file and
  // bakes.
  moved.vertices[0].y += 0.01f;
  EXPECT_NE(engine::NavMeshBuilder::ContentHash(moved, {}),
            engine::NavMeshBuilder::ContentHash(level, {}));
  EXPECT_EQ(nav.LoadNavMesh(moved), NavMeshSource::Baked);
}

// Offsets into Detour's tile header (little-endian ints) and its polygon records.
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kPolyCountAt = 24;
constexpr std::size_t kVertCountAt = 28;
constexpr std::size_t kMaxLinkCountAt = 32;
constexpr std::size_t kDetailMeshCountAt = 36;
constexpr std::size_t kDetailVertCountAt = 40;
constexpr std::size_t kDetailTriCountAt = 44;
constexpr std::size_t kBvNodeCountAt = 48;
constexpr std::size_t kTileHeaderBytes = 100;
constexpr std::size_t kPolyVertsAt = 4;  // a polygon's first vertex index, after its link

// Copies the bytes out, which avoids reading an int through a pointer into a byte buffer. There is
// no range check: four bytes must exist at the offset, so this works on whole tiles and not on one
// cut short before the field.
std::int32_t GetInt(const std::vector<std::uint8_t>& tile, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, tile.data() + at, sizeof(v));
  return v;
}
void SetInt(std::vector<std::uint8_t>& tile, std::size_t at, std::int32_t v) {
  std::memcpy(tile.data() + at, &v, sizeof(v));
}
// Changes only the count and not the length of the data, so the two no longer agree.
void Raise(std::vector<std::uint8_t>& tile, std::size_t at, std::int32_t by) {
  SetInt(tile, at, GetInt(tile, at) + by);
}

// The counterpart of Corruption one layer down: the damage is done to the tile before it is
// wrapped in a file.
struct TileDamage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  engine::NavTileCheck expected;
};

// Each damaged tile goes into a cache file whose envelope and checksum are remade around it, so
// only the tile check stands between it and Detour, which would read past the tile's end.
TEST_F(NavMeshCacheLoad, ATileWhoseCountsOrIndicesDisagreeIsNeverHandedToDetour) {
  const engine::NavGeometry level = nav_test::WalledYard();
  const std::uint64_t hash = engine::NavMeshBuilder::ContentHash(level, {});
  const std::optional<std::vector<std::uint8_t>> baked = engine::NavMeshBuilder::Bake(level, {});
  ASSERT_TRUE(baked.has_value());
  ASSERT_EQ(engine::CheckNavTile(*baked), engine::NavTileCheck::Ok);
  // Makes sure that the bake produced a bounding-volume tree, so that the case raising its node
  // count works on a real one.
  ASSERT_GT(GetInt(*baked, kBvNodeCountAt), 0);
  // Vertices follow the header at 12 bytes each, three floats, and the polygons come next: with 10
  // vertices the first polygon starts at 100 + 120 = 220.
  const std::size_t firstPolyAt = kTileHeaderBytes + 12 * GetInt(*baked, kVertCountAt);

  using engine::NavTileCheck;
  const TileDamage cases[] = {
      {"short data", [](auto& t) { t.resize(t.size() - 16); }, NavTileCheck::SizeMismatch},
      {"header only", [](auto& t) { t.resize(kTileHeaderBytes - 1); }, NavTileCheck::TooShort},
      {"raised vertex count", [](auto& t) { Raise(t, kVertCountAt, 1); },
       NavTileCheck::SizeMismatch},
      {"raised polygon count", [](auto& t) { Raise(t, kPolyCountAt, 1); },
       NavTileCheck::SizeMismatch},
      {"raised bounding-volume node count", [](auto& t) { Raise(t, kBvNodeCountAt, 1); },
       NavTileCheck::SizeMismatch},
      {"count wrapped negative", [](auto& t) { SetInt(t, kVertCountAt, -1); },
       NavTileCheck::BadCount},
      {"bad magic", [](auto& t) { t[kMagicAt] ^= 0x01; }, NavTileCheck::BadMagic},
      {"vertex index past the vertices",
       [&](auto& t) {
         // Indices run from 0 to the count less one, so the count itself is the smallest index
         // that is out of range.
         const std::uint16_t past = static_cast<std::uint16_t>(GetInt(t, kVertCountAt));
         std::memcpy(t.data() + firstPolyAt + kPolyVertsAt, &past, sizeof(past));
       },
       NavTileCheck::BadPolygon},
      // Found by fuzzing, as the next: Detour's closest-point query follows a null edge.
      {"vertex far outside the bounds",
       [](auto& t) {
         // A finite number, so a test for NaN or infinity alone would let it through; it has to be
         // compared with the tile's bounds. Offset 4 past the header is the y of the first vertex.
         const float far = 9e23f;
         std::memcpy(t.data() + kTileHeaderBytes + 4, &far, sizeof(far));
       },
       NavTileCheck::BadBounds},
      {"detail triangles with no edge on the polygon's boundary",
       [&](auto& t) {
         // Steps over the polygons at 32 bytes each, then over the links, detail meshes and detail
         // vertices at 12 bytes each, to reach the detail triangles. The sum needs the counts
         // intact, which holds because each case works on its own copy.
         const std::size_t trisAt = firstPolyAt + 32 * GetInt(t, kPolyCountAt) +
                                    12 * GetInt(t, kMaxLinkCountAt) +
                                    12 * GetInt(t, kDetailMeshCountAt) +
                                    12 * GetInt(t, kDetailVertCountAt);
         // A detail triangle takes four bytes, and the last one holds its edge flags; clearing it
         // in all of them leaves no edge marked as boundary.
         for (int i = 0; i < GetInt(t, kDetailTriCountAt); ++i) t[trisAt + 4 * i + 3] = 0;
       },
       NavTileCheck::BadDetailMesh},
  };
  for (const TileDamage& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> tile = *baked;
    c.damage(tile);
    // Checked directly first, for the precise reason; Read below reports the same damage only as
    // BadTile.
    EXPECT_EQ(engine::CheckNavTile(tile), c.expected);

    ASSERT_TRUE(engine::DataFolder::EnsureExists());
    ASSERT_TRUE(engine::DataFolder::WriteTextAtomic(NavMeshCache::FileName(hash),
                                                    NavMeshCache::Encode(hash, tile)));
    testing_support::LogCapture log;
    // Filled beforehand to show that Read empties the output on failure, unlike Decode, which
    // leaves it as it was.
    std::vector<std::uint8_t> payload = {42};
    EXPECT_EQ(NavMeshCache::Read(hash, payload), NavCacheCheck::BadTile);
    EXPECT_TRUE(payload.empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  }
}

// A raid start with such a file bakes, overwrites the file, and loads the good one next time.
TEST_F(NavMeshCacheLoad, ABadTileIsACacheMissThatTheNextBakeOverwrites) {
  const engine::NavGeometry level = nav_test::WalledYard();
  const std::uint64_t hash = engine::NavMeshBuilder::ContentHash(level, {});
  std::vector<std::uint8_t> tile = *engine::NavMeshBuilder::Bake(level, {});
  // Encoded before the count is raised, so this is the file that the new bake has to reproduce.
  const std::string good = NavMeshCache::Encode(hash, tile);
  Raise(tile, kPolyCountAt, 4);
  ASSERT_TRUE(engine::DataFolder::EnsureExists());
  ASSERT_TRUE(engine::DataFolder::WriteTextAtomic(NavMeshCache::FileName(hash),
                                                  NavMeshCache::Encode(hash, tile)));

  engine::Engine engine;
  engine::NavWorld nav(engine);
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Baked);
  EXPECT_TRUE(nav.SamplePosition(nav_test::kNorth).has_value());
  // Equal byte for byte: baking the same level again gives the same tile, and the bad file was
  // overwritten in full.
  EXPECT_EQ(engine::DataFolder::ReadText(NavMeshCache::FileName(hash)), good);
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);
}

// A level's navmesh shipped with the game loads without a bake or a data-folder file; one for
// other content (the level changed since it was baked) or a damaged one falls back to the
// data folder's cache and the bake.
TEST_F(NavMeshCacheLoad, AShippedNavMeshIsUsedOnlyForTheContentItWasBakedFrom) {
  const engine::NavGeometry level = nav_test::WalledYard();
  const std::uint64_t hash = engine::NavMeshBuilder::ContentHash(level, {});
  const std::vector<std::uint8_t> tile = *engine::NavMeshBuilder::Bake(level, {});
  engine::Engine engine;
  engine::NavWorld nav(engine);

  Ship(hash, NavMeshCache::Encode(hash, tile));
  // A shipped file also reports Cache as its source, so the check below, that no file appeared in
  // the data folder, is what tells the two apart.
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);
  EXPECT_TRUE(nav.SamplePosition(nav_test::kNorth).has_value());
  EXPECT_FALSE(fs::exists(CachePath()));

  {  // Damaged on disk: the shipped file is passed over with one warning.
    std::vector<std::uint8_t> cut = tile;
    // The count is raised before encoding, so the envelope matches the damaged tile and the
    // refusal must come from the tile check.
    Raise(cut, kVertCountAt, 1);
    Ship(hash, NavMeshCache::Encode(hash, cut));
    testing_support::LogCapture log;
    EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Baked);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(fs::exists(CachePath()));
    // The shipped file is still damaged, so this hit comes from the file that the bake has just
    // written to the data folder.
    EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);
  }

  // Stale: the level moved, so its hash names no shipped file.
  fs::remove_all(ShippedFolder());
  Ship(hash, NavMeshCache::Encode(hash, tile));
  engine::NavGeometry moved = level;
  // Shifts one vertex, so the level hashes differently although an intact shipped file for the old
  // content lies in the folder.
  moved.vertices[0].x -= 0.5f;
  const std::uint64_t movedHash = engine::NavMeshBuilder::ContentHash(moved, {});
  EXPECT_EQ(nav.LoadNavMesh(moved), NavMeshSource::Baked);
  EXPECT_TRUE(fs::exists(m_Folder / NavMeshCache::FileName(movedHash)));
}

TEST_F(NavMeshCacheLoad, AFailedBakeLeavesNoNavMesh) {
  engine::Engine engine;
  engine::NavWorld nav(engine);
  // Loads a good navmesh first, so that the checks below show that a failed load drops the old
  // mesh and does not leave it in use.
  ASSERT_EQ(nav.LoadNavMesh(nav_test::WalledYard()), NavMeshSource::Baked);

  testing_support::LogCapture log;
  // Empty geometry gives the bake nothing to work on, which is reported as None with one logged
  // error.
  EXPECT_EQ(nav.LoadNavMesh(engine::NavGeometry{}), NavMeshSource::None);
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_FALSE(nav.SamplePosition(nav_test::kSouth).has_value());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
