#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/entities/enemy_component.h"
#include "game/resources/audio_types.h"

namespace engine {
class Transform;
}

namespace game {

class EnemyBrain;

/// A mercenary's shot: at each attack hit frame with a target, a flash at the muzzle, a
/// hit-scan ray toward the target's chest that deviates by the inaccuracy, damage to the hit box
/// it meets first (walls stop it), and the shot's sound whatever it met.
class EnemyAttackPattern_Mercen final : public EnemyComponent {
 public:
  static constexpr float kAimHeight = 1.5f;           // metres above the target's root
  static constexpr float kZeroDiscPointSqr = 1e-10f;  // a disc draw this short has no side

  float fireRange = 40.f;  // metres
  /// About the metres a shot misses the aim point by at the target, whatever its distance;
  /// effective from 0 to 1.
  float inaccuracy = 0.6f;
  engine::Handle<engine::Transform> muzzlePos;  // where the ray starts
  std::string muzzleFx;                         // pool GUID of the flash; empty shows none
  AudioClipConfig atkAudio;                     // every shot fired

  void Firing();
  /// From the muzzle toward the target's aim point, turned off it by a random fraction of the
  /// inaccuracy; not normalised. Needs a target.
  glm::vec3 CalculateHitscanDir();
  /// Draws the spread from the raid's stream instead of the default one.
  void SeedRandom(std::uint64_t raidSeed);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  EnemyBrain* Brain();
  glm::vec3 MuzzlePosition();
  void ShowFlash(const glm::vec3& at, const glm::vec3& direction);

  engine::Random m_SpreadRng = engine::Random::Derive(engine::Engine::RunSeed(), "EnemyShot");
  std::uint32_t m_ObstacleMask = 0;
  bool m_ReportedNoBrain = false;
  bool m_ReportedNoFlash = false;
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
