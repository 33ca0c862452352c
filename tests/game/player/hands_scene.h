#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/items/weapon_storage.h"
#include "game/player/anim_handler_player.h"
#include "game/player/arms_animators.h"
#include "game/player/player_hands_factory.h"
#include "game/player/weapon_projectile.h"
#include "player_scene.h"

namespace player_test {

/// The shipped pistol's numbers: one shot per 0.2 s burst, 7 rounds, reload thresholds .55/.65.
inline game::WeaponDataSO Pistol() {
  game::WeaponDataSO wd;
  wd.id = "M1911";
  wd.weaponName = game::WeaponNameE::M1911;
  wd.gunAssetReference = "Gun_M1911";
  wd.fireMode = game::FireModeE::Burst;
  wd.fireRate = 450.f;
  wd.magSize = 7;
  wd.burstRound = 1;
  wd.burstInterval = 0.2f;
  wd.ammoName = game::ItemNameE::AmmoPack_45ACP;
  wd.reloadCompleteThreshold = 0.55f;
  wd.emptyReloadCompleteThreshold = 0.65f;
  wd.handAnimOverrider = "HandAnim_M1911";
  wd.equipmentAnimOverrider = "GunAnim_M1911";
  return wd;
}

/// The shipped SMG's numbers: automatic, 800 a minute, 30 rounds of the pistol's ammunition.
inline game::WeaponDataSO Smg() {
  game::WeaponDataSO wd = Pistol();
  wd.id = "MP5";
  wd.weaponName = game::WeaponNameE::MP5;
  wd.gunAssetReference = "Gun_MP5";
  wd.fireMode = game::FireModeE::Auto;
  wd.fireRate = 800.f;
  wd.magSize = 30;
  wd.handAnimOverrider = "HandAnim_MP5";
  wd.equipmentAnimOverrider = "GunAnim_MP5";
  return wd;
}

/// The player as the raid assembles its hands, with the shipped arm animators, a holster that
/// answers the raid's gun requests with greybox gun models, and a backpack of pistol rounds
/// behind the item hubs. Input flags are written by the test, one tick at a time.
class HandsScene : public PlayerScene {
 protected:
  HandsScene() {
    arms = game::ArmsAnimators::Load(EXFIL_SOURCE_DATA_DIR).animators;
    using Hub = game::ItemOperationMessageHub;
    hubs.Answer(Hub::RequestConsumeItem, {this, &HandsScene::Consume});
    hubs.Answer(Hub::CheckBackPackItemCount, {this, &HandsScene::Count});
    hubs.Listen(Hub::InGameWeaponInit, {this, &HandsScene::BuildHolster});
    hubs.Listen(Hub::RequestGearCurWeapon, {this, &HandsScene::GearCurrent});
    hubs.Listen(game::UIMessageHub_Ingame::OnPlayerEnterAim, {this, &HandsScene::EnteredAim});
    hubs.Listen(game::UIMessageHub_Ingame::OnPlayerExitAim, {this, &HandsScene::ExitedAim});
  }

  /// Builds the player with its hands and runs its first frame, in which the holster gears the
  /// slot-1 gun (and builds the slot-2 one when `secondGun`).
  void SpawnArmed(int backpackAmmo = 60, bool secondGun = false) {
    backpack = backpackAmmo;
    record.ChangeWeaponGearStats(game::WeaponNameE::M1911, game::GearingStatsE::Slot1);
    if (secondGun) record.ChangeWeaponGearStats(game::WeaponNameE::MP5, game::GearingStatsE::Slot2);
    player = game::BuildPlayer(ShippedTuning(), {0.f, 0.f, 0.f});
    engine::GameObject* view = engine::GameObject::Create("View", player->headRoot.Get());
    game::BuildPlayerHands(*player, *view->transform(), arms);
    Tick();
  }
  /// Runs until the draw has played out.
  void SpawnReady(int backpackAmmo = 60, bool secondGun = false) {
    SpawnArmed(backpackAmmo, secondGun);
    for (int i = 0; i < 120 && Equip() != game::HandEquipState::Idle; ++i) Tick();
    ASSERT_EQ(Equip(), game::HandEquipState::Idle);
  }

  game::HandEquipState Equip() const { return player->CurEquipState(); }
  game::WeaponProjectile* Gun() const {
    const game::WeaponInstance* held = player->CurWeaponIns();
    return held != nullptr ? dynamic_cast<game::WeaponProjectile*>(held->WeaponComp()) : nullptr;
  }
  game::AnimHandler_Player& Anim() { return *player->AnimHandler(); }

  /// One tick with the trigger held or not, the edges worked out as the input component does.
  void TriggerTick(bool held) {
    player->LastTriggerButtonPressed = player->TriggerButtonPressed;
    player->TriggerButtonDown = held && !player->TriggerButtonPressed;
    player->TriggerButtonUp = !held && player->TriggerButtonPressed;
    player->TriggerButtonPressed = held;
    Tick();
  }
  void HoldTrigger(int frames) {
    for (int i = 0; i < frames; ++i) TriggerTick(true);
  }
  /// A one-tick press of a button field such as `ReloadButtonDown`.
  void Press(bool game::PlayerEntity::*button) {
    player->*button = true;
    Tick();
  }

  engine::GameObject* Model(std::string_view, engine::Transform* parent) {
    engine::GameObject* model = engine::GameObject::Create("GunModel", parent);
    engine::GameObject* grip = engine::GameObject::Create("Pivot", model->transform());
    grip->transform()->SetLocalPosition({0.f, -0.1f, 0.2f});
    auto* gun = model->AddComponent<game::WeaponProjectile>();
    gun->pivotT = grip->transform()->handle();
    gun->weaponAnim = engine::Handle<engine::Animator>::From(model->AddComponent<engine::Animator>());
    models.push_back(model);
    return model;
  }
  void BuildHolster(game::ItemOperationMessageHub::TransformHandle root) {
    holster = std::make_unique<game::WeaponStorage>(
        game::ReferenceAssetInstantiator(this, &HandsScene::Model));
    holster->InGameInit(root.Get(), &record,
                        {{game::WeaponNameE::M1911, &pistol}, {game::WeaponNameE::MP5, &smg}});
  }
  void GearCurrent() {
    if (holster != nullptr) holster->GearUpCurWeapon();
  }
  int Consume(game::ItemNameE, int count) {
    const int taken = std::min(count, backpack);
    backpack -= taken;
    return taken;
  }
  int Count(game::ItemNameE) { return backpack; }
  void EnteredAim() { aimNotices.push_back("enter"); }
  void ExitedAim() { aimNotices.push_back("exit"); }

  game::WeaponDataSO pistol = Pistol();
  game::WeaponDataSO smg = Smg();
  std::shared_ptr<const game::ArmsAnimators> arms;
  game::WeaponStorageSaveData record;
  std::unique_ptr<game::WeaponStorage> holster;
  std::vector<engine::GameObject*> models;
  std::vector<std::string> aimNotices;
  int backpack = 0;
  game::HubSubscriptions hubs;
};

}  // namespace player_test
