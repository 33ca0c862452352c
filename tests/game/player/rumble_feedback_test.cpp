/*
 * Checks that hits and damage reach the gamepad as rumble pulses, and only while the player's
 * setting allows it. The fixture answers the request for saved settings, adds RumbleFeedback to a
 * bare player object and raises the hub events; FakePads records the pulses that come out. The
 * setting has to be filled in before Build, and later changes go through the setting hub.
 */
#include "game/player/rumble_feedback.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/save/save_records.h"

namespace {

using game::RumbleFeedback;
using game::UIMessageHub_Ingame;

// Stands in for the window's pads: every pulse the game asks for, as the engine passes it on.
class FakePads final : public engine::GamepadRumble {
 public:
  // Registers itself as the current rumble device, so it must exist before an event is raised; the
  // destructor clears the pointer so that it does not dangle into the next test.
  FakePads() { SetCurrent(this); }
  ~FakePads() override { SetCurrent(nullptr); }
  bool Rumble(const engine::RumblePulse& pulse) override {
    pulses.push_back(pulse);
    return true;
  }
  std::vector<engine::RumblePulse> pulses;
};

class RumbleFeedbackTest : public testing::Test {
 protected:
  void Build() {
    // Hands out a pointer to the fixture's own settings, not a copy, and is registered before the
    // component that depends on it is added.
    hubs.Answer(game::GlobalMessageHub::RequestSettingSaveData,
                [this] { return static_cast<const game::PlayerSettingSaveData*>(&settings); });
    player = engine::GameObject::Create("Player");
    feedback = player->AddComponent<RumbleFeedback>();
    body = player->transform()->handle();
  }
  // The order fixes the pulse indices used below: 0 is a body hit, 1 a head hit and 2 damage
  // taken.
  void HitAndHurt() {
    UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);
    UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(true);
    UIMessageHub_Ingame::OnPlayerHurt.Invoke(body, glm::vec3(1.f));
  }

  // Declared first, so it is built before the pads and subscriptions and destroyed after them.
  engine::Engine engine;
  FakePads pads;
  game::HubSubscriptions hubs;
  game::PlayerSettingSaveData settings;
  engine::GameObject* player = nullptr;
  engine::Handle<engine::Transform> body;
  RumbleFeedback* feedback = nullptr;
};

TEST_F(RumbleFeedbackTest, OffByDefaultNothingRumbles) {
  Build();
  HitAndHurt();
  EXPECT_TRUE(pads.pulses.empty());
}

TEST_F(RumbleFeedbackTest, OnAHitAndOnDamageThePadRumblesHarderForTheHeadAndTheHurt) {
  settings.gamepadRumble = true;  // as a saved profile turns it on
  Build();
  HitAndHurt();
  ASSERT_EQ(pads.pulses.size(), 3u);
  EXPECT_LT(pads.pulses[0].high, pads.pulses[1].high) << "a head shot is felt more";
  EXPECT_GT(pads.pulses[2].low, pads.pulses[1].low) << "damage is the heavy motor";
  EXPECT_GT(pads.pulses[2].seconds, pads.pulses[1].seconds);

  // The panel turns it off and on again at once.
  game::SettingMessageHub::OnGamepadRumbleChange.Invoke(false);
  HitAndHurt();
  EXPECT_EQ(pads.pulses.size(), 3u);
  game::SettingMessageHub::OnGamepadRumbleChange.Invoke(true);
  UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(false);
  EXPECT_EQ(pads.pulses.size(), 4u);

  engine::GameObject::Destroy(player);
  // Gives the engine a frame to finish the removal before the same events are raised again.
  engine.Tick();
  HitAndHurt();
  EXPECT_EQ(pads.pulses.size(), 4u) << "a player gone asks for nothing";
}

}  // namespace
