/*
 * Checks the prompt that tells the player what can be done with the thing in sight. A test raises
 * a sight state through the hub, ticks until the panel has settled, then reads its alpha, its
 * label and whether its button takes input. The confirmation the panel raises comes back to the
 * fixture as a count.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/item_pickable.h"
#include "game/ui/raid/pickable_item_info.h"

namespace {

using game::PickStateE;
using Ui = game::UIMessageHub_Ingame;

class PickableItemInfoTest : public testing::Test {
 protected:
  PickableItemInfoTest() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    panel = game::PickableItemInfo::Build(*canvas->transform());
    pickable = engine::GameObject::Create("Rounds")->AddComponent<game::ItemPickable>();
    pickable->itemType = game::ItemTypeE::Ammo;
    hubs.Listen(Ui::ConfirmPickItem, {this, &PickableItemInfoTest::Confirmed});
    Settle();
  }
  void Settle() {
    // Twenty ticks let the panel's fade reach its end before the alpha is read.
    for (int i = 0; i < 20; ++i) engine.Tick();
  }
  float Alpha() const { return panel->canvasGroup.Get()->alpha; }
  void Confirmed() { ++confirms; }

  engine::Engine engine;
  game::PickableItemInfo* panel = nullptr;
  game::ItemPickable* pickable = nullptr;
  game::HubSubscriptions hubs;
  int confirms = 0;
};

TEST_F(PickableItemInfoTest, ThePanelShowsWhatCanBeDoneAndItsButtonTakesInputOnlyThen) {
  EXPECT_FLOAT_EQ(Alpha(), 0.f) << "nothing in sight at the start";
  struct Case {
    PickStateE state;
    const char* text;
    bool input;
  };
  // The three states that allow an action enable the button. The other four keep the panel fully
  // visible to give the reason, with the button off.
  const Case cases[] = {
      {PickStateE::WeaponAllGreen, "拾取", true},
      {PickStateE::ItemAllGreen, "拾取", true},
      {PickStateE::MissionObjAllGreen, "破解", true},
      {PickStateE::WeaponRepeating, "<color=#FF5858>已有该枪</color>", false},
      {PickStateE::ItemOverWeight, "<color=#FF5858>背包已满</color>", false},
      {PickStateE::MissionObjCracking, "正在破解", false},
      {PickStateE::MissionObjCracked, "<color=#FF5858>已破解</color>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same ammo pickable goes with each state, so the label must follow the state and not the
    // item's type.
    Ui::RefreshSightPickUI.Invoke(c.state, pickable);
    Settle();
    EXPECT_FLOAT_EQ(Alpha(), 1.f);
    EXPECT_EQ(panel->buttonText.Get()->text(), c.text);
    EXPECT_EQ(panel->pickButton.Get()->IsInteractable(), c.input);
  }
  Ui::RefreshSightPickUI.Invoke(PickStateE::SeeNothing, nullptr);
  Settle();
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_FALSE(panel->pickButton.Get()->IsInteractable()) << "a hidden panel takes no taps";

  // Called directly, this confirms even while the panel is hidden: the button's interactable flag
  // is what holds taps back, not this method.
  panel->GoingPick();
  EXPECT_EQ(confirms, 1);
}

}  // namespace
