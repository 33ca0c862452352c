/*
 * Runs the player's body in a raid: each update advances the movement and equipment machines, then
 * regeneration, then drops the input pulses. RegisterComponent fills the component handles through
 * which RegisterWeapon passes on a gun and ReceiveDamage plays the hurt sound, so it has to come
 * before them. Health changes made here are sent to the interface through a message hub, and
 * death, revival and state queries travel through hubs too. The gun being listened to is tracked
 * apart from the gun in hand, so its listeners can be removed after the latter has changed.
 */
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
#include "game/player/anim_handler_player.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/equip_states_system_player.h"
#include "game/player/equipment_handler_player.h"
#include "game/player/muzzle_handler_player.h"
#include "game/player/player_camera.h"
#include "game/player/player_inventory_handler.h"
#include "game/player/player_movement_state_system.h"
#include "game/player/sfx_handler_player.h"
#include "game/player/sight_pick_handler_player.h"

namespace game {
namespace {

// Points `reference` at `component` when it is of the reference's type.
template <class T>
bool FillReference(EntityComponent* component, engine::Handle<T>& reference) {
  // The result lets RegisterComponent stop at the first type that fits; a null component casts to
  // null and matches nothing.
  auto* typed = dynamic_cast<T*>(component);
  if (typed != nullptr) reference = engine::Handle<T>::From(typed);
  return typed != nullptr;
}

}  // namespace

void PlayerEntity::Awake() {
  // The machines are built before the hub answers are registered, because both answers dereference
  // them.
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
  // The gun goes with the raid, but the backpack refresh is a static hub that outlives both.
  UnlistenWeapon();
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
  // Movement advances first, so an equipment state that asks for the movement state gets this
  // frame's.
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
  // No gun counts as dry, which lets the camera's recoil recovery start even with the trigger
  // held.
  return weapon == nullptr || weapon->IsMagDry();
}

float PlayerEntity::CurRecoverThreshold() const {
  const float grid = HealthGrid();
  // Written as a negation so that a NaN grid is refused along with zero and negative ones, before
  // the division.
  if (!(grid > 0.f)) return 0.f;
  const float health = Health().Val();
  // With a maximum of 100 the grid is 20, so health 47 gives 20 * ceil(2.35) = 60. Health of
  // exactly 40 gives 40, so a player on a boundary does not regenerate.
  return grid * std::ceil(health / grid);
}

// Like the getters below, this gives null until RegisterComponent has found such a component, and
// again once that component is destroyed.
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

EquipStatesSystem_Player* PlayerEntity::EquipStatesSystem() const {
  return equipStatesSystem.Get();
}

EquipmentHandler_Player* PlayerEntity::EquipmentHandler() const {
  return equipmentHandler.Get();
}

AnimHandler_Player* PlayerEntity::AnimHandler() const {
  return animHandler.Get();
}

PlayerInventoryHandler* PlayerEntity::PlayerInventoryHandler() const {
  return playerInventoryHandler.Get();
}

SFXHandler_Player* PlayerEntity::SfxHandler() const {
  return sfxHandler.Get();
}

SightPickHandler_Player* PlayerEntity::SightPickHandler() const {
  return sightPickHandler.Get();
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
    FillReference(component, movementSystem) || FillReference(component, playerCamera) ||
        FillReference(component, muzzleHandler) || FillReference(component, equipStatesSystem) ||
        FillReference(component, equipmentHandler) || FillReference(component, animHandler) ||
        FillReference(component, playerInventoryHandler) ||
        FillReference(component, physicHandler) || FillReference(component, sfxHandler) ||
        FillReference(component, sightPickHandler);
  }
}

void PlayerEntity::RegisterWeapon(const WeaponDataSO* gd, WeaponInstance* wi) {
  curWeaponData = gd;
  curWeaponIns = wi;
  // The old gun's listeners go before the new one's are added, so this entity hears one gun at a
  // time.
  UnlistenWeapon();
  IWeaponEquipment* weapon = wi != nullptr ? wi->WeaponComp() : nullptr;
  // Without a gun component the new data and instance stay recorded, but no listener is added and
  // no handler is called.
  if (weapon == nullptr) return;
  m_ListenedWeapon = weapon;
  onTriggerButtonDown.AddListener({weapon, &IWeaponEquipment::OnTriggerReleased});
  ItemOperationMessageHub::CallRefreshBackpackUI.AddListener(
      {weapon, &IWeaponEquipment::RefreshBackpackInfo});
  // The order of these is the order of each shot's steps after the gun's own.
  if (game::PlayerCamera* camera = playerCamera.Get()) camera->RegisterWeapon(wi);
  if (MuzzleHandler_Player* muzzle = muzzleHandler.Get()) muzzle->RegisterWeapon(wi);
  if (game::EquipStatesSystem_Player* states = equipStatesSystem.Get()) states->RegisterWeapon();
  if (AnimHandler_Player* anim = animHandler.Get()) anim->RegisterWeapon();
  if (game::EquipmentHandler_Player* equipment = equipmentHandler.Get())
    equipment->RegisterWeapon();
}

void PlayerEntity::UnregisterWeapon() {
  UnlistenWeapon();
  if (game::PlayerCamera* camera = playerCamera.Get()) camera->UnRegisterWeapon();
  if (MuzzleHandler_Player* muzzle = muzzleHandler.Get()) muzzle->UnregisterWeapon();
  if (AnimHandler_Player* anim = animHandler.Get()) anim->UnregisterWeapon();
  if (game::EquipmentHandler_Player* equipment = equipmentHandler.Get())
    equipment->UnregisterWeapon();
}

void PlayerEntity::UnlistenWeapon() {
  // The pointer is cleared at the end, so a second call does nothing and OnDestroy may follow
  // UnregisterWeapon.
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
  // Only the turn to dead is announced; the false set by OnRevive passes silently.
  if (dead) IngameMessageHub::OnPlayerDie.Invoke();
}

void PlayerEntity::UpdateStats() {
  if (IsDead()) return;
  const float dt = engine::Time::deltaTime();
  if (recoverCounter < recoverInterval) {
    // The update that reaches the interval still returns, so healing begins on the next one.
    recoverCounter = std::min(recoverCounter + dt, recoverInterval);
    return;
  }
  const float health = Health().Val();
  if (health < maxHealth && health < CurRecoverThreshold()) {
    // At the default speed of 0.04 and a maximum of 100 this heals 4 points a second, so 47
    // reaches its cap of 60 in 3.25 s.
    ReceiveSelfHealing(dt * recoverSpeed * maxHealth);
  }
}

void PlayerEntity::ReceiveSelfHealing(float amount) {
  // The cap is read before health is raised; computed afterwards it could be the next fifth's, and
  // healing would run on past the boundary.
  const float threshold = CurRecoverThreshold();
  Health().Set(std::min(threshold, Health().Val() + amount));
  UpdateHealthBar();
}

bool PlayerEntity::ReceiveDamage(Damage damage) {
  const bool dead = Entity::ReceiveDamage(damage);
  // The wait restarts on each hit, whatever damage the base class made of it, and the hurt marker
  // and sound follow even a fatal one.
  recoverCounter = 0.f;
  UpdateHealthBar();
  const engine::Transform* source = damage.HitSource().Get();
  // A source that died before its hit resolved still hurts; the marker then points at the
  // player itself.
  const glm::vec3 from = source != nullptr ? source->position() : transform()->position();
  UIMessageHub_Ingame::OnPlayerHurt.Invoke(transform()->handle(), from);
  if (SFXHandler_Player* sfx = sfxHandler.Get()) sfx->PlayHurtSfx();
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
  // Health is filled before the death flag drops, so a listener to that flag finds full health.
  Health().Set(maxHealth);
  Death().Set(false);
  UpdateHealthBar();
}

Damage PlayerEntity::GenDamage(HitBoxTypeE hitboxType) {
  // Power is read only from an instance that has its data; otherwise the hit carries 0 but still
  // names the player as its source.
  const float gunPower = curWeaponIns != nullptr && curWeaponIns->WeaponData() != nullptr
                             ? curWeaponIns->Power()
                             : 0.f;
  return Damage(gunPower, hitboxType, transform()->handle());
}

}  // namespace game
