/*
 * Drives the UI by queueing input events and ticking the engine after each, so a press and its
 * release fall on separate ticks. TapWidget takes its target from WidgetCentre, while PressKey
 * needs no position.
 */
#include "support/ui_taps.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

glm::vec2 WidgetCentre(std::string_view name) {
  const engine::GameObject* object = engine::GameObject::Find(name);
  const auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr) {
    ADD_FAILURE() << "no widget " << name;
    // ADD_FAILURE does not stop the test, so TapWidget still goes on to tap at (0, 0).
    return glm::vec2(0.f);
  }
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites: (100, 40) and (300, 80) give (200, 60).
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

void TapWidget(engine::InputSystem& input, engine::Engine& engine, std::string_view name) {
  // Measured once, so the release lands where the press did even if the widget moves in between.
  const glm::vec2 at = WidgetCentre(name);
  for (engine::PointerPhase phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.phase = phase;
    event.position = at;
    input.QueueEvent(event);
    engine.Tick();
  }
}

void PressKey(engine::InputSystem& input, engine::Engine& engine, std::string_view name,
              bool gamepad) {
  for (bool down : {true, false}) {
    engine::InputEvent event;
    event.kind = gamepad ? engine::InputEvent::Kind::GamepadButton : engine::InputEvent::Kind::Key;
    event.SetName(name);
    event.down = down;
    input.QueueEvent(event);
    engine.Tick();
  }
}

}  // namespace testing_support
