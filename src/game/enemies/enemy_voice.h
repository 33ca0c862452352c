#pragma once

#include <glm/vec3.hpp>

#include "game/entities/enemy_component.h"
#include "game/resources/audio_types.h"

namespace game {

/// The enemy's call as it sets off after someone: a zombie's growl, a mercenary's shout. It
/// tells the player from afar that they have been noticed.
class EnemyVoice final : public EnemyComponent {
 public:
  AudioClipConfig voice;
  glm::vec3 mouthHeight{0.f, 1.55f, 0.f};  // metres above the feet

  void OnEntityStart() override;
  void CallOut();
};

}  // namespace game
