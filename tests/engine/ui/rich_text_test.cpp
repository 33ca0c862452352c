/*
 * Checks how marked-up text becomes positioned glyphs: tag parsing, nested colours and sizes,
 * inline sprites, line breaking, alignment and reuse of buffers. Each test builds a layout from a
 * string, an area and settings, then reads back its glyphs, lines or plain text. Fixed-width
 * metrics make the expected positions simple sums, so a failure can be worked out by hand.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include "engine/ui/font_metrics.h"
#include "engine/ui/sprite_registry.h"
#include "support/alloc_counter.h"

namespace {

using engine::Rect;
using engine::TextAlignment;
using engine::TextLayout;
using engine::TextLayoutSettings;

// Monospace: ASCII 0.5 em, CJK 1 em; lines 1.2 em. With size 20: ASCII 10, CJK 20, line 24.
const engine::MonospaceFontMetrics kMetrics;

// The defaults match the size 20 for which the widths above are given; a test that passes another
// size must scale its expected numbers.
TextLayoutSettings Settings(float size = 20.f, TextAlignment alignment = TextAlignment::UpperLeft) {
  TextLayoutSettings settings;
  settings.fontSize = size;
  settings.alignment = alignment;
  return settings;
}

// One string per line, for comparing breaks.
std::vector<std::string> Lines(const TextLayout& layout) {
  std::vector<std::string> lines;
  std::string plain = layout.PlainText();
  std::size_t start = 0;
  // A text that ends in a break still yields a final empty string, because substr accepts a start
  // equal to the length. When no break is left, the huge count from npos is cut to the end of the
  // text.
  for (;;) {
    const std::size_t end = plain.find('\n', start);
    lines.push_back(plain.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Pads up to the layout's own line count, so a line that the plain text does not show still
  // causes a mismatch.
  while (static_cast<int>(lines.size()) < static_cast<int>(layout.lines().size()))
    lines.emplace_back();
  return lines;
}

struct MarkupCase {
  const char* text;
  const char* plain;
};

// Malformed or unsupported tags stay in the text as written, while a recognised closing tag with
// nothing to close is dropped, as in the stray case. The area is far wider than any case, so no
// wrapping adds breaks to the plain text.
TEST(RichTextLayout, TagsAreReadAndUnknownMarkupIsDrawnAsWritten) {
  const MarkupCase cases[] = {
      {"找到并破解<color=#33FFDD>目标</color>", "找到并破解目标"},
      {"{0}<color=#808080><size=80%>/{1}</size></color>", "{0}/{1}"},
      {"a<b>c</b>", "a<b>c</b>"},
      {"x <color=red>y", "x <color=red>y"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"unclosed <color=#FF0000", "unclosed <color=#FF0000"},
      {"</color></size>stray", "stray"},
      {"bad <size=-5%>size", "bad <size=-5%>size"},
      {"\xE4\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a truncated sequence: two replacement marks
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    layout.Build(c.text, Rect{{0, 0}, {2000, 100}}, Settings(), kMetrics);
    EXPECT_EQ(layout.PlainText(), c.plain);
  }
}

TEST(RichTextLayout, ColoursAndSizesNestAndPop) {
  TextLayout layout;
  layout.Build("a<color=#FF000080>b<size=50%>c</size><color=#00FF00>d</color>e</color>f",
               Rect{{0, 0}, {1000, 100}}, Settings(40.f), kMetrics);
  const auto& g = layout.glyphs();
  // Tags produce no glyphs: the six entries are the letters a to f, which is what the indices
  // below count.
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[0].color, glm::vec4(1.f));
  EXPECT_NEAR(g[1].color.r, 1.f, 1e-6);
  EXPECT_NEAR(g[1].color.a, 128.f / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(g[2].size, 20.f);
  EXPECT_FLOAT_EQ(g[2].advance, 10.f);
  // The inner colour replaces the outer one completely. Its alpha is 1, not the 128/255 of the
  // colour around it.
  EXPECT_EQ(g[3].color, glm::vec4(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(g[3].size, 40.f);
  EXPECT_NEAR(g[4].color.a, 128.f / 255.f, 1e-6);  // back to the outer colour
  EXPECT_EQ(g[5].color, glm::vec4(1.f));
  EXPECT_FLOAT_EQ(g[5].position.x, 20.f * 4 + 10.f);  // a, b, d, e at 20 plus c at 10
}

TEST(RichTextLayout, InlineSpritesTakeTheirAspectAndBreakLikeIdeographs) {
  // The registry is shared by the whole process, so it is emptied before and after to keep sprites
  // from leaking between tests.
  engine::SpriteRegistry::Clear();
  engine::SpriteInfo coin;
  coin.name = "0";
  coin.size = {128, 64};
  engine::SpriteRegistry::Register(coin);
  TextLayout layout;
  layout.Build("破解赏金<sprite name=\"0\"><color=#33FFDD>120</color>", Rect{{0, 0}, {1000, 100}},
               Settings(), kMetrics);
  const auto& g = layout.glyphs();
  ASSERT_EQ(g.size(), 8u);
  ASSERT_TRUE(g[4].isSprite());
  EXPECT_EQ(layout.spriteName(g[4]), "0");
  // The sprite is as tall as the font size and keeps its 128:64 shape, so at size 20 it advances
  // 20 * 2 = 40. The digits after it start at 80 + 40 = 120.
  EXPECT_FLOAT_EQ(g[4].advance, 40.f);
  EXPECT_FLOAT_EQ(g[5].position.x, 4 * 20.f + 40.f);
  engine::SpriteRegistry::Clear();
}

struct WrapCase {
  const char* text;
  float width;
  std::vector<std::string> lines;
};

// At width 75, "aaa bbb" takes 70 and the space after it would reach 80, yet it stays on the line.
// At width 40 the comma may not start a line, so it pulls the character before it down as well. At
// width 60, "ok 已" is 50 and another ideograph would make 70, while the next three fill exactly 60
// and fit.
TEST(RichTextLayout, WrapsAtSpacesBetweenCjkAndAtHardBreaks) {
  const WrapCase cases[] = {
      {"aaa bbb ccc", 75.f, {"aaa bbb ", "ccc"}},    // spaces hang at the line's end
      {"abcdefghij", 45.f, {"abcd", "efgh", "ij"}},  // a long word is cut
      {"现在离开将失去本局获得的物品", 100.f, {"现在离开将", "失去本局获", "得的物品"}},
      {"撤退，正在撤退", 40.f, {"撤", "退，", "正在", "撤退"}},  // no line starts with a comma
      {"下一级负重\n需花费", 1000.f, {"下一级负重", "需花费"}},
      {"a<br>b\n\nc", 1000.f, {"a", "b", "", "c"}},
      {"ok 已经接近目标", 60.f, {"ok 已", "经接近", "目标"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    layout.Build(c.text, Rect{{0, 0}, {c.width, 500}}, Settings(), kMetrics);
    EXPECT_EQ(Lines(layout), c.lines);
    // Holds for the hanging space too: a line's width leaves it out, so "aaa bbb " stays within
    // 75.
    for (const engine::TextLine& line : layout.lines()) EXPECT_LE(line.width, c.width);
  }
}

// Y grows upwards and the glyph position is the baseline, one ascent below the top of the block.
// Centred, the 24 high block has its top at 50 + 12 = 62, which puts the baseline at 46.
TEST(RichTextLayout, AlignmentPlacesLinesInTheArea) {
  struct Case {
    TextAlignment alignment;
    float x, baseline;
  };
  // "ab" is 20 wide, one line 24 high with a 16 ascent, in a 100 x 100 area from (0, 0).
  const Case cases[] = {
      {TextAlignment::UpperLeft, 0.f, 100.f - 16.f},
      {TextAlignment::MiddleCenter, 40.f, 62.f - 16.f},
      {TextAlignment::LowerRight, 80.f, 24.f - 16.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    TextLayout layout;
    layout.Build("ab", Rect{{0, 0}, {100, 100}}, Settings(20.f, c.alignment), kMetrics);
    EXPECT_FLOAT_EQ(layout.glyphs()[0].position.x, c.x);
    EXPECT_FLOAT_EQ(layout.glyphs()[0].position.y, c.baseline);
  }
  TextLayout layout;
  layout.Build("a<size=200%>B</size>\nc", Rect{{0, 0}, {100, 100}}, Settings(), kMetrics);
  EXPECT_FLOAT_EQ(layout.lines()[0].height, 48.f);  // the tallest glyph sets the line
  // The first line is 10 for the a plus 20 for the double-size B, and the heights add up to 48 +
  // 24.
  EXPECT_EQ(layout.contentSize(), glm::vec2(30.f, 72.f));
}

TEST(RichTextLayout, RebuildingTheSameTextDoesNotAllocate) {
  TextLayout layout;
  const char* text = "已破解<color=#33FFDD>3/5</color>个目标 and some words to wrap around";
  // The first build may allocate, and the same layout object is then reused. At 200 wide the text
  // needs several lines, so wrapping is measured as well as parsing.
  layout.Build(text, Rect{{0, 0}, {200, 300}}, Settings(), kMetrics);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) layout.Build(text, Rect{{0, 0}, {200, 300}}, Settings(), kMetrics);
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
