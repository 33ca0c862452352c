#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "game/player/player_component.h"

namespace engine {
class Transform;
}

namespace game {

class IWeaponEquipment;
class WeaponDataSO;
class WeaponInstance;

/// Turns every shot of the gun in hand into an instant ray from the view's centre: the shot
/// deviates by the current inaccuracy (into the spray pattern's quadrant while aiming), a hit
/// box takes the player's damage through the battle manager, world geometry takes a dirt mark
/// and bodies a blood splash from the pools. Each shot widens the spread; it recovers between
/// shots, and the effective spread is published every frame for the crosshair.
class MuzzleHandler_Player final : public PlayerComponent {
 public:
  static constexpr float kShotRange = 100.f;              // metres
  static constexpr float kBloodSurfaceOffset = 0.2f;      // metres out along the hit normal
  static constexpr float kReduceInaccuracyFactor = 0.7f;  // deviation with the perk
  static constexpr float kZeroDiscPointSqr = 1e-10f;      // a disc draw this short has no side
  static constexpr float kZeroPatternLength = 1e-5f;      // degrees

  // Authored multipliers of the inaccuracy.
  float idleInaccuracyFactor = 1.f;  // standing still
  float walkInaccuracyFactor = 2.f;  // any movement but standing or crouching
  float crouchInaccuracyFactor = 0.6f;
  float aimInaccuracyFactor = 0.35f;  // aiming, whatever the movement

  void OnEntityStart() override;
  /// Hears the gun's shots and takes its inaccuracy perk; the gun's effects are looked up in
  /// the pools once, here.
  void RegisterWeapon(WeaponInstance* w);
  void UnregisterWeapon();

  /// One shot: the ray, the damage or the impact mark, and the spread grows.
  void ProjectBullet();
  /// The shot direction for the current inaccuracy, a unit vector.
  glm::vec3 CalculateHitscanDir();
  void IncreaseInaccuracy();
  /// Recovery towards the gun's resting value, then the crosshair's notification.
  void UpdateInaccuracy();

  /// The inaccuracy with the stance or aim factor applied.
  float ActualInaccuracy();
  float CurInaccuracy() const { return curInaccuracy; }
  /// Places the inaccuracy directly (tests, and a spread carried over from elsewhere).
  void SetCurInaccuracy(float value) { curInaccuracy = value; }
  float PerkInaccuracyFactor() const { return perkInaccuracyFactor; }
  const WeaponDataSO* WeaponData() const { return m_WeaponData; }
  /// Draws the shot deviations from the raid's stream instead of the default one.
  void SeedRandom(std::uint64_t raidSeed);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsAiming();
  glm::vec3 AimedOffset(const glm::vec3& right, const glm::vec3& up);

  float curInaccuracy = 0.f;
  engine::Handle<engine::Transform> thisTransform;
  float perkInaccuracyFactor = 1.f;

  // The gun whose shots are heard, and its component's handle: a gun destroyed before the
  // muzzle let go took its event with it, and is not touched again.
  IWeaponEquipment* m_ListenedWeapon = nullptr;
  engine::Handle<engine::Component> m_ListenedWeaponOwner;
  const WeaponDataSO* m_WeaponData = nullptr;
  bool m_Started = false;
  bool m_InaccuracySet = false;  // taken from a gun's resting value at least once
  std::uint32_t m_ShotMask = 0;
  /// One of the gun's impact effects: the name the gun gives it and the pool it comes from.
  struct ImpactPool {
    std::string key;    // as the weapon data names it, for the warning
    std::string guid;   // empty when the gun has no such effect
    bool missingSaid = false;
    void Resolve(const std::string& assetKey);
  };
  ImpactPool m_DirtImpact;
  ImpactPool m_BloodImpact;
  void PlaceImpact(ImpactPool& impact, const glm::vec3& position, const glm::vec3& normal);
  engine::Random m_ShotRng = engine::Random::Derive(engine::Engine::RunSeed(), "Hitscan");
};

}  // namespace game
