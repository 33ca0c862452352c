#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/scene/handle.h"
#include "game/player/held_weapon.h"
#include "game/player/player_component.h"
#include "game/player/player_types.h"

namespace engine {
class Animator;
}

namespace game {

class ArmsAnimators;

/// Plays the hands' and the gun model's animators from the equipment machine, supplies the
/// machine's waits for the draw, reload, holster and item clips, ends a firing sequence once
/// the last shot's clip has played out, and fills the magazine at the moment of the reload
/// clip where the magazine goes in.
class AnimHandler_Player final : public PlayerComponent {
 public:
  static constexpr float kClipFinished = 0.99f;  // normalized time at which a clip counts done
  static constexpr int kLayer = 0;

  static constexpr int Fire_Hash = engine::AnimatorNameHash("Fire");
  static constexpr int Equip_Hash = engine::AnimatorNameHash("Equip");
  static constexpr int Reload_Hash = engine::AnimatorNameHash("Reload");
  static constexpr int MagDry_Hash = engine::AnimatorNameHash("MagDry");
  static constexpr int Aim_Hash = engine::AnimatorNameHash("Aim");
  static constexpr int Run_Hash = engine::AnimatorNameHash("Run");
  static constexpr int Unequip_Hash = engine::AnimatorNameHash("Unequip");
  static constexpr int UseItem_Hash = engine::AnimatorNameHash("UseItem");
  static constexpr int ItemIdx_Hash = engine::AnimatorNameHash("ItemIdx");

  /// The controller both animators play and the per-gun clip sets; without it the animators
  /// keep whatever they were given.
  std::shared_ptr<const ArmsAnimators> animators;

  void OnEntityStart() override;
  /// The machine's callbacks and its clip-waiting transitions.
  void RegisterFSM();
  /// Animates the player's gun: its shots restart "Fire", both animators take the gun's clip
  /// sets, and the draw starts over.
  void RegisterWeapon();
  void UnregisterWeapon();
  /// The item model's animator (may be null) and the hands' item animation.
  void FetchItemAnimData(engine::Animator* itemAnimator, float itemAnimIdx);

  /// The hands' current state is `stateName` and its normalized time is at least `threshold`.
  bool GetCurAnimClipProcessPassed(std::string_view stateName, float threshold) const;
  /// The hands' normalized time in `stateName`, or 0 in any other state.
  float GetCurAnimClipProcess(std::string_view stateName) const;
  /// Both animators back to the draw, every parameter cleared.
  void ResetAllAnimParam();

  engine::Animator* HandAnim() const;
  engine::Animator* EquipmentAnim() const;
  /// The current reload has filled the magazine.
  bool IsReloaded() const { return isReloaded; }
  float reloadCompleteThres() const;
  float emptyReloadCompleteThres() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  template <typename F>
  void ForBoth(F&& action);
  void SetBoolBoth(int hash, bool value);
  void SetFloatBoth(int hash, float value);
  void PlayBoth(int stateHash);
  bool ClipFinished(int stateHash) const;
  bool CurUnequipIs(UnequipOperationE operation);

  void OnEnterFiring();
  void OnFiringUpdate();
  void OnEnterAim();
  void OnExitAim();
  void OnEnterReload();
  void OnReloadUpdate();
  void OnExitReload();
  void OnEnterRun();
  void OnExitRun();
  void OnEnterUnequip();
  void OnExitUnquip();
  void OnEnterUseItem();
  void OnExitUseItem();

  bool EquipFinished();
  bool ReloadFinished();
  bool UnequipFinishedForSwap();
  bool UnequipFinishedForItem();
  bool UseItemFinished();

  mutable engine::Handle<engine::Animator> handAnim;
  engine::Handle<engine::Animator> equipmentAnim;
  engine::Handle<engine::Animator> itemAnim;
  bool isReloaded = false;
  HeldWeapon m_FiringWeapon;  // the gun whose shots are heard
};

}  // namespace game
