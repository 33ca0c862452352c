/*
 * Checks where a floating overlay window is put so that it hides as little of the interface as it
 * can. The first test feeds hand-made rectangles straight to Choose; the others build a canvas in
 * a live engine, let CollectVisibleWidgets turn it into pixel rectangles, and check that list or
 * pass it on. The pixel size set on ScreenMapping is shared static state, so those tests set it
 * before collecting and reset it afterwards.
 */
#include "engine/platform/dev_overlay_placement.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace {

using engine::DevOverlayPlacement;
using engine::Rect;

TEST(DevOverlayPlacement, TakesTheHighestFreeSpotElseTheLeastCovered) {
  const glm::vec2 screen{1000.f, 600.f};
  const glm::vec2 size{200.f, 100.f};
  const Rect topLeft{{0, 0}, {150, 150}};
  const Rect topBand{{0, 0}, {1000, 150}};
  struct Case {
    const char* what;
    std::vector<Rect> occupied;
    glm::vec2 at;
  };
  // Results keep 8 pixels clear of the screen edges and of the rectangle they sit beside: 150 + 8
  // = 158. In the last case one rectangle covers the whole screen, so no spot is free; at x = 1000
  // - 200 - 8 = 792 the window overlaps the second rectangle by a strip only 8 pixels wide.
  const Case cases[] = {
      {"nothing on screen", {}, {8, 8}},
      {"a control top-left: flush beside it", {topLeft}, {158, 8}},
      {"a band across the top: below it", {topBand}, {8, 158}},
      {"every spot, the top-right least", {{{0, 0}, {1000, 600}}, {{0, 0}, {800, 600}}}, {792, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec2 at = DevOverlayPlacement::Choose(screen, size, c.occupied);
    EXPECT_FLOAT_EQ(at.x, c.at.x);
    EXPECT_FLOAT_EQ(at.y, c.at.y);
  }
}

TEST(DevOverlayPlacement, SeesVisibleWidgetsOnlyInPixelsFromTheTop) {
  engine::Engine engine;
  engine::ScreenMapping::SetPixelSize({960, 540});  // half the reference: 2 units per pixel
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  // Anchors at the canvas's lower-left corner make centre a position in reference units counted
  // from the bottom, so the button spans 130..270 across and 810..950 up.
  auto widget = [&](const char* name, glm::vec2 centre, glm::vec2 size, float alpha) {
    engine::GameObject* object = engine::GameObject::Create(name, root->transform());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    object->AddComponent<engine::Image>()->color.a = alpha;
  };
  widget("Button", {200, 880}, {140, 140}, 0.5f);
  widget("TouchZone", {960, 540}, {1152, 1080}, 0.f);  // catches fingers, draws nothing
  widget("Backdrop", {960, 540}, {1920, 1080}, 1.f);   // a full-screen picture
  std::vector<Rect> found;
  DevOverlayPlacement::CollectVisibleWidgets(found);
  // Reset comes before the assertions because a failed ASSERT returns from the test at once and
  // would leave the small pixel size set.
  engine::ScreenMapping::Reset();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].min.x, 65.f, 0.01f);
  EXPECT_NEAR(found[0].min.y, 65.f, 0.01f) << "(1080 - 950) / 2 pixels from the top";
  EXPECT_NEAR(found[0].max.x, 135.f, 0.01f);
  EXPECT_NEAR(found[0].max.y, 135.f, 0.01f);
}

// A screen too full for a free spot: the overlay may lie over a label, never over a button,
// and a group that lets pointers through makes its buttons labels.
TEST(DevOverlayPlacement, WhenNothingIsFreeItSparesTheControls) {
  engine::Engine engine;
  engine::ScreenMapping::SetPixelSize({1920, 1080});
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  auto widget = [&](const char* name, engine::Transform* parent, glm::vec2 centre, glm::vec2 size,
                    bool touchable) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    object->AddComponent<engine::Image>()->raycastTarget = touchable;
    return object;
  };
  // The label covers 30..930 by 290..790, leaving 290 pixels above and below it and 990 to its
  // right, so a 1000 by 400 window must overlap something.
  widget("Label", root->transform(), {480, 540}, {900, 500}, false);
  widget("Button", root->transform(), {1440, 270}, {120, 120}, true);
  engine::GameObject* card = widget("Card", root->transform(), {1440, 810}, {400, 300}, true);
  card->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  std::vector<Rect> widgets;
  DevOverlayPlacement::CollectVisibleWidgets(widgets);
  std::vector<Rect> controls;
  DevOverlayPlacement::CollectVisibleWidgets(controls, true);
  engine::ScreenMapping::Reset();
  ASSERT_EQ(widgets.size(), 3u);
  ASSERT_EQ(controls.size(), 1u) << "only the button takes a finger";

  const glm::vec2 size{1000, 400};
  const glm::vec2 at =
      DevOverlayPlacement::ChooseSparingControls({1920, 1080}, size, widgets, controls);
  const Rect window{at, at + size};
  // The comparisons are strict: a window that only touches the button's edge does not count as
  // overlapping.
  EXPECT_FALSE(window.min.x < controls[0].max.x && controls[0].min.x < window.max.x &&
               window.min.y < controls[0].max.y && controls[0].min.y < window.max.y);
  // With room to spare it is the same spot as before.
  const std::vector<Rect> one{controls[0]};
  EXPECT_EQ(DevOverlayPlacement::ChooseSparingControls({1920, 1080}, {200, 100}, one, one),
            DevOverlayPlacement::Choose({1920, 1080}, {200, 100}, one));
}

}  // namespace
