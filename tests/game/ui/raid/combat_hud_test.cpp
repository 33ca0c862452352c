/*
 * Sends the messages of a raid to the combat HUD and checks the positions, colours, scales and
 * slider values its widgets take on. The fixture builds the HUD on a bare canvas, so the tests
 * make the player objects and weapons they need themselves. A test invokes a hub event, reads at
 * once what the event sets directly, then ticks to a chosen moment of the animation and reads
 * again, with 60 ticks to a second. Events sent in mid-animation show that a reaction starts over
 * cleanly. The tuning test at the end needs no HUD and checks how the values are read.
 */
#include "game/ui/raid/combat_hud.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/ui/raid/combat_hud_tuning.h"
#include "game/ui/raid/cross_hair.h"
#include "game/ui/raid/health_bar.h"
#include "game/ui/raid/hit_cross.h"
#include "game/ui/raid/hurt_mask.h"
#include "game/ui/raid/kill_react.h"
#include "game/ui/raid/weapon_holster_tab.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using game::UIMessageHub_Ingame;

/// The HUD under a screen canvas with the authored values, as the raid builds it.
class CombatHudTest : public testing::Test {
 protected:
  CombatHudTest() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    hud = game::CombatHud::Build(*canvas->transform(), tuning);
    // Gives the new widgets a first frame before a test sends them anything.
    engine.Tick();
  }

  // Rounds to the nearest frame, so a product just under a whole number does not lose one: 0.25
  // seconds is 15 ticks.
  void TickSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.f)); ++i) engine.Tick();
  }
  // The arms are in the order left, right, up, down, as the signs in the test below show.
  glm::vec2 ArmAt(int index) const {
    return hud.crossHair.Get()
        ->sideHairList[static_cast<std::size_t>(index)]
        .rectTransform.Get()
        ->anchoredPosition();
  }

  // Declared first, so it exists before the constructor creates objects and is destroyed after the
  // other members.
  engine::Engine engine;
  game::CombatHudTuning tuning;  // the defaults are the authored values
  game::CombatHud hud;
};

TEST_F(CombatHudTest, CrosshairArmsEaseOutToTheInaccuracyAndIgnoreANonNumber) {
  for (int i = 0; i < 60; ++i) {
    UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(0.1f);
    engine.Tick();
  }
  // An offset unit of 350 and an inaccuracy of 0.1 put each arm 35 units from the centre.
  const float spread = tuning.offsetUnit * 0.1f;
  EXPECT_NEAR(ArmAt(0).x, -spread, 0.01f);
  EXPECT_NEAR(ArmAt(1).x, spread, 0.01f);
  EXPECT_NEAR(ArmAt(2).y, spread, 0.01f);
  EXPECT_NEAR(ArmAt(3).y, -spread, 0.01f);
  // Each arm moves along its own axis only, so the upper one keeps x at 0.
  EXPECT_FLOAT_EQ(ArmAt(2).x, 0.f);

  UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(0.f);
  engine.Tick();
  const float afterOneFrame = ArmAt(1).x;
  EXPECT_LT(afterOneFrame, spread) << "the spread eases in";
  EXPECT_GT(afterOneFrame, 0.f) << "rather than jumping";

  // The last real value was 0, so the arms must go on easing towards it. A NaN taken into the
  // eased value would stay there, as every sum with it is NaN again.
  UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(std::numeric_limits<float>::quiet_NaN());
  TickSeconds(0.5f);
  EXPECT_TRUE(std::isfinite(ArmAt(1).x));
  EXPECT_NEAR(ArmAt(1).x, 0.f, 0.01f);
}

TEST_F(CombatHudTest, CrosshairFadesOutWhileAimingAndBackWhenAimEndsMidFade) {
  const engine::CanvasGroup* group = hud.crossHair.Get()->canvasGroup.Get();
  UIMessageHub_Ingame::OnPlayerEnterAim.Invoke();
  TickSeconds(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.f);

  UIMessageHub_Ingame::OnPlayerExitAim.Invoke();
  // A tenth of a second is not enough for the fade in to finish, so the next aim reverses it
  // halfway, and the one after reverses that again. A fade out still running would pull the alpha
  // below 1 at the end.
  TickSeconds(0.1f);
  UIMessageHub_Ingame::OnPlayerEnterAim.Invoke();
  TickSeconds(0.05f);
  UIMessageHub_Ingame::OnPlayerExitAim.Invoke();
  TickSeconds(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 1.f) << "the fade out was stopped, not left to finish";
}

struct HealthCase {
  float cur, max;
  float bars[5];
};

TEST_F(CombatHudTest, HealthFillsOneSliderPerFifthOfTheMaximum) {
  // Each slider stands for a fifth of the maximum. For 63 of 100 a fifth is 20: three sliders are
  // full, the fourth holds 3 / 20 = 0.15 and the last is empty. For 9 of 90 a fifth is 18, so the
  // first is half full. Health above the maximum or below zero is held to full or empty, and a
  // maximum of 0 shows empty bars.
  constexpr HealthCase kCases[] = {
      {100.f, 100.f, {1.f, 1.f, 1.f, 1.f, 1.f}}, {63.f, 100.f, {1.f, 1.f, 1.f, 0.15f, 0.f}},
      {60.f, 100.f, {1.f, 1.f, 1.f, 0.f, 0.f}},  {0.f, 100.f, {0.f, 0.f, 0.f, 0.f, 0.f}},
      {9.f, 90.f, {0.5f, 0.f, 0.f, 0.f, 0.f}},   {130.f, 100.f, {1.f, 1.f, 1.f, 1.f, 1.f}},
      {-5.f, 100.f, {0.f, 0.f, 0.f, 0.f, 0.f}},  {50.f, 0.f, {0.f, 0.f, 0.f, 0.f, 0.f}},
  };
  const game::HealthBar* bar = hud.healthBar.Get();
  ASSERT_EQ(bar->barList.size(), 5u);
  for (const HealthCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.cur << " of " << c.max);
    // The sliders are read without a tick, as they are set within the event. All rows use one bar,
    // so each must also clear what the row before it filled.
    UIMessageHub_Ingame::OnPlayerHealthChange.Invoke(c.cur, c.max);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(bar->barList[static_cast<std::size_t>(i)].Get()->value(), c.bars[i], 1e-5f)
          << "slider " << i;
    }
  }
}

TEST_F(CombatHudTest, HitMarkerIsRedForAHeadHitWhiteForABodyHitAndEachHitRestartsIt) {
  const game::HitCross* hit = hud.hitCross.Get();
  const engine::Image* image = hit->img.Get();
  engine::Transform* marker = hit->rectT.Get()->transform();
  EXPECT_FLOAT_EQ(image->color.a, 0.f) << "hidden until the first hit";

  UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
  // The starting colour and scale are set by the event itself, before any frame.
  EXPECT_EQ(image->color, glm::vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(marker->localScale(), glm::vec3(1.2f));
  TickSeconds(0.1f);
  EXPECT_LT(image->color.a, 1.f);
  EXPECT_LT(marker->localScale().x, 1.2f);

  // Arrives while the first hit is still fading and shaking. Position and rotation must return to
  // rest as well, or the new shake would start from wherever the old one had moved the marker.
  UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);
  EXPECT_EQ(image->color, glm::vec4(1.f));
  EXPECT_EQ(marker->localScale(), glm::vec3(1.2f));
  EXPECT_EQ(marker->localPosition(), glm::vec3(0.f));
  EXPECT_FLOAT_EQ(engine::Quat::Angle(marker->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f);

  // Three frames past the fade, so that its last step has surely run; by then the marker has
  // shrunk from 1.2 to 0.8.
  TickSeconds(hit->fadeTime + 0.05f);
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  EXPECT_NEAR(marker->localScale().x, 0.8f, 1e-5f);
  EXPECT_NEAR(glm::length(marker->localPosition()), 0.f, 1e-4f) << "no shake left over";
  EXPECT_NEAR(engine::Quat::Angle(marker->localRotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f,
              1e-3f);
}

TEST_F(CombatHudTest, KillMarkerGrowsFromNothingFlashesAndFades) {
  const game::KillReact* kill = hud.killReact.Get();
  const engine::Image* image = kill->img.Get();
  const engine::Transform* marker = kill->rectT.Get()->transform();
  UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
  EXPECT_EQ(marker->localScale(), glm::vec3(0.f));
  TickSeconds(0.1f);
  // A tenth of a second in, the flash is at its brightest while the marker is still growing.
  EXPECT_NEAR(image->color.a, 1.f, 0.02f);
  EXPECT_GT(marker->localScale().x, 0.75f) << "the growth eases out, most of it early";
  TickSeconds(0.1f);
  UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();  // a second kill starts over
  EXPECT_EQ(marker->localScale(), glm::vec3(0.f));
  TickSeconds(0.45f);
  // At the end the marker keeps its full scale and is hidden by its alpha alone.
  EXPECT_FLOAT_EQ(image->color.a, 0.f);
  EXPECT_FLOAT_EQ(marker->localScale().x, 1.f);
}

struct HurtCase {
  const char* what;
  float playerYaw;  // degrees
  glm::vec3 source;
  float angle;  // degrees, positive to the right
};

TEST_F(CombatHudTest, HurtArrowTurnsTowardsTheAttackerSeenFromAbove) {
  // Height plays no part: a source at (0, 9, 5) counts as ahead, just like (0, 0, 5), and one
  // straight above has no direction on the ground and gives 0. A yaw of 90 makes the player face
  // +x, so a source at x 5 is then ahead.
  constexpr HurtCase kCases[] = {
      {"ahead", 0.f, {0.f, 0.f, 5.f}, 0.f},
      {"right", 0.f, {5.f, 0.f, 0.f}, 90.f},
      {"left", 0.f, {-5.f, 0.f, 0.f}, -90.f},
      {"ahead and above", 0.f, {0.f, 9.f, 5.f}, 0.f},
      {"ahead of a player turned right", 90.f, {5.f, 0.f, 0.f}, 0.f},
      {"straight above", 0.f, {0.f, 5.f, 0.f}, 0.f},
  };
  engine::GameObject* player = engine::GameObject::Create("Player");
  const game::HurtMask* hurt = hud.hurtMask.Get();
  const engine::Transform* arrow = hurt->dirMaskRectT.Get()->transform();
  for (const HurtCase& c : kCases) {
    SCOPED_TRACE(c.what);
    player->transform()->SetLocalEulerAngles({0.f, c.playerYaw, 0.f});
    UIMessageHub_Ingame::OnPlayerHurt.Invoke(player->transform()->handle(), c.source);
    // The arrow is drawn pointing up the screen; turned, it points at the attacker.
    const glm::vec3 pointing = arrow->localRotation() * glm::vec3(0.f, 1.f, 0.f);
    const float radians = glm::radians(c.angle);
    // Turning the up vector right by the angle gives (sin, cos), so 90 degrees points along +x.
    // Comparing directions avoids the question of which way round an angle is written.
    EXPECT_NEAR(pointing.x, std::sin(radians), 1e-4f);
    EXPECT_NEAR(pointing.y, std::cos(radians), 1e-4f);
  }
  player->transform()->SetLocalEulerAngles({0.f, 0.f, 0.f});
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(player->transform()->handle(), {0.f, 0.f, -5.f});
  // Straight behind may come out as 180 or -180, which are the same direction, so the sign is
  // dropped.
  EXPECT_NEAR(std::abs(game::HurtMask::HurtAngle(*player->transform(), {0.f, 0.f, -5.f})), 180.f,
              1e-3f)
      << "straight behind";
}

TEST_F(CombatHudTest, HurtFlashesTheVignetteAndArrowInTheirColourThenHidesThem) {
  engine::GameObject* player = engine::GameObject::Create("Player");
  const game::HurtMask* hurt = hud.hurtMask.Get();
  const engine::Image* mask = hurt->mask.Get();
  const engine::Image* arrow = hurt->dirMask.Get();
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(player->transform()->handle(), {3.f, 0.f, 3.f});
  TickSeconds(0.1f);
  // Both images peak at this moment, each at its own strength.
  EXPECT_NEAR(mask->color.a, 0.3f, 0.01f);
  EXPECT_NEAR(arrow->color.a, 0.8f, 0.01f);
  // The flash changes only the alpha; red, green and blue stay those of the resting colour.
  EXPECT_EQ(glm::vec3(mask->color), glm::vec3(tuning.hideCol));
  TickSeconds(0.15f);
  // Sent with an empty player handle, so the flash must restart even when there is no transform to
  // take a direction from.
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(engine::Handle<engine::Transform>(), {3.f, 0.f, 3.f});
  EXPECT_FLOAT_EQ(mask->color.a, 0.f) << "a new hurt restarts from the resting colour";
  TickSeconds(0.45f);
  EXPECT_FLOAT_EQ(mask->color.a, 0.f);
  EXPECT_FLOAT_EQ(arrow->color.a, 0.f);
}

TEST_F(CombatHudTest, WidgetsStopListeningWhenDestroyed) {
  engine::GameObject::Destroy(hud.root.Get());
  // The widgets are gone only after this tick, which the assertion below confirms before the
  // events are sent.
  engine.Tick();
  ASSERT_EQ(hud.hitCross.Get(), nullptr);
  // With the widgets destroyed, a listener left behind would be called on an object that no longer
  // exists. The count at the end shows that the hit event has none.
  UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
  UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
  UIMessageHub_Ingame::OnPlayerHealthChange.Invoke(10.f, 100.f);
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(engine::Handle<engine::Transform>(), glm::vec3(0.f));
  UIMessageHub_Ingame::OnPlayerEnterAim.Invoke();
  EXPECT_EQ(UIMessageHub_Ingame::OnPlayerHitHostile.ListenerCount(), 0u);
}

TEST_F(CombatHudTest, ReactionsAndFramesAllocateNothingOnceWarm) {
  engine::GameObject* player = engine::GameObject::Create("Player");
  // One round sets off overlapping reactions over 45 frames: the aim ends at frame 20, a second
  // hit restarts the marker at frame 25, and an inaccuracy that changes each frame keeps the arms
  // moving.
  const auto fight = [&] {
    UIMessageHub_Ingame::OnPlayerEnterAim.Invoke();
    UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
    UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
    UIMessageHub_Ingame::OnPlayerHurt.Invoke(player->transform()->handle(), {4.f, 0.f, 1.f});
    UIMessageHub_Ingame::OnPlayerHealthChange.Invoke(47.f, 100.f);
    for (int i = 0; i < 45; ++i) {
      UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(0.05f + 0.001f * i);
      if (i == 20) UIMessageHub_Ingame::OnPlayerExitAim.Invoke();
      if (i == 25) UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);
      engine.Tick();
    }
  };
  // Pooled tween records keep their buffers; a few rounds bring every record the reactions
  // cycle through to its size.
  for (int round = 0; round < 3; ++round) fight();
  testing_support::AllocationCounter counter;
  // The same round once more, so it needs nothing that the warm-up has not already used.
  fight();
  EXPECT_EQ(counter.Allocations(), 0u);
}

struct SwapLog {
  // Slots count from 0, so -1 means that no swap has been asked for.
  int last = -1;
  void OnSwap(int idx) { last = idx; }
};

TEST_F(CombatHudTest, HolsterShowsTheCarriedGunsMarksTheOneInHandAndSwapsByItsOtherSlot) {
  game::WeaponDataSO pistol;
  pistol.id = "M1911";
  game::WeaponDataSO rifle;
  rifle.id = "AKM";
  const game::WeaponInstance first(nullptr, nullptr, &pistol, nullptr);
  const game::WeaponInstance second(nullptr, nullptr, &rifle, nullptr);
  const game::WeaponHolsterTab* tab = hud.weaponHolsterTab.Get();
  const game::WeaponHolsterGrid* slot0 = tab->gridList[0].Get();
  const game::WeaponHolsterGrid* slot1 = tab->gridList[1].Get();
  EXPECT_FALSE(slot0->gameObject()->activeSelf()) << "no gun is shown before the holster says";

  const std::vector<const game::WeaponInstance*> one{&first};
  // The second argument is the index of the gun in hand. With one gun in the list, the second slot
  // has nothing to show and is switched off.
  UIMessageHub_Ingame::RefreshWeaponHolsterTab.Invoke(one, 0);
  EXPECT_TRUE(slot0->gameObject()->activeSelf());
  EXPECT_FALSE(slot1->gameObject()->activeSelf());
  EXPECT_EQ(slot0->gunNameText.Get()->text(), "M1911");
  EXPECT_FLOAT_EQ(slot0->equipFlagCng.Get()->alpha, 1.f);
  EXPECT_FALSE(slot0->gridBtn.Get()->interactable) << "the gun in hand cannot be drawn again";

  const std::vector<const game::WeaponInstance*> two{&first, &second};
  // Moving the hand to slot 1 must also undo slot 0: its mark goes out and its button works again,
  // which the click below relies on.
  UIMessageHub_Ingame::RefreshWeaponHolsterTab.Invoke(two, 1);
  EXPECT_TRUE(slot1->gameObject()->activeSelf());
  EXPECT_EQ(slot1->gunNameText.Get()->text(), "AKM");
  EXPECT_FLOAT_EQ(slot0->equipFlagCng.Get()->alpha, 0.f);
  EXPECT_FLOAT_EQ(slot1->equipFlagCng.Get()->alpha, 1.f);
  EXPECT_TRUE(slot0->gridBtn.Get()->interactable);

  SwapLog swaps;
  // Declared after swaps, so the listener is removed before the object it calls.
  game::HubSubscriptions hubs;
  hubs.Listen(game::ItemOperationMessageHub::SwapGunByIdx, {&swaps, &SwapLog::OnSwap});
  slot0->gridBtn.Get()->onClick.Invoke();
  EXPECT_EQ(swaps.last, 0);
}

struct BadTuning {
  const char* text;
  const char* key;
};

TEST(CombatHudTuning, BadValuesNameTheirKeyAndKeepTheDefault) {
  // The rows cover a value below the range, zeros where a positive number is needed, a string in
  // place of a colour and an array that is too short.
  constexpr BadTuning kCases[] = {
      {R"({"offsetUnit": -1})", "offsetUnit"},       {R"({"fadeTime": 0})", "fadeTime"},
      {R"({"shakeVibrato": 0})", "shakeVibrato"},    {R"({"hideCol": "red"})", "hideCol"},
      {R"({"shakePosDir": [1, 2]})", "shakePosDir"},
  };
  for (const BadTuning& c : kCases) {
    SCOPED_TRACE(c.text);
    testing_support::LogCapture log;
    const game::CombatHudTuning tuning = game::CombatHudTuning::Parse(c.text);
    EXPECT_GT(tuning.errorCount, 0);
    // The text comes from memory, yet the error has to name the data file along with the key, so
    // that whoever edits the file can find the line.
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"data/ui/combat_hud.json", c.key}));
  }
  testing_support::LogCapture log;
  const game::CombatHudTuning shipped = game::CombatHudTuning::Load(
      std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "ui" / "combat_hud.json");
  // Ties the shipped file to the parser: an edit that brings in a bad value fails here and not in
  // a raid.
  EXPECT_EQ(shipped.errorCount, 0);
  EXPECT_EQ(shipped.hideCol, glm::vec4(1.f, 0.f, 0.f, 0.f));
  EXPECT_FLOAT_EQ(shipped.offsetUnit, 350.f);
}

}  // namespace
