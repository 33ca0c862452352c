#include "game/player/player_entity.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_instance.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/muzzle_handler_player.h"
#include "game/player/player_camera.h"
#include "game/player/player_movement_state_system.h"

namespace game {

void PlayerEntity::Awake() {
  InitFSM();
  InitStats();
  m_Subscriptions.Listen(IngameMessageHub::CallPlayerRevive, {this, &PlayerEntity::OnRevive});
  m_Subscriptions.Answer(IngameMessageHub::GetCurEquipState,
                         {this, &PlayerEntity::SendCurEquipState});
  m_Subscriptions.Answer(IngameMessageHub::GetCurMovementState,
                         {this, &PlayerEntity::SendCurMovementState});
}

void PlayerEntity::OnDestroy() {
  m_Subscriptions.Clear();
}

void PlayerEntity::Update() {
  UpdateFsm();
  UpdateStats();
  ClearInputPulses();
}

void PlayerEntity::InitFSM() {
  m_PlayerStateFsm = MovementFsm::FromEnum();
  m_PlayerStateFsm->SetDefaultState(MovementState::Idle);
  m_EquipmentStateFsm = EquipmentFsm::FromEnum();
  m_EquipmentStateFsm->SetDefaultState(HandEquipState::Equip);
}

void PlayerEntity::UpdateFsm() {
  m_PlayerStateFsm->UpdateFSM();
  m_EquipmentStateFsm->UpdateFSM();
}

MovementState PlayerEntity::CurMovementState() const {
  return m_PlayerStateFsm->CurActiveState()->CurStateSymbol();
}

HandEquipState PlayerEntity::CurEquipState() const {
  return m_EquipmentStateFsm->CurActiveState()->CurStateSymbol();
}

MovementState PlayerEntity::SendCurMovementState() {
  return CurMovementState();
}
HandEquipState PlayerEntity::SendCurEquipState() {
  return CurEquipState();
}

bool PlayerEntity::IsCurWeaponMagDry() const {
  const IWeaponEquipment* weapon = curWeaponIns != nullptr ? curWeaponIns->WeaponComp() : nullptr;
  return weapon == nullptr || weapon->IsMagDry();
}

float PlayerEntity::CurRecoverThreshold() const {
  const float grid = HealthGrid();
  if (!(grid > 0.f)) return 0.f;
  const float health = Health().Val();
  return grid * std::ceil(health / grid);
}

PlayerMovementStateSystem* PlayerEntity::MovementSystem() const {
  return movementSystem.Get();
}

PlayerCamera* PlayerEntity::PlayerCamera() const {
  return playerCamera.Get();
}

MuzzleHandler_Player* PlayerEntity::MuzzleHandler() const {
  return muzzleHandler.Get();
}

ArmsPhysicsHandler_Player* PlayerEntity::PhysicHandler() const {
  return physicHandler.Get();
}

void PlayerEntity::ClearInputPulses() {
  JumpButtonDown = false;
  CrouchButtonDown = false;
  ReloadButtonDown = false;
  AimButtonDown = false;
  TriggerButtonDown = false;
  TriggerButtonUp = false;
}

void PlayerEntity::RegisterComponent() {
  for (const auto& entry : entityCompList) {
    EntityComponent* component = entry.Get();
    if (auto* movement = dynamic_cast<PlayerMovementStateSystem*>(component)) {
      movementSystem = engine::Handle<PlayerMovementStateSystem>::From(movement);
    } else if (auto* camera = dynamic_cast<game::PlayerCamera*>(component)) {
      playerCamera = engine::Handle<game::PlayerCamera>::From(camera);
    } else if (auto* muzzle = dynamic_cast<MuzzleHandler_Player*>(component)) {
      muzzleHandler = engine::Handle<MuzzleHandler_Player>::From(muzzle);
    } else if (auto* arms = dynamic_cast<ArmsPhysicsHandler_Player*>(component)) {
      physicHandler = engine::Handle<ArmsPhysicsHandler_Player>::From(arms);
    }
  }
}

void PlayerEntity::RegisterWeapon(const WeaponDataSO* gd, WeaponInstance* wi) {
  curWeaponData = gd;
  curWeaponIns = wi;
  UnlistenWeapon();
  IWeaponEquipment* weapon = wi != nullptr ? wi->WeaponComp() : nullptr;
  if (weapon == nullptr) return;
  m_ListenedWeapon = weapon;
  onTriggerButtonDown.AddListener({weapon, &IWeaponEquipment::OnTriggerReleased});
  ItemOperationMessageHub::CallRefreshBackpackUI.AddListener(
      {weapon, &IWeaponEquipment::RefreshBackpackInfo});
  // The order of these is the order of each shot's steps after the gun's own.
  if (game::PlayerCamera* camera = playerCamera.Get()) camera->RegisterWeapon(wi);
  if (MuzzleHandler_Player* muzzle = muzzleHandler.Get()) muzzle->RegisterWeapon(wi);
}

void PlayerEntity::UnregisterWeapon() {
  UnlistenWeapon();
  if (game::PlayerCamera* camera = playerCamera.Get()) camera->UnRegisterWeapon();
  if (MuzzleHandler_Player* muzzle = muzzleHandler.Get()) muzzle->UnregisterWeapon();
}

void PlayerEntity::UnlistenWeapon() {
  if (m_ListenedWeapon == nullptr) return;
  onTriggerButtonDown.RemoveListener({m_ListenedWeapon, &IWeaponEquipment::OnTriggerReleased});
  ItemOperationMessageHub::CallRefreshBackpackUI.RemoveListener(
      {m_ListenedWeapon, &IWeaponEquipment::RefreshBackpackInfo});
  m_ListenedWeapon = nullptr;
}

void PlayerEntity::InitStats() {
  Entity::InitStats();
  recoverCounter = 0.f;
  UpdateHealthBar();
  Death().AddChangeListener(Value<bool>::ChangeListener(this, &PlayerEntity::OnDeathChanged));
}

void PlayerEntity::OnDeathChanged(bool dead) {
  if (dead) IngameMessageHub::OnPlayerDie.Invoke();
}

void PlayerEntity::UpdateStats() {
  if (IsDead()) return;
  const float dt = engine::Time::deltaTime();
  if (recoverCounter < recoverInterval) {
    recoverCounter = std::min(recoverCounter + dt, recoverInterval);
    return;
  }
  const float health = Health().Val();
  if (health < maxHealth && health < CurRecoverThreshold()) {
    ReceiveSelfHealing(dt * recoverSpeed * maxHealth);
  }
}

void PlayerEntity::ReceiveSelfHealing(float amount) {
  const float threshold = CurRecoverThreshold();
  Health().Set(std::min(threshold, Health().Val() + amount));
  UpdateHealthBar();
}

bool PlayerEntity::ReceiveDamage(Damage damage) {
  const bool dead = Entity::ReceiveDamage(damage);
  recoverCounter = 0.f;
  UpdateHealthBar();
  const engine::Transform* source = damage.HitSource().Get();
  // A source that died before its hit resolved still hurts; the marker then points at the
  // player itself.
  const glm::vec3 from = source != nullptr ? source->position() : transform()->position();
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(transform()->handle(), from);
  PlayHurtSound();
  return dead;
}

void PlayerEntity::ReceiveHealing(float healAmount) {
  Entity::ReceiveHealing(healAmount);
  UpdateHealthBar();
}

void PlayerEntity::UpdateHealthBar() {
  UIMessageHub_Ingame::OnPlayerHealthChange.Invoke(Health().Val(), maxHealth);
}

void PlayerEntity::OnRevive() {
  Health().Set(maxHealth);
  Death().Set(false);
  UpdateHealthBar();
}

Damage PlayerEntity::GenDamage(HitBoxTypeE hitboxType) {
  const float gunPower = curWeaponIns != nullptr && curWeaponIns->WeaponData() != nullptr
                             ? curWeaponIns->Power()
                             : 0.f;
  return Damage(gunPower, hitboxType, transform()->handle());
}

}  // namespace game
