/*
 * Exercises the vertices, draw commands and texture records that a UI batch builds up, without a
 * window or a graphics device. Begin sets the screen size and drops the previous commands, the
 * clip stack cuts later quads, and surviving quads add four vertices each to commands grouped by
 * texture. The last test covers the UTF-8 decoder, which steps through text by a caller-held
 * index.
 */
#include "engine/render/ui_batch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::UiRect;

// Rectangles are x, y, width, height, so a quad of {20, 12, 20, 10} spans x from 20 to 40; the
// clip ends at 30, which leaves half its width and half its texture. The two expected rectangles
// are ignored when nothing is drawn.
struct ClipCase {
  const char* what;
  UiRect quad;
  bool drawn;
  UiRect expectRect;  // screen rectangle after clipping
  UiRect expectUv;    // texture rectangle after clipping (top-left origin)
};

// A clip rectangle of (10, 10) to (30, 30) against quads with the full 0..1 texture.
const ClipCase kClipCases[] = {
    {"inside", {12, 12, 10, 10}, true, {12, 12, 10, 10}, {0, 0, 1, 1}},
    {"cut on the right", {20, 12, 20, 10}, true, {20, 12, 10, 10}, {0, 0, 0.5f, 1}},
    {"cut at the bottom", {12, 0, 10, 20}, true, {12, 10, 10, 10}, {0, 0, 1, 0.5f}},
    {"cut at the top", {12, 20, 10, 20}, true, {12, 20, 10, 10}, {0, 0.5f, 1, 0.5f}},
    {"outside", {40, 40, 5, 5}, false, {}, {}},
    {"touching edge only", {30, 12, 5, 5}, false, {}, {}},
};

TEST(UiBatch, QuadsAreClippedWithTheirTextureCutToMatch) {
  engine::UiBatch batch;
  for (const ClipCase& c : kClipCases) {
    SCOPED_TRACE(c.what);
    batch.Begin(100, 100);
    batch.PushClip({10, 10, 20, 20});
    batch.DrawQuad(c.quad, {0, 0, 1, 1}, glm::vec4(1), 5);
    batch.PopClip();
    // Fatal on a mismatch, because the corners are indexed below.
    ASSERT_EQ(batch.vertices().size(), c.drawn ? 4u : 0u);
    if (!c.drawn) continue;
    const auto& v = batch.vertices();
    // Corners go bottom-left, bottom-right, top-right, top-left.
    EXPECT_FLOAT_EQ(v[0].position.x, c.expectRect.x);
    EXPECT_FLOAT_EQ(v[0].position.y, c.expectRect.y);
    EXPECT_FLOAT_EQ(v[2].position.x, c.expectRect.xMax());
    EXPECT_FLOAT_EQ(v[2].position.y, c.expectRect.yMax());
    EXPECT_FLOAT_EQ(v[0].uv.x, c.expectUv.x);
    // Screen y grows upwards while texture y grows downwards, so the lower corner takes the larger
    // texture value. In "cut at the bottom" the quad spans y 0 to 20 and keeps 10 to 20, the upper
    // half of the image, so this corner reads 0.5.
    EXPECT_FLOAT_EQ(v[0].uv.y, c.expectUv.yMax());  // bottom of the quad, bottom of the texture
    EXPECT_FLOAT_EQ(v[2].uv.x, c.expectUv.xMax());
    EXPECT_FLOAT_EQ(v[2].uv.y, c.expectUv.y);
  }
}

TEST(UiBatch, NestedClipsIntersectAndPopsRestore) {
  engine::UiBatch batch;
  batch.Begin(200, 100);
  EXPECT_EQ(batch.currentClip(), (UiRect{0, 0, 200, 100}));
  batch.PushClip({10, 10, 50, 50});
  batch.PushClip({40, 0, 100, 30});
  // x spans 10..60 and 40..140 overlap in 40..60, y spans 10..60 and 0..30 in 10..30.
  EXPECT_EQ(batch.currentClip(), (UiRect{40, 10, 20, 20}));
  batch.PushClip({100, 100, 10, 10});  // disjoint: nothing can draw
  batch.DrawRect({0, 0, 200, 100}, glm::vec4(1));
  EXPECT_TRUE(batch.vertices().empty());
  batch.PopClip();
  batch.PopClip();
  EXPECT_EQ(batch.currentClip(), (UiRect{10, 10, 50, 50}));
  batch.PopClip();
  batch.PopClip();  // unbalanced: ignored
  EXPECT_EQ(batch.currentClip(), (UiRect{0, 0, 200, 100}));
}

TEST(UiBatch, SameTextureRunsShareOneCommand) {
  engine::UiBatch batch;
  batch.Begin(100, 100);
  batch.DrawRect({0, 0, 10, 10}, glm::vec4(1));
  batch.DrawRect({10, 0, 10, 10}, glm::vec4(1, 0, 0, 1));
  // A texture change ends the run. The next plain rectangle opens a third command instead of
  // joining the first, which keeps the drawing order.
  batch.DrawQuad({20, 0, 10, 10}, {0, 0, 1, 1}, glm::vec4(1), engine::kFontAtlasTexture);
  batch.DrawRect({30, 0, 10, 10}, glm::vec4(1));
  batch.DrawRect({40, 0, 0, 10}, glm::vec4(1));  // empty: nothing
  ASSERT_EQ(batch.commands().size(), 3u);
  EXPECT_EQ(batch.commands()[0].indexCount, 12u);
  EXPECT_EQ(batch.commands()[1].texture, engine::kFontAtlasTexture);
  // Each quad takes six indices: 12 for the first two rectangles and 6 for the font quad come
  // before this command.
  EXPECT_EQ(batch.commands()[2].firstIndex, 18u);
  EXPECT_EQ(batch.vertices()[4].color, 0xFF0000FFu);  // red, RGBA8 with R lowest
  batch.Begin(100, 100);
  EXPECT_TRUE(batch.commands().empty());
}

TEST(UiBatch, TexturesAreCheckedOnCreationAndUpdate) {
  engine::UiBatch batch;
  std::vector<std::uint8_t> pixels(2 * 3 * 4, 255);
  // A 2 x 2 image needs 16 bytes and this buffer holds 24. A refused creation answers with the
  // white texture's id, not an error value.
  EXPECT_EQ(batch.CreateTexture(2, 2, pixels), engine::kWhiteTexture);  // size mismatch
  EXPECT_EQ(batch.CreateTexture(0, 3, {}), engine::kWhiteTexture);
  engine::TextureId id = batch.CreateTexture(2, 3, pixels);
  ASSERT_GE(id, 2u);
  EXPECT_NE(batch.CreateTexture(2, 3, pixels), id);
  const auto revision = batch.texture(id)->revision;
  EXPECT_TRUE(batch.UpdateTexture(id, pixels));
  // The revision rises with an accepted update, which lets a holder of an older number notice new
  // pixels.
  EXPECT_GT(batch.texture(id)->revision, revision);
  EXPECT_FALSE(batch.UpdateTexture(id, std::vector<std::uint8_t>(4)));
  EXPECT_FALSE(batch.UpdateTexture(99, pixels));
  EXPECT_EQ(batch.texture(engine::kFontAtlasTexture), nullptr);
}

// A malformed sequence costs one byte and yields one U+FFFD, then decoding resumes at the next
// byte. For E5 'Z' 9F the lead byte lacks its continuation and is replaced, Z decodes normally,
// and 9F is then a stray.
TEST(Utf8Next, DecodesValidTextAndReplacesEveryMalformedByte) {
  struct Case {
    std::string_view text;
    std::vector<char32_t> expect;
  };
  const Case cases[] = {
      {"A", {U'A'}},
      {"\xE5\xBA\x9F", {U'废'}},
      {"\xC3\x97", {U'×'}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE5\xBA", {0xFFFD, 0xFFFD}},                          // truncated at the end
      {"\xC0\x80", {0xFFFD, 0xFFFD}},                          // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
      {"\x80Z", {0xFFFD, U'Z'}},                               // stray continuation
      {"\xE5Z\x9F", {0xFFFD, U'Z', 0xFFFD}},                   // broken sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::vector<char32_t> got;
    // The loop has no step of its own: Utf8Next must advance i by at least one byte, or it would
    // never end.
    for (size_t i = 0; i < c.text.size();) got.push_back(engine::Utf8Next(c.text, i));
    EXPECT_EQ(got, c.expect);
  }
}

}  // namespace
