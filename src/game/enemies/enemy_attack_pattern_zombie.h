#pragma once

#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

#include "game/core/hub_subscriptions.h"
#include "game/entities/enemy_component.h"
#include "game/resources/audio_types.h"

namespace engine {
class Collider;
}

namespace game {

/// A zombie's blow: at each attack hit frame, the first hostile collider in a world-aligned box
/// in front of the head takes the zombie's power, and the blow is heard. A miss is silent.
class EnemyAttackPattern_Zombie final : public EnemyComponent {
 public:
  static constexpr std::size_t kAtkColsCapacity = 5;

  /// Half extents of the blow's box in metres; x is also the reach (the box's centre lies half
  /// of it ahead of the head).
  glm::vec3 atkRange{1.f, 0.9f, 1.f};
  AudioClipConfig atkAudio;  // a landed blow

  /// The head plus half the reach along the zombie's facing.
  glm::vec3 AtkCenter();
  void Attacking();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::array<engine::Collider*, kAtkColsCapacity> atkCols{};
  bool m_ReportedNoBrain = false;
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
