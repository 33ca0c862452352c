#include "game/player/ammo_canvas.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/gun_model_builder.h"
#include "game/player/player_entity.h"
#include "game/player/weapon_projectile.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using game::AmmoCanvas;
using game::ItemNameE;
using game::ItemOperationMessageHub;

constexpr ItemNameE kAmmo = ItemNameE::AmmoPack_762X39;

/// A rifle as the raid holds it: built by the gun prefab, taken in hand by the player, its
/// backpack behind the item hubs, which announce every change as the item manager does.
class AmmoDisplayTest : public testing::Test {
 protected:
  AmmoDisplayTest() {
    hubs.Answer(ItemOperationMessageHub::RequestConsumeItem, {this, &AmmoDisplayTest::Consume});
    hubs.Answer(ItemOperationMessageHub::CheckBackPackItemCount, {this, &AmmoDisplayTest::Count});
    definition.id = "AKM";
    definition.fireRate = 600.f;
    definition.magSize = 30;
    definition.burstRound = 1;
    definition.ammoName = kAmmo;
    EXPECT_TRUE(params.Parse("{}", "params"));
  }
  ~AmmoDisplayTest() override {
    if (player != nullptr) player->UnregisterWeapon();
  }

  void Hold(int shots) {
    for (int fired = 0; fired < shots;) {
      if (gun->Trigger().Try()) ++fired;
      engine.Tick();
    }
  }
  void Arm(int backpackAmmo) {
    backpack = backpackAmmo;
    root = engine::GameObject::Create("Gun_AKM");
    gun = game::GunModelBuilder::Build(*root, &definition, "AKM", params.Root()).gun;
    gun->InitWeapon(&definition);
    display = gun->ammoCanvas.Get();
    instance = std::make_unique<game::WeaponInstance>(gun, root, &definition, nullptr);
    player = engine::GameObject::Create("Player")->AddComponent<game::PlayerEntity>();
    player->RegisterWeapon(&definition, instance.get());
  }
  void LayOut() {
    display->curAmmoText.Get()->layout();
    display->maxAmmoText.Get()->layout();
  }
  // What the display shows, as the renderer lays it out.
  std::string Shown() {
    return display->curAmmoText.Get()->layout().PlainText() +
           display->maxAmmoText.Get()->layout().PlainText();
  }

  int Consume(ItemNameE item, int count) {
    EXPECT_EQ(item, kAmmo);
    const int taken = std::min(count, backpack);
    backpack -= taken;
    ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
    return taken;
  }
  int Count(ItemNameE item) { return item == kAmmo ? backpack : 0; }

  engine::Engine engine;
  testing_support::LogCapture log;  // the rifle has no model here, which it says
  game::HubSubscriptions hubs;
  game::WeaponDataSO definition;
  engine::JsonDocument params;
  int backpack = 0;
  engine::GameObject* root = nullptr;
  game::WeaponProjectile* gun = nullptr;
  AmmoCanvas* display = nullptr;
  std::unique_ptr<game::WeaponInstance> instance;
  game::PlayerEntity* player = nullptr;
};

TEST_F(AmmoDisplayTest, ShowsTheMagazineAndTheReserveThroughShotsAndReloads) {
  Arm(100);
  EXPECT_EQ(Shown(), "30/70");
  Hold(3);
  EXPECT_EQ(Shown(), "27/70");  // firing spends the magazine, never the reserve
  gun->OnReloadComplete();
  EXPECT_EQ(Shown(), "31/66");  // a chambered round rides on top of a full magazine
  Hold(31);
  EXPECT_EQ(Shown(), "0/66");
  backpack = 5;
  ItemOperationMessageHub::CallRefreshBackpackUI.Invoke();
  gun->OnReloadComplete();
  EXPECT_EQ(Shown(), "5/0");
}

TEST_F(AmmoDisplayTest, FadesOutWhileAimingAndBackAfter) {
  Arm(100);
  engine::CanvasGroup* group = display->canG.Get();
  ASSERT_NE(group, nullptr);
  gun->OnEnterAim();
  for (int i = 0; i < 6; ++i) engine.Tick();  // 0.1 s: half way
  EXPECT_GT(group->alpha, 0.f);
  EXPECT_LT(group->alpha, 1.f);
  gun->OnExitAim();  // stops the fade out where it was
  for (int i = 0; i < 13; ++i) engine.Tick();
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  gun->OnEnterAim();
  for (int i = 0; i < 13; ++i) engine.Tick();
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

// Each shot and each reload rewrites the display; once warm that costs no allocation, also
// with the texts laid out for drawing after every change.
TEST_F(AmmoDisplayTest, ShotsAndReloadsUpdateTheDisplayWithoutAllocating) {
  Arm(100000);
  const auto magazine = [&] {
    while (gun->CurAmmo() > 0) {
      if (gun->Trigger().Try()) LayOut();
      engine.Tick();
    }
    gun->OnReloadComplete();
    LayOut();
  };
  magazine();
  testing_support::AllocationCounter counter;
  magazine();
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
