#pragma once

#include <glm/vec4.hpp>

#include "game/raid/raid_controls_layout.h"

namespace engine {
class Transform;
}

namespace game {

/// How the touch controls are drawn, before a control's own opacity; the layout editor draws
/// its stand-ins alike so the player sees what the raid will show.
struct RaidControlColours {
  static constexpr glm::vec4 kBase{1.f, 1.f, 1.f, 0.3f};
  static constexpr glm::vec4 kKnob{1.f, 1.f, 1.f, 0.45f};
  static constexpr glm::vec4 kFireKnob{1.f, 0.35f, 0.3f, 0.5f};
  static constexpr glm::vec4 kButton{0.1f, 0.12f, 0.14f, 0.45f};
  static constexpr glm::vec4 kFireButton{0.75f, 0.2f, 0.18f, 0.5f};
  static constexpr glm::vec4 kLabel{1.f, 1.f, 1.f, 0.9f};

  static constexpr glm::vec4 Knob(StickType type) {
    return type == StickType::Fire ? kFireKnob : kKnob;
  }
  static constexpr glm::vec4 Button(ButtonType type) {
    return type == ButtonType::Fire ? kFireButton : kButton;
  }
};

/// The touch controls of `layout` under `canvas`, inside the safe area, laid out by the controls
/// fitter for the screen they are shown on (build them while the canvas is inactive).
void BuildRaidControls(engine::Transform& canvas, const RaidControlsLayout& layout);

}  // namespace game
