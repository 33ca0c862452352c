#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/ui_batch.h"
#include "support/log_capture.h"

namespace {

using testing_support::LogCapture;

class FontAtlasTest : public testing::Test {
 protected:
  void SetUp() override {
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
    for (size_t i = 0; i < view.size();) {
      char32_t cp = engine::Utf8Next(view, i);
      SCOPED_TRACE(static_cast<unsigned>(cp));
      const engine::GlyphMetrics* g = m_Font.Glyph(cp, 32.f);
      ASSERT_NE(g, nullptr);
      EXPECT_GT(g->advance, 0.f);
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
  const int count = m_Font.glyphCount();
  const auto revision = m_Font.revision();
  EXPECT_EQ(m_Font.Glyph(U'废', 32.f), m_Font.Glyph(U'废', 32.2f));  // same rounded size
  EXPECT_EQ(m_Font.glyphCount(), count);
  EXPECT_EQ(m_Font.revision(), revision);  // nothing re-rasterised
  EXPECT_NE(m_Font.Glyph(U'废', 48.f), m_Font.Glyph(U'废', 32.f));
}

// The renderer uploads only the changed band; a glyph outside it would show as garbage.
TEST_F(FontAtlasTest, DirtyRowsCoverEveryNewGlyphOnce) {
  EXPECT_EQ(m_Font.TakeDirtyRows(), std::make_pair(0, engine::FontAtlas::kAtlasSize));
  EXPECT_EQ(m_Font.TakeDirtyRows().first, m_Font.TakeDirtyRows().second);
  const engine::GlyphMetrics* a = m_Font.Glyph(U'撤', 24.f);
  const engine::GlyphMetrics* b = m_Font.Glyph(U'离', 60.f);
  auto [first, last] = m_Font.TakeDirtyRows();
  for (const engine::GlyphMetrics* g : {a, b}) {
    const float size = engine::FontAtlas::kAtlasSize;
    EXPECT_LE(first, g->uv.y * size);
    EXPECT_GE(last, g->uv.yMax() * size);
  }
  m_Font.Glyph(U'撤', 24.f);
  auto again = m_Font.TakeDirtyRows();
  EXPECT_EQ(again.first, again.second);
}

TEST_F(FontAtlasTest, LayoutMetricsScaleWithSize) {
  EXPECT_NEAR(m_Font.Advance(U'厂', 40.f), 2.f * m_Font.Advance(U'厂', 20.f), 1e-3f);
  EXPECT_NEAR(m_Font.Advance(U'A', 32.f), m_Font.Glyph(U'A', 32.f)->advance, 1e-3f);
  EXPECT_GT(m_Font.Ascent(20.f), 0.f);
  EXPECT_LT(m_Font.Descent(20.f), 0.f);
  EXPECT_GE(m_Font.LineHeight(20.f), m_Font.Ascent(20.f) - m_Font.Descent(20.f));
}

TEST_F(FontAtlasTest, AFullAtlasWarnsOnceAndStillMeasures) {
  LogCapture log;
  // Huge glyphs fill the atlas quickly.
  int blank = 0;
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) {
    const engine::GlyphMetrics* g = m_Font.Glyph(cp, engine::FontAtlas::kMaxPixelSize);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->advance, 0.f);
    blank += !g->inAtlas;
  }
  EXPECT_GT(blank, 0);
  int warnings = 0;
  for (const auto& line : log.Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

TEST(FontAtlas, AMissingOrBrokenFontDisablesTextOnly) {
  const std::filesystem::path junk = std::filesystem::path(testing::TempDir()) / "junk.ttc";
  {
    std::ofstream out(junk, std::ios::binary);
    out << "ttcf this is not a font at all, only bytes that look like a header";
  }
  for (std::string path : {std::string("/nonexistent/font.ttc"), junk.string()}) {
    SCOPED_TRACE(path);
    LogCapture log;
    engine::FontAtlas font;
    EXPECT_FALSE(font.Load(path));
    EXPECT_FALSE(font.loaded());
    EXPECT_EQ(font.Glyph(U'A', 16.f), nullptr);
    EXPECT_EQ(font.LineHeight(16.f), 0.f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    engine::UiBatch batch;
    batch.SetFont(&font);
    batch.Begin(100, 100);
    EXPECT_EQ(batch.DrawText("text", {0, 0}, 16.f, glm::vec4(1)), 0.f);
    EXPECT_TRUE(batch.vertices().empty());
  }
  std::filesystem::remove(junk);
}

}  // namespace
