/*
 * Checks that sprite recipes and image files end up as the right pixels in a shared atlas. One
 * test paints strokes straight into a small buffer; the others fill the sprite registry, by hand
 * or from JSON, and then ask for the current atlas, which follows the registry's contents. Because
 * that registry outlives a test, those tests finish by clearing it. Log captures confirm that bad
 * input is reported while the good sprites stay usable.
 */
#include "engine/ui/sprite_atlas.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/screenshot.h"
#include "engine/ui/sprite_registry.h"
#include "support/log_capture.h"

namespace {

using engine::SpriteStrokeKind;

// The cell of `name`, checked to be `width` x `height` pixels, and the texel at (dx, dy) in it.
const std::uint8_t* CellTexel(const engine::SpriteAtlas& atlas, const char* name, float width,
                              float height, int dx, int dy) {
  // Cells are stored as fractions of the atlas, so they are multiplied by its side length to get
  // pixels. Uses EXPECT and an early return, since ASSERT cannot be used in a function that
  // returns a value; callers must check for null themselves.
  const engine::UiRect* cell = atlas.Find(name);
  EXPECT_NE(cell, nullptr) << name;
  if (cell == nullptr) return nullptr;
  EXPECT_FLOAT_EQ(cell->width * engine::SpriteAtlas::kSize, width);
  EXPECT_FLOAT_EQ(cell->height * engine::SpriteAtlas::kSize, height);
  const int x = static_cast<int>(cell->x * engine::SpriteAtlas::kSize) + dx;
  const int y = static_cast<int>(cell->y * engine::SpriteAtlas::kSize) + dy;
  // Rows are tightly packed at 4 bytes a texel. The result points into the atlas's pixels, so read
  // it before the registry changes.
  return &atlas.pixels()[static_cast<size_t>((y * engine::SpriteAtlas::kSize + x) * 4)];
}

struct Pixel {
  int x, y;
  std::uint8_t r, a;  // red and alpha expected, within a step of rounding
};

// Stroke coordinates are fractions of the sprite with the origin at the top left, so the bar from
// 0.4 to 0.6 covers y 6.4 to 9.6 in pixels.
TEST(SpriteAtlas, PaintsStrokesInOrderWithSoftEdges) {
  // 16 x 16: a red disc, a white bar across its middle, and a triangle in the top-left corner.
  engine::SpriteInfo sprite;
  sprite.strokes = {
      {SpriteStrokeKind::Circle, {1, 0, 0, 1}, {{0.5f, 0.5f}}, 0.4f},
      {SpriteStrokeKind::Rect, {1, 1, 1, 1}, {{0.f, 0.4f}, {1.f, 0.6f}}},
      {SpriteStrokeKind::Polygon, {0, 0, 1, 0.5f}, {{0.f, 0.f}, {0.25f, 0.f}, {0.f, 0.25f}}},
  };
  std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
  // The last argument is the length of one row in bytes, 16 texels of 4 bytes.
  engine::SpriteAtlas::Paint(sprite, 16, 16, rgba, 16 * 4);
  auto at = [&](int x, int y) { return &rgba[static_cast<size_t>((y * 16 + x) * 4)]; };
  constexpr Pixel kPixels[] = {
      {8, 3, 255, 255},  // disc, above the bar
      {8, 8, 255, 255},  // the bar paints over the disc: white
      {0, 0, 0, 128},    // half-transparent blue triangle over nothing
      {15, 15, 0, 0},    // outside everything
  };
  for (const Pixel& p : kPixels) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_NEAR(at(p.x, p.y)[0], p.r, 1);
    EXPECT_NEAR(at(p.x, p.y)[3], p.a, 1);
  }
  // Disc and bar both have full red and alpha, so the table cannot tell them apart here; green
  // can.
  EXPECT_EQ(at(8, 8)[1], 255) << "the bar is white, not red";
  // The disc's rim (radius 6.4 px) is blended over about a pixel, not a hard step.
  const std::uint8_t rim = at(8, 14)[3];
  // The centre of this pixel is about 6.5 from the middle of the disc, just past the radius, so it
  // gets partial coverage instead of none.
  EXPECT_GT(rim, 0);
  EXPECT_LT(rim, 255);
}

TEST(SpriteAtlas, HoldsOnlyPicturesAndRepaintsWhenSpritesChange) {
  engine::SpriteRegistry::Clear();
  engine::SpriteInfo dot;
  dot.name = "dot";
  dot.shape = engine::SpriteShape::Picture;
  dot.size = {20.f, 10.f};
  dot.strokes = {{SpriteStrokeKind::Rect, {0, 1, 0, 1}, {{0.f, 0.f}, {1.f, 1.f}}}};
  engine::SpriteRegistry::Register(dot);
  engine::SpriteInfo panel;
  panel.name = "panel";
  // A rounded rectangle is registered like any sprite but gets no cell, so the picture count stays
  // at 1.
  panel.shape = engine::SpriteShape::RoundedRect;
  engine::SpriteRegistry::Register(panel);

  const engine::SpriteAtlas& atlas = engine::SpriteAtlas::Current();
  // Copied as a number before the registry is cleared, so the later comparison does not depend on
  // the state of the old atlas.
  const std::uint32_t revision = atlas.revision();
  EXPECT_EQ(atlas.pictureCount(), 1);
  EXPECT_EQ(atlas.Find("panel"), nullptr);
  const std::uint8_t* dotTexel = CellTexel(atlas, "dot", 20.f, 10.f, 10, 5);
  ASSERT_NE(dotTexel, nullptr);
  EXPECT_EQ(dotTexel[1], 255);

  engine::SpriteRegistry::Clear();
  EXPECT_GT(engine::SpriteAtlas::Current().revision(), revision);
  EXPECT_EQ(engine::SpriteAtlas::Current().Find("dot"), nullptr);
}

TEST(SpriteAtlas, ShippedPicturesLoadAndBrokenRecipesAreSkipped) {
  ASSERT_TRUE(engine::SpriteRegistry::Load(EXFIL_TEST_DIR "/../data/ui/sprites.json"));
  for (const char* name : {"0", "1", "2"}) {
    EXPECT_NE(engine::SpriteAtlas::Current().Find(name), nullptr) << name;
  }

  // The broken recipes have no strokes, an unknown kind, a colour that is too short and a polygon
  // of two points. Each costs one error and its own sprite only.
  const std::string path = ::testing::TempDir() + "/sprites_pictures.json";
  {
    std::ofstream file(path);
    file << R"({"sprites": [
      {"name": "good", "shape": "picture", "strokes": [
        {"kind": "circle", "at": [0.5, 0.5], "radius": 0.4, "color": "#FFCC00"}]},
      {"name": "empty", "shape": "picture", "strokes": []},
      {"name": "oddKind", "shape": "picture", "strokes": [{"kind": "star", "at": [0.5, 0.5]}]},
      {"name": "badColour", "shape": "picture", "strokes": [
        {"kind": "line", "from": [0, 0], "to": [1, 1], "width": 0.1, "color": "#12"}]},
      {"name": "flat", "shape": "picture", "strokes": [
        {"kind": "polygon", "points": [[0, 0], [1, 1]]}]}
    ]})";
  }
  // The inner block above has closed the stream by now, so the whole file is on disk before it is
  // loaded.
  testing_support::LogCapture capture;
  // The load reports failure but keeps the good entry. A count of 1 also shows that the sprites
  // loaded earlier in this test were replaced, not added to.
  EXPECT_FALSE(engine::SpriteRegistry::Load(path));
  EXPECT_EQ(engine::SpriteRegistry::count(), 1);
  EXPECT_NE(engine::SpriteAtlas::Current().Find("good"), nullptr);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 4);
  bool named = false;
  for (const auto& line : capture.Lines()) {
    // The message gives the path to the fault, counted from zero: oddKind is the third sprite,
    // hence index 2.
    named = named || line.text.find(
                         "sprites[2].strokes[0].kind: must be circle, ring, rect, "
                         "line or polygon") != std::string::npos;
  }
  EXPECT_TRUE(named);
  engine::SpriteRegistry::Clear();
}

TEST(SpriteAtlas, BitmapSpritesCopyTheirPngAndUnreadableFilesAreLeftOut) {
  // data/ui/sprites.json names files from data/, so the test lays out the same two levels.
  const std::filesystem::path data = std::filesystem::path(::testing::TempDir()) / "atlas_data";
  std::filesystem::create_directories(data / "ui");
  std::filesystem::create_directories(data / "art");
  std::vector<std::uint8_t> red(4 * 2 * 4, 0);
  // Sets the first and fourth byte of each texel, giving opaque red; green and blue keep their
  // initial 0.
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  ASSERT_TRUE(engine::WritePng(data / "art" / "red.png", 4, 2, red, false));
  {
    std::ofstream file(data / "ui" / "sprites.json");
    file << R"({"sprites": [
      {"name": "red", "shape": "bitmap", "file": "art/red.png"},
      {"name": "missing", "shape": "bitmap", "file": "art/none.png"}
    ]})";
  }
  testing_support::LogCapture capture;
  // An unreadable image is milder than a broken recipe: the load still succeeds, one warning is
  // logged and the sprite simply has no cell.
  EXPECT_TRUE(engine::SpriteRegistry::Load(data / "ui" / "sprites.json"));
  const engine::SpriteAtlas& atlas = engine::SpriteAtlas::Current();
  // A bitmap's cell takes its size from the PNG, 4 by 2 here, although the JSON states none.
  const std::uint8_t* texel = CellTexel(atlas, "red", 4.f, 2.f, 1, 1);
  ASSERT_NE(texel, nullptr);
  EXPECT_EQ(texel[0], 255);
  EXPECT_EQ(texel[3], 255);
  EXPECT_EQ(atlas.Find("missing"), nullptr);
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Warning), 1);
  engine::SpriteRegistry::Clear();
}

}  // namespace
