#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

/// A finger's tap on the middle of the first active widget named `name`, through the input
/// system: down on one tick, up on the next.
inline void TapWidget(engine::Engine& engine, engine::InputSystem& input, std::string_view name) {
  const engine::GameObject* object = engine::GameObject::Find(name);
  ASSERT_NE(object, nullptr) << name;
  const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const glm::vec2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  for (engine::PointerPhase phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
    engine::InputEvent event;
    event.kind = engine::InputEvent::Kind::Pointer;
    event.phase = phase;
    event.position = at;
    input.QueueEvent(event);
    engine.Tick();
  }
}

}  // namespace testing_support
