#include "engine/nav/nav_mesh_cache.h"

#include <unistd.h>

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
#include "engine/nav/nav_world.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::NavCacheCheck;
using engine::NavMeshCache;
using engine::NavMeshSource;

constexpr std::uint64_t kHash = 0x0123456789abcdefull;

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
    out.assign({42});
    EXPECT_EQ(NavMeshCache::Decode(file, kHash, out), c.expected);
    EXPECT_EQ(out, std::vector<std::uint8_t>{42}) << "a rejected file must not fill the payload";
  }
}

// The level load bakes once, then reuses the verified file; a damaged file is rebuilt.
class NavMeshCacheLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = fs::path(::testing::TempDir()) / ("exfil_navcache_" + std::to_string(::getpid()));
    fs::remove_all(m_Folder);
    engine::DataFolder::SetOverride(m_Folder);
  }
  void TearDown() override {
    engine::DataFolder::SetOverride({});
    fs::remove_all(m_Folder);
  }
  fs::path CachePath() const {
    return m_Folder /
           NavMeshCache::FileName(engine::NavMeshBuilder::ContentHash(nav_test::WalledYard(), {}));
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
    std::fstream file(CachePath(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(bakedSize / 2));
    file.put('\x5a');
  }
  testing_support::LogCapture log;
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Baked);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  EXPECT_EQ(fs::file_size(CachePath()), bakedSize);
  EXPECT_EQ(nav.LoadNavMesh(level), NavMeshSource::Cache);

  // Other geometry never reads this level's file.
  engine::NavGeometry moved = level;
  moved.vertices[0].y += 0.01f;
  EXPECT_NE(engine::NavMeshBuilder::ContentHash(moved, {}),
            engine::NavMeshBuilder::ContentHash(level, {}));
  EXPECT_EQ(nav.LoadNavMesh(moved), NavMeshSource::Baked);
}

TEST_F(NavMeshCacheLoad, AFailedBakeLeavesNoNavMesh) {
  engine::Engine engine;
  engine::NavWorld nav(engine);
  ASSERT_EQ(nav.LoadNavMesh(nav_test::WalledYard()), NavMeshSource::Baked);

  testing_support::LogCapture log;
  EXPECT_EQ(nav.LoadNavMesh(engine::NavGeometry{}), NavMeshSource::None);
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_FALSE(nav.SamplePosition(nav_test::kSouth).has_value());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
