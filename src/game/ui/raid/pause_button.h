#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Transform;
}

namespace game {

/// The pause button in the raid's top-left corner. It only asks for the pause, the moment the
/// finger lands; the mission decides whether the game may pause.
class PauseButton final : public engine::Component, public engine::IPointerDownHandler {
 public:
  // Reference units from the safe area's top-left corner: clear of the fire button below it.
  static constexpr glm::vec2 kCenter{70.f, -70.f};
  static constexpr float kDiameter = 90.f;

  /// Builds the button under `parent` (a rectangle covering the safe area).
  static PauseButton* Build(engine::Transform& parent);

  void PauseButtonDown();
  void OnPointerDown(engine::PointerEventData& eventData) override;
};

}  // namespace game
