#include "game/raid/raid_controls_placement.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/platform/dev_overlay.h"
#include "engine/platform/dev_overlay_placement.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "game/raid/raid_scene.h"

namespace {

using engine::Rect;
using engine::ScreenMapping;

struct Control {
  std::string name;
  Rect rect;  // canvas units
};

Rect WorldRect(const engine::GameObject& object) {
  const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
  return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - 0.01f && b.min.x < a.max.x - 0.01f && a.min.y < b.max.y - 0.01f &&
         b.min.y < a.max.y - 0.01f;
}

// What a thumb can hit or see: the buttons, the fixed fire stick and the move stick's base.
// The look pad and the move stick's landing zone are stretches of screen under them.
std::vector<Control> BuiltControls() {
  std::vector<Control> out;
  for (const char* name : {"FireStick", "FireButton", "JumpButton", "CrouchButton", "AimButton",
                           "ReloadButton", "BackpackButton"}) {
    if (const engine::GameObject* object = engine::GameObject::Find(name)) {
      out.push_back({name, WorldRect(*object)});
    }
  }
  if (const engine::GameObject* move = engine::GameObject::Find("MoveStick")) {
    out.push_back({"MoveStick", WorldRect(*move->transform()->GetChild(0)->gameObject())});
  }
  return out;
}

class RaidControlsOnScreens : public testing::Test {
 protected:
  ~RaidControlsOnScreens() override { ScreenMapping::Reset(); }

  void Build() {
    layout = game::RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
    ASSERT_EQ(layout.errorCount, 0);
    ASSERT_NE(game::RaidScene::BuildRaidCanvas(layout), nullptr);
    engine.Tick();
  }

  engine::Engine engine;
  game::RaidControlsLayout layout;
};

TEST_F(RaidControlsOnScreens, EveryControlKeepsTheMarginAndItsOwnPlaceOnEveryScreen) {
  struct Screen {
    const char* name;
    glm::vec2 pixels;
    glm::vec2 safeMin{0.f}, safeMax{0.f};  // a notch's inset from each side; zero for none
  };
  const Screen screens[] = {
      {"4:3", {1440, 1080}},
      {"16:9", {1920, 1080}},
      {"19.5:9 notched", {2340, 1080}, {132, 0}, {132, 63}},
      {"21:9", {2520, 1080}},
      {"9:16 portrait", {1080, 1920}},
      {"9:19.5 portrait notched", {1080, 2340}, {0, 63}, {0, 132}},
      {"1:1", {1080, 1080}},
      {"small 3:2 window", {480, 320}},
      {"32:9 strip", {3840, 1080}},
      {"1:3 sliver", {600, 1800}},
  };
  Build();
  const glm::vec2 overlay = engine::DevOverlay::kFirstSize;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    ScreenMapping::SetPixelSize(s.pixels);
    ScreenMapping::SetSafeArea(s.safeMin, s.pixels - s.safeMax);
    engine.Tick();
    const Rect safe =
        engine::GameObject::Find("RaidCanvas")->GetComponent<engine::Canvas>()->SafeAreaRect();
    const std::vector<Control> controls = BuiltControls();
    ASSERT_EQ(controls.size(), 8u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      SCOPED_TRACE(c.name);
      EXPECT_GE(c.rect.min.x - safe.min.x, layout.margin - 0.01f);
      EXPECT_GE(c.rect.min.y - safe.min.y, layout.margin - 0.01f);
      EXPECT_GE(safe.max.x - c.rect.max.x, layout.margin - 0.01f);
      EXPECT_GE(safe.max.y - c.rect.max.y, layout.margin - 0.01f);
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(Overlap(c.rect, controls[j].rect)) << "covers " << controls[j].name;
      }
    }

    // The developer overlay finds a spot that hides none of them.
    std::vector<Rect> widgets;
    engine::DevOverlayPlacement::CollectVisibleWidgets(widgets);
    std::vector<Rect> touchable;
    engine::DevOverlayPlacement::CollectVisibleWidgets(touchable, true);
    const ScreenMapping& mapping = ScreenMapping::Current();
    const glm::vec2 at = engine::DevOverlayPlacement::ChooseSparingControls(
        mapping.pixelSize, overlay, widgets, touchable);
    for (const Control& c : controls) {
      // Pixels from the top, as the overlay counts.
      const glm::vec2 lo = mapping.ReferenceToPixels(c.rect.min);
      const glm::vec2 hi = mapping.ReferenceToPixels(c.rect.max);
      const Rect pixels{{lo.x, mapping.pixelSize.y - hi.y}, {hi.x, mapping.pixelSize.y - lo.y}};
      EXPECT_FALSE(Overlap({at, at + overlay}, pixels)) << "the overlay hides " << c.name;
    }
  }
}

TEST_F(RaidControlsOnScreens, TheDesignedScreenShowsTheLayoutAsAuthored) {
  // Replays and tests press the reference points; on the screen the layout was drawn for,
  // every control must be exactly there.
  Build();
  const game::RaidControlsPlacement placed =
      game::RaidControlsPlacement::Place(layout, ScreenMapping::kReferenceResolution);
  EXPECT_FLOAT_EQ(placed.scale, 1.f);
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    SCOPED_TRACE(layout.buttons[i].label);
    EXPECT_NEAR(placed.buttons[i].center().x, layout.buttons[i].center.x, 1e-3f);
    EXPECT_NEAR(placed.buttons[i].center().y, layout.buttons[i].center.y, 1e-3f);
    EXPECT_NEAR(placed.buttons[i].width(), layout.buttons[i].diameter, 1e-3f);
  }
  for (std::size_t i = 0; i < layout.sticks.size(); ++i) {
    if (!layout.sticks[i].hasBase) continue;
    EXPECT_NEAR(placed.sticks[i].rest.x, layout.sticks[i].base.x, 1e-3f);
    EXPECT_NEAR(placed.sticks[i].rest.y, layout.sticks[i].base.y, 1e-3f);
  }
}

// A thumb must find the same controls on a small phone, a large one and a tablet: on a touch
// screen of known density every control keeps the millimetres it has on the screen the layout is
// drawn for, as far as the screen has room for it.
TEST_F(RaidControlsOnScreens, ControlsKeepTheirSizeInMillimetresFromPhoneToTablet) {
  Build();
  struct Screen {
    const char* name;
    glm::vec2 pixels;
    float dpi;
  };
  const Screen screens[] = {
      {"5.5-inch phone", {1600.f, 720.f}, 320.f},
      {"6.7-inch phone", {2400.f, 1080.f}, 395.f},
      {"10-inch tablet", {1920.f, 1200.f}, 224.f},
  };
  const float authoredMm = layout.physicalWidthMm / ScreenMapping::kReferenceResolution.x;
  ASSERT_GT(authoredMm, 0.f);
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    ScreenMapping::SetPixelSize(s.pixels);
    ScreenMapping::SetDensity(s.dpi);
    ScreenMapping::SetTouchScreen(true);
    const ScreenMapping& screen = ScreenMapping::Current();
    const glm::vec2 safe = screen.CanvasSize();
    const float preferred = game::RaidControlsPlacement::PhysicalScale(layout, screen);
    const game::RaidControlsPlacement placed =
        game::RaidControlsPlacement::Place(layout, safe, preferred);
    ASSERT_TRUE(placed.Fits(safe, layout.margin));
    const float mmPerUnit = screen.ScaleFactor() / screen.pixelsPerMillimetre;
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      const float wantedMm = layout.buttons[i].diameter * authoredMm;
      EXPECT_NEAR(placed.buttons[i].width() * mmPerUnit, wantedMm, wantedMm * 0.05f)
          << layout.buttons[i].label;
    }
  }
  // Without fingers, or under a replay, the layout keeps its interface units.
  ScreenMapping::SetTouchScreen(false);
  EXPECT_FLOAT_EQ(game::RaidControlsPlacement::PhysicalScale(layout, ScreenMapping::Current()),
                  1.f);
  ScreenMapping::SetTouchScreen(true);
  ScreenMapping::SetLockToReference(true);
  EXPECT_FLOAT_EQ(game::RaidControlsPlacement::PhysicalScale(layout, ScreenMapping::Current()),
                  1.f);
}

// Insets for a notch shrink the room the controls have, and they stay clear of it.
TEST_F(RaidControlsOnScreens, ANotchKeepsEveryControlInsideTheSafeArea) {
  ScreenMapping::SetPixelSize({2400.f, 1080.f});
  ScreenMapping::SetSafeAreaInsets({130.f, 0.f, 130.f, 40.f});
  Build();
  const ScreenMapping& screen = ScreenMapping::Current();
  const float unit = screen.ScaleFactor();
  for (const Control& control : BuiltControls()) {
    SCOPED_TRACE(control.name);
    EXPECT_GE(control.rect.min.x * unit, 130.f - 0.5f);
    EXPECT_LE(control.rect.max.x * unit, 2400.f - 130.f + 0.5f);
    EXPECT_GE(control.rect.min.y * unit, 40.f - 0.5f);
  }
}

}  // namespace
