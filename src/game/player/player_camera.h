#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/handle.h"
#include "game/player/aim_assist.h"
#include "game/player/player_component.h"
#include "game/player/view_comfort.h"
#include "game/player/wrap_angle_util.h"

namespace engine {
class Transform;
}

namespace game {

class IWeaponEquipment;
class WeaponDataSO;
class WeaponInstance;

enum class RecoilState : int32_t {
  OnRecoil = 0,   // following shot kicks
  OnRecover = 1,  // gliding back after firing
};

/// Turns the look input into the body's yaw and the view's pitch, after every update, and
/// overlays recoil: shots push a target along the gun's spray pattern, the view follows it, and
/// when firing pauses the view may glide back to where the spray began. Recoil stays apart from
/// the player's own angles until it is collapsed into them. Pitch is positive looking down.
class PlayerCamera final : public PlayerComponent {
 public:
  static constexpr float kRecoilSmoothSeconds = 0.05f;
  static constexpr float kReduceRecoilFactor = 0.7f;
  static constexpr float kRecoverDoneSqr = 0.01f;  // squared degrees

  engine::Handle<engine::Transform> playerRoot;  // body, turned about the vertical (yaw)
  engine::Handle<engine::Transform> lookRoot;    // view, turned about its horizontal (pitch)
  float verticalSensitivity = 5.f;
  float horizontalSensitivity = 5.f;
  float upperLookAngleThreshold = 80.f;  // degrees above the horizon
  float downLookAngleThreshold = 70.f;   // degrees below it

  void OnEntityStart() override;
  /// Helps the look pad and the gamepad stay on an enemy; off until the setting turns it on.
  AimAssist& AimAssistance() { return m_AimAssist; }
  /// The field of view the camera shows and the share of each shot's kick the view takes, as
  /// the player's settings ask.
  ViewComfort& Comfort() { return m_Comfort; }

  void RegisterWeapon(WeaponInstance* w);
  void UnRegisterWeapon();
  void OnFiring();
  void CheckForRecoverRecoil();
  void CollapseRecoil();
  /// This frame's look deltas: (pitch, yaw) in degrees.
  glm::vec2 FetchInput();
  void RecoilUpdate();
  void RotateView();

  /// The current gun's pattern point at the next shot's index, wrapping at the pattern's end;
  /// (0, 0) for an empty pattern or with no gun.
  glm::vec2 CurRecoilPattern() const;
  float RecoverSpeed() const;

  float LookRotEulerX_Input() const { return lookRotEulerX_Input; }
  float PlayerRotEulerY_Input() const { return playerRotEulerY_Input; }
  float LookRotEulerX_Recoil() const { return lookRotEulerX_Recoil; }
  float LookRotEulerX_Sum() const { return lookRotEulerX_Sum; }
  float PlayerRotEulerY_Sum() const { return playerRotEulerY_Sum; }
  /// Sets the player's own angles, as a spawn or a test places the view.
  void SetInputAngles(float pitch, float yaw);
  /// Places a recoil offset directly (tests, and a recoil carried over a weapon swap).
  void SetRecoilOffset(const glm::vec2& offset) {
    curRecoilOffset = offset;
    lookRotEulerX_Recoil = offset.y;
    playerRotEulerY_Recoil = offset.x;
  }
  RecoilState CurRecoilState() const { return curRecoilState; }
  const glm::vec2& CurRecoilTarget() const { return curRecoilTarget; }
  const glm::vec2& CurRecoilOffset() const { return curRecoilOffset; }
  const glm::vec2& CurRecoverTarget() const { return curRecoverTarget; }
  float CurRecoverTime() const { return curRecoverTime; }
  int CurAutoFireCount() const { return curAutoFireCount; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static constexpr const char* kResetAutoCountCall = "ResetAutoCount";

  glm::vec2 PatternPoint(int index) const;
  /// This tick's look deltas with the assist applied to the part it may help.
  glm::vec2 AssistedDelta(const glm::vec2& delta);
  void ApplyFieldOfView();

  float lookRotEulerX_Input = 0.f;
  float playerRotEulerY_Input = 0.f;
  float lookRotEulerX_Recoil = 0.f;
  float playerRotEulerY_Recoil = 0.f;
  float lookRotEulerX_Sum = 0.f;
  float playerRotEulerY_Sum = 0.f;
  glm::vec2 inputDifference{0.f};
  RecoilState curRecoilState = RecoilState::OnRecoil;
  glm::vec2 curRecoilTarget{0.f};
  glm::vec2 curRecoilOffset{0.f};
  glm::vec2 lastRecoilOffset{0.f};
  glm::vec2 baseInputRot{0.f};
  int curAutoFireCount = 0;
  glm::vec2 recoilRef{0.f};
  glm::vec2 recoverRef{0.f};
  float curRecoverTime = 0.f;  // seconds
  glm::vec2 curRecoverTarget{0.f};
  float resetAutoCountSeconds = 0.f;
  float perkRecoilFactor = 1.f;
  // The gun whose events are heard, and its component's handle: a gun destroyed before the
  // camera let go took its events with it, and is not touched again.
  IWeaponEquipment* m_ListenedWeapon = nullptr;
  engine::Handle<engine::Component> m_ListenedWeaponOwner;
  const WeaponDataSO* m_WeaponData = nullptr;
  AimAssist m_AimAssist;
  ViewComfort m_Comfort;
  std::uint32_t m_SightBlockers = 0;
};

}  // namespace game
