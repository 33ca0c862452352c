#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class Engine;
class InputSystem;
}  // namespace engine

namespace testing_support {

/// The middle of the widget named `name` in reference units; fails the test when there is none.
glm::vec2 WidgetCentre(std::string_view name);
/// A press and a release of the widget named `name` through `input`, a tick of `engine` each.
void TapWidget(engine::InputSystem& input, engine::Engine& engine, std::string_view name);
/// A key (or gamepad button) pressed and released, a tick each.
void PressKey(engine::InputSystem& input, engine::Engine& engine, std::string_view name,
              bool gamepad = false);

}  // namespace testing_support
