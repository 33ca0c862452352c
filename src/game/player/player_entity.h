#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/value.h"
#include "game/entities/entity.h"
#include "game/player/player_types.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class ArmsPhysicsHandler_Player;
class AnimHandler_Player;
class EquipStatesSystem_Player;
class EquipmentHandler_Player;
class IWeaponEquipment;
class MuzzleHandler_Player;
class PlayerCamera;
class PlayerInventoryHandler;
class PlayerMovementStateSystem;
class SFXHandler_Player;
class SightPickHandler_Player;
class WeaponDataSO;
class WeaponInstance;

/// The player's body in a raid: owns the movement and equipment machines, carries the input
/// flags the input component writes, regenerates health a fifth of the bar at a time, and
/// answers the raid's questions about its current states.
class PlayerEntity : public Entity {
 public:
  using MovementFsm = CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu<MovementState>;
  using EquipmentFsm = CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu<HandEquipState>;

  /// Both machines exist from the creation step on.
  MovementFsm& PlayerStateFsm() { return *m_PlayerStateFsm; }
  EquipmentFsm& EquipmentStateFsm() { return *m_EquipmentStateFsm; }

  MovementState CurMovementState() const;
  HandEquipState CurEquipState() const;
  /// True with no gun in hand (or its model gone), else the gun's own answer.
  bool IsCurWeaponMagDry() const;
  /// One fifth of the health bar.
  float HealthGrid() const { return maxHealth / kHealthGrids; }
  /// The top of the fifth in which the current health lies; regeneration stops there.
  float CurRecoverThreshold() const;

  CustomEvent<>& ReloadComplete() { return reloadComplete; }
  CustomEvent<>& OnTriggerButtonUp() { return onTriggerButtonUp; }
  CustomEvent<>& OnTriggerButtonDown() { return onTriggerButtonDown; }
  CustomEvent<>& OnBackPackButtonDown() { return onBackPackButtonDown; }
  const glm::vec2& MoveInput() const { return moveInput; }
  void SetMoveInput(const glm::vec2& v) { moveInput = v; }
  const glm::vec2& LookInput() const { return lookInput; }
  void SetLookInput(const glm::vec2& v) { lookInput = v; }
  /// The part of the look input from the look pad, the fire stick or a gamepad: the part aim
  /// assist may help.
  const glm::vec2& AssistedLookInput() const { return assistedLookInput; }
  void SetAssistedLookInput(const glm::vec2& v) { assistedLookInput = v; }
  const WeaponDataSO* CurWeaponData() const { return curWeaponData; }
  WeaponInstance* CurWeaponIns() const { return curWeaponIns; }
  PlayerMovementStateSystem* MovementSystem() const;
  game::PlayerCamera* PlayerCamera() const;
  MuzzleHandler_Player* MuzzleHandler() const;
  ArmsPhysicsHandler_Player* PhysicHandler() const;
  game::EquipStatesSystem_Player* EquipStatesSystem() const;
  game::EquipmentHandler_Player* EquipmentHandler() const;
  AnimHandler_Player* AnimHandler() const;
  game::PlayerInventoryHandler* PlayerInventoryHandler() const;
  SFXHandler_Player* SfxHandler() const;
  SightPickHandler_Player* SightPickHandler() const;

  /// Drops this frame's presses and releases, so each lasts one machine update. The entity calls
  /// it after its own update; an input lock calls it so a press made before the lock cannot fire
  /// while a screen covers the game.
  void ClearInputPulses();

  /// Fills the typed component references from `entityCompList` (a later entry of a type
  /// replaces an earlier one). Part of assembling the player, before its first frame.
  void RegisterComponent();
  /// Makes `wi` the gun in hand, hears its trigger and backpack refresh, and hands it to the
  /// camera, the muzzle, the hands' machine, the arm animation and the equipment handler, in
  /// that order, so a shot's recoil step runs before its hit-scan and the shot's clip last.
  void RegisterWeapon(const WeaponDataSO* gd, WeaponInstance* wi);
  /// Stops hearing the gun in hand and takes it from the camera, the muzzle, the arm animation
  /// and the equipment handler; the gun stays recorded until the next RegisterWeapon.
  void UnregisterWeapon();

  void InitFSM();
  void UpdateFsm();
  void InitStats() override;
  void UpdateStats();
  /// A hit of the gun in hand's power (with its damage perk); 0 damage with no gun in hand.
  Damage GenDamage(HitBoxTypeE hitboxType) override;
  bool ReceiveDamage(Damage damage) override;
  void ReceiveHealing(float healAmount) override;
  /// Regeneration: never past the top of the current fifth.
  void ReceiveSelfHealing(float amount);
  void UpdateHealthBar();
  void OnRevive();
  HandEquipState SendCurEquipState();
  MovementState SendCurMovementState();

  // Stance, published by the height handler.
  bool OnSwapHeight = false;
  bool IsObstacleAbove = false;
  HeightState PlayerHeightState = HeightState::OnStand;

  bool IsEquipmentFiring = false;
  bool IsRunning = false;

  // Input, written by the input component each frame.
  bool RunButtonPressed = false;
  bool JumpButtonDown = false;
  bool CrouchButtonDown = false;
  bool UnequipStateTrigger = false;
  bool TriggerButtonPressed = false;
  bool TriggerButtonDown = false;
  bool TriggerButtonUp = false;
  bool LastTriggerButtonPressed = false;
  bool AimButtonDown = false;
  bool ReloadButtonDown = false;

  float recoverInterval = 5.f;  // seconds from the last hit to the start of regeneration
  float recoverSpeed = 0.04f;   // fraction of maximum health per second

  engine::Handle<engine::Transform> equipmentRoot;
  engine::Handle<engine::Transform> armsRoot;
  engine::Handle<engine::Animator> handAnimator;
  engine::Handle<engine::Transform> headRoot;
  engine::Handle<engine::Transform> fakeRoot;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static constexpr float kHealthGrids = 5.f;

  void OnDeathChanged(bool dead);
  void UnlistenWeapon();

  std::optional<MovementFsm> m_PlayerStateFsm;
  std::optional<EquipmentFsm> m_EquipmentStateFsm;
  CustomEvent<> reloadComplete;
  Value<bool> isEquipmentDry{false};
  glm::vec2 moveInput{0.f};
  glm::vec2 lookInput{0.f};
  glm::vec2 assistedLookInput{0.f};
  CustomEvent<> onTriggerButtonUp;
  CustomEvent<> onTriggerButtonDown;
  CustomEvent<> onBackPackButtonDown;
  float recoverCounter = 0.f;  // seconds since the last hit, up to recoverInterval
  const WeaponDataSO* curWeaponData = nullptr;
  WeaponInstance* curWeaponIns = nullptr;
  // The gun component whose listeners were added; only compared, never called through, so a
  // gun whose model died can still be unhooked.
  IWeaponEquipment* m_ListenedWeapon = nullptr;
  engine::Handle<PlayerMovementStateSystem> movementSystem;
  engine::Handle<game::PlayerCamera> playerCamera;
  engine::Handle<MuzzleHandler_Player> muzzleHandler;
  engine::Handle<ArmsPhysicsHandler_Player> physicHandler;
  engine::Handle<game::EquipStatesSystem_Player> equipStatesSystem;
  engine::Handle<game::EquipmentHandler_Player> equipmentHandler;
  engine::Handle<AnimHandler_Player> animHandler;
  engine::Handle<game::PlayerInventoryHandler> playerInventoryHandler;
  engine::Handle<SFXHandler_Player> sfxHandler;
  engine::Handle<SightPickHandler_Player> sightPickHandler;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
