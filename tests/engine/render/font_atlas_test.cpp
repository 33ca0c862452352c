/*
 * Exercises glyph rasterising, measuring and font loading against the installed default font and
 * against deliberately broken files. A glyph request returns metrics plus a cell in one shared
 * atlas, and a changed band of rows tells the renderer what to upload. The fixture tests share a
 * font that loaded properly, while the plain tests create a new font per case, capture the log and
 * check the single message that explains a fallback or a failure.
 */
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/render/font_file.h"
#include "engine/render/ui_batch.h"
#include "support/log_capture.h"

namespace {

using testing_support::LogCapture;

// Gives each test a freshly loaded font with an empty glyph history, so counts, revisions and
// dirty rows do not depend on test order.
class FontAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping here returns from the set-up and keeps the test body from running, so a machine
    // without the font reports a skip and not a failure.
    if (engine::FontAtlas::FindDefaultFontPath().empty())
      GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    LogCapture quiet;
    ASSERT_TRUE(m_Font.Load());
  }
  engine::FontAtlas m_Font;
};

TEST_F(FontAtlasTest, RasterisesChineseAndLatinGlyphsOnceEach) {
  const char* texts[] = {"废弃工厂 撤离点", "加密终端", "Exfil 1280×720，"};
  for (const char* text : texts) {
    std::string_view view(text);
    // The loop has no increment because Utf8Next moves i past the bytes it decoded, three for a
    // Chinese character and one for a Latin letter.
    for (size_t i = 0; i < view.size();) {
      char32_t cp = engine::Utf8Next(view, i);
      SCOPED_TRACE(static_cast<unsigned>(cp));
      const engine::GlyphMetrics* g = m_Font.Glyph(cp, 32.f);
      ASSERT_NE(g, nullptr);
      EXPECT_GT(g->advance, 0.f);
      // A space moves the pen but has no ink, so it gets an advance and no atlas cell, and the box
      // checks below do not apply to it.
      if (cp == U' ') {
        EXPECT_FALSE(g->inAtlas);
        continue;
      }
      EXPECT_TRUE(m_Font.HasGlyph(cp));
      EXPECT_TRUE(g->inAtlas);
      EXPECT_GT(g->width, 0.f);
      EXPECT_LE(g->height, m_Font.LineHeight(32.f));
      EXPECT_GE(g->uv.x, 0.f);
      EXPECT_LE(g->uv.xMax(), 1.f);
    }
  }
  // Ideographs are a full em wide, Latin letters narrower.
  EXPECT_GT(m_Font.Glyph(U'废', 32.f)->advance, m_Font.Glyph(U'i', 32.f)->advance * 1.5f);
  // Both values are taken after the first requests, so the repeated lookups below must leave them
  // unchanged.
  const int count = m_Font.glyphCount();
  const auto revision = m_Font.revision();
  // The comparison is between pointers: 32 and 32.2 must yield the same cached entry, not merely
  // equal metrics. Size 48 further down needs an entry of its own.
  EXPECT_EQ(m_Font.Glyph(U'废', 32.f), m_Font.Glyph(U'废', 32.2f));  // same rounded size
  EXPECT_EQ(m_Font.glyphCount(), count);
  EXPECT_EQ(m_Font.revision(), revision);  // nothing re-rasterised
  EXPECT_NE(m_Font.Glyph(U'废', 48.f), m_Font.Glyph(U'废', 32.f));
}

// The renderer uploads only the changed band; a glyph outside it would show as garbage.
TEST_F(FontAtlasTest, DirtyRowsCoverEveryNewGlyphOnce) {
  // A new font reports the whole atlas as dirty, so the first upload fills the entire texture.
  // Taking the rows also clears them.
  EXPECT_EQ(m_Font.TakeDirtyRows(), std::make_pair(0, engine::FontAtlas::kAtlasSize));
  // An empty band is expressed as first equal to last. Both calls here find nothing new, so their
  // order does not matter.
  EXPECT_EQ(m_Font.TakeDirtyRows().first, m_Font.TakeDirtyRows().second);
  const engine::GlyphMetrics* a = m_Font.Glyph(U'撤', 24.f);
  const engine::GlyphMetrics* b = m_Font.Glyph(U'离', 60.f);
  auto [first, last] = m_Font.TakeDirtyRows();
  for (const engine::GlyphMetrics* g : {a, b}) {
    // The uv values run from 0 to 1 over the atlas, so multiplying by its size turns them back
    // into pixel rows.
    const float size = engine::FontAtlas::kAtlasSize;
    EXPECT_LE(first, g->uv.y * size);
    EXPECT_GE(last, g->uv.yMax() * size);
  }
  // This glyph is already cached at this size, so asking again must not mark any row for upload.
  m_Font.Glyph(U'撤', 24.f);
  auto again = m_Font.TakeDirtyRows();
  EXPECT_EQ(again.first, again.second);
}

TEST_F(FontAtlasTest, LayoutMetricsScaleWithSize) {
  EXPECT_NEAR(m_Font.Advance(U'厂', 40.f), 2.f * m_Font.Advance(U'厂', 20.f), 1e-3f);
  EXPECT_NEAR(m_Font.Advance(U'A', 32.f), m_Font.Glyph(U'A', 32.f)->advance, 1e-3f);
  EXPECT_GT(m_Font.Ascent(20.f), 0.f);
  // Descent is negative because it lies below the baseline, so ascent minus descent is the full
  // height of the text.
  EXPECT_LT(m_Font.Descent(20.f), 0.f);
  EXPECT_GE(m_Font.LineHeight(20.f), m_Font.Ascent(20.f) - m_Font.Descent(20.f));
}

TEST_F(FontAtlasTest, AFullAtlasWarnsOnceAndStillMeasures) {
  LogCapture log;
  // Huge glyphs fill the atlas quickly.
  int blank = 0;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) {
    const engine::GlyphMetrics* g = m_Font.Glyph(cp, engine::FontAtlas::kMaxPixelSize);
    // A glyph that finds no room still returns metrics, with inAtlas false. Null would stop layout
    // from measuring the text.
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->advance, 0.f);
    // Adds 1 for each glyph that was measured but could not be placed.
    blank += !g->inAtlas;
  }
  EXPECT_GT(blank, 0);
  int warnings = 0;
  // Many glyphs fail to fit, yet only one warning may appear, or a full atlas would flood the log.
  for (const auto& line : log.Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

// The scale is pixel size over ascent-to-descent, not FreeType's em size: these boxes are what
// the interface was laid out and reviewed with.
TEST_F(FontAtlasTest, KeepsTheInterfaceGlyphMetrics) {
  struct Case {
    char32_t codepoint;
    float size, advance, bearingX, bearingY, width, height;
  };
  // The Chinese advances show the scale: 27.2953 at size 32 is about 0.853 of the size, which
  // gives 11.0887 at 13 and 136.4765 at 160. Scaling by em would make them a full 32, 13 and 160.
  constexpr Case kCases[] = {
      {U'A', 13.f, 6.7409f, 0, 8, 7, 8},      {U'废', 13.f, 11.0887f, 0, 10, 11, 11},
      {U'g', 32.f, 14.1408f, 0, 15, 14, 22},  {U'i', 32.f, 7.0637f, 2, 21, 3, 21},
      {U'撤', 32.f, 27.2953f, 1, 23, 26, 26}, {U'，', 32.f, 27.2953f, 4, 5, 5, 9},
      {U'×', 32.f, 15.0337f, 1, 16, 13, 12},  {U'废', 160.f, 136.4765f, 5, 111, 125, 124},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.codepoint)
                                    << " at " << std::dec << c.size);
    const engine::GlyphMetrics* g = m_Font.Glyph(c.codepoint, c.size);
    ASSERT_NE(g, nullptr);
    // Advances are held tightly because errors add up along a line of text. Bearings and box sizes
    // are whole pixels in the table and may differ by one.
    EXPECT_NEAR(g->advance, c.advance, 1e-3f);
    EXPECT_NEAR(g->bearingX, c.bearingX, 1.f);
    EXPECT_NEAR(g->bearingY, c.bearingY, 1.f);
    EXPECT_NEAR(g->width, c.width, 1.f);
    EXPECT_NEAR(g->height, c.height, 1.f);
  }
  // This is the scale rule itself: the requested size spans from ascent to descent.
  EXPECT_NEAR(m_Font.Ascent(32.f) - m_Font.Descent(32.f), 32.f, 1e-3f);
}

// Coverage of the atlas cell, row by row from the top.
std::vector<int> InkRows(const engine::FontAtlas& font, const engine::GlyphMetrics& g) {
  const int size = engine::FontAtlas::kAtlasSize;
  // Rounded and not truncated, because uv times size can land just below a whole pixel, and
  // truncation would then read the neighbouring column.
  const int x0 = static_cast<int>(std::lround(g.uv.x * size));
  const int y0 = static_cast<int>(std::lround(g.uv.y * size));
  std::vector<int> rows(static_cast<size_t>(g.height), 0);
  // The atlas is stored row by row, so a pixel is found at row times atlas width plus column. Each
  // sum covers only this glyph's cell.
  for (int y = 0; y < static_cast<int>(g.height); ++y)
    for (int x = 0; x < static_cast<int>(g.width); ++x)
      rows[y] += font.pixels()[static_cast<size_t>(y0 + y) * size + x0 + x];
  return rows;
}

// Every character the game's data shows must come out of the font as ink, not as a blank or a
// missing box, and upright.
TEST_F(FontAtlasTest, DrawsEveryCharacterOfTheGameData) {
  std::set<char32_t> codepoints;
  // Starts after the space, which has no ink and would fail the checks below.
  for (char32_t c = U'!'; c <= U'~'; ++c) codepoints.insert(c);
  const std::filesystem::path data = std::filesystem::path(EXFIL_TEST_DIR) / ".." / "data";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = engine::Utf8Next(text, i);
      // ASCII is already in the set, and what is left below 0x80 is line breaks, spaces and other
      // controls that have no glyph to draw.
      if (cp >= 0x80) codepoints.insert(cp);
    }
  }
  // ASCII contributes 94 characters, so passing needs at least 57 others. This keeps the test from
  // succeeding on a folder that holds no interface texts.
  ASSERT_GT(codepoints.size(), 150u) << "the data holds the Chinese interface texts";
  for (char32_t cp : codepoints) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(cp));
    EXPECT_TRUE(m_Font.HasGlyph(cp));
    const engine::GlyphMetrics* g = m_Font.Glyph(cp, 24.f);
    ASSERT_NE(g, nullptr);
    // Must stop here on failure, since InkRows reads the atlas at the glyph's cell and a glyph
    // that was not placed has none.
    ASSERT_TRUE(g->inAtlas);
    const std::vector<int> rows = InkRows(m_Font, *g);
    EXPECT_GT(std::accumulate(rows.begin(), rows.end(), 0), 0);
  }
  // A bar on top: a flipped cell would put its ink at the bottom.
  const std::vector<int> rows = InkRows(m_Font, *m_Font.Glyph(U'T', 64.f));
  EXPECT_GT(rows.front(), 4 * rows.back());
}

// A bad font file, written the way the game would meet it.
struct BadFont {
  // Also the name of the entry created in the test's temporary folder.
  const char* name;
  // Creates whatever should stand at the path, which may be a folder, a pipe or nothing at all.
  std::function<void(const std::filesystem::path&)> make;
  const char* reason;  // part of the one error line
};

// Reads the whole default font into memory. The path must have been found first: with an empty
// path the stream does not open and the result is empty, which the table search below could not
// index.
std::vector<std::uint8_t> DefaultFontBytes() {
  std::ifstream in(engine::FontAtlas::FindDefaultFontPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces an existing file. An empty span still creates the file, which the empty and the huge
// case both rely on.
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Font files store numbers with the highest byte first. Each byte is widened before its shift so
// the top one cannot run into a sign bit. There is no bounds check, so at + 3 must lie inside the
// data.
std::uint32_t ReadBig32(const std::vector<std::uint8_t>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The real collection with the first face's `tag` table moved past the end of the file.
std::function<void(const std::filesystem::path&)> TablePastTheEnd(std::string_view tag) {
  // The captured tag is a view and does not own its text. The callers pass string literals, which
  // outlive the returned function.
  return [tag](const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes = DefaultFontBytes();
    const size_t face = ReadBig32(bytes, 12);  // first face's offset in the collection header
    // The table count is a 16-bit number four bytes into the face's header.
    const int tables = (bytes[face + 4] << 8) | bytes[face + 5];
    bool moved = false;
    for (int i = 0; i < tables; ++i) {
      // The face header takes 12 bytes and each table record 16, so record 2 begins at face + 44.
      // A record holds tag, checksum, offset and length, four bytes each.
      const size_t entry = face + 12 + 16 * static_cast<size_t>(i);
      if (std::string_view(reinterpret_cast<const char*>(&bytes[entry]), 4) != tag) continue;
      const std::uint32_t past = static_cast<std::uint32_t>(bytes.size()) + 4096;
      // Overwrites the offset field with the highest byte first: k = 0 shifts by 24 and k = 3 by
      // 0.
      for (int k = 0; k < 4; ++k)
        bytes[entry + 8 + k] = static_cast<std::uint8_t>(past >> (24 - 8 * k));
      moved = true;
    }
    // If the table were not found, the file would be an intact copy of the font and the case would
    // test nothing.
    ASSERT_TRUE(moved) << tag;
    WriteBytes(path, bytes);
  };
}

TEST(FontAtlas, ABadFontFallsBackToTheDefaultWithOneError) {
  const std::string fallback = engine::FontAtlas::FindDefaultFontPath();
  if (fallback.empty()) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "bad_fonts";
  // Leftovers from an interrupted run would make creating the folder or the pipe fail.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Wraps fixed bytes as a maker. The returned function keeps its own copy, because the parameter
  // is gone by the time it runs.
  auto file = [](std::vector<std::uint8_t> bytes) {
    return [bytes](const std::filesystem::path& path) { WriteBytes(path, bytes); };
  };
  std::vector<std::uint8_t> noise(4096);
  // A fixed start value gives the same noise on every run. It must not be zero, since this shift
  // and xor sequence would then stay at zero.
  std::uint32_t state = 0x2545F491u;
  for (std::uint8_t& byte : noise) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
  // Begins with the tag of a TrueType collection, so a check of the first four bytes alone would
  // accept it.
  const std::string header = "ttcf this is not a font at all, only bytes that look like a header";
  // Each entry pairs a way to break the file with the reason the log must give. The pipe has no
  // writer, so a loader that opened it for reading before checking its type could block forever.
  const BadFont kCases[] = {
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "is a folder"},
      {"missing", [](const auto&) {}, "does not exist"},
      {"empty", file({}), "is empty"},
      {"noise", file(noise), "is not a font"},
      {"header", file({header.begin(), header.end()}), "is not a font"},
      {"truncated",
       [](const auto& p) {
         std::vector<std::uint8_t> bytes = DefaultFontBytes();
         bytes.resize(1u << 20);
         WriteBytes(p, bytes);
       },
       "is not a font"},
      {"glyf past the end", TablePastTheEnd("glyf"), "damaged glyph tables"},
      {"loca past the end", TablePastTheEnd("loca"), "is not a font"},
      {"hmtx past the end", TablePastTheEnd("hmtx"), "is not a font"},
      {"cmap past the end", TablePastTheEnd("cmap"), "no Unicode character map"},
      {"pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is not a regular file"},
      {"huge",
       [](const auto& p) {
         WriteBytes(p, {});
         std::filesystem::resize_file(p, engine::FontFile::kMaxBytes + 1);  // sparse
       },
       "larger than 64 MiB"},
  };
  std::vector<std::pair<std::string, std::string>> paths;
  for (const BadFont& c : kCases) {
    const std::filesystem::path path = dir / c.name;
    c.make(path);
    paths.emplace_back(path.string(), c.reason);
  }
  // Reading this device never reaches an end, so it has to be refused by its type and not by the
  // amount read.
  paths.emplace_back("/dev/zero", "is not a regular file");
  for (const auto& [path, reason] : paths) {
    SCOPED_TRACE(path);
    // A fresh capture and a fresh font per path, so the count of one error belongs to this file
    // alone.
    LogCapture log;
    engine::FontAtlas font;
    // Load reports success because the default font took over; only the path and the log reveal
    // the switch.
    EXPECT_TRUE(font.Load(path));
    EXPECT_EQ(font.path(), fallback);
    std::vector<std::string> errors;
    // Warnings are collected together with errors, so an extra warning would also break the count
    // of one.
    for (const auto& line : log.Lines())
      if (line.level != engine::LogLevel::Info) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("using " + fallback), std::string::npos) << errors[0];
    const engine::GlyphMetrics* g = font.Glyph(U'撤', 24.f);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->inAtlas);
  }
  std::filesystem::remove_all(dir);
}

// Without a usable default there is nothing to fall back to: say so once and draw no text.
TEST(FontAtlas, WithoutAUsableDefaultFontTextIsSkippedAfterOneError) {
  const std::filesystem::path junk = std::filesystem::path(testing::TempDir()) / "junk.ttc";
  WriteBytes(junk, std::vector<std::uint8_t>(64, 0x5A));
  struct Case {
    // The two paths given to Load, followed by a piece of the expected message. With an empty
    // requested path, the reported problem is that of the fallback.
    std::string requested, fallback, says;
  };
  const Case kCases[] = {
      {"", "", "WenQuanYi Micro Hei is not installed"},
      {"/nonexistent/font.ttc", "", "font.ttc: does not exist; WenQuanYi Micro Hei"},
      {"/nonexistent/font.ttc", junk.string(),
       "the default font " + junk.string() + " is not a font"},
      {"", testing::TempDir(), "is a folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.requested + " / " + c.fallback);
    LogCapture log;
    engine::FontAtlas font;
    EXPECT_FALSE(font.Load(c.requested, c.fallback));
    EXPECT_FALSE(font.loaded());
    // Without a font there are no metrics at all, unlike a full atlas, so callers have to handle
    // null.
    EXPECT_EQ(font.Glyph(U'A', 16.f), nullptr);
    EXPECT_EQ(font.LineHeight(16.f), 0.f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("text will not be drawn"), std::string::npos);
    // Drawing with the unloaded font must be harmless: zero width returned and no vertices added.
    engine::UiBatch batch;
    batch.SetFont(&font);
    batch.Begin(100, 100);
    EXPECT_EQ(batch.DrawText("text", {0, 0}, 16.f, glm::vec4(1)), 0.f);
    EXPECT_TRUE(batch.vertices().empty());
  }
  std::filesystem::remove(junk);
}

}  // namespace
