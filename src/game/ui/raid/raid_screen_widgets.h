#pragma once

#include <functional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/handle.h"

namespace engine {
class CanvasGroup;
class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

// Building blocks of the raid's full-screen canvases (death, pause, the exit question): a canvas
// of their own over the raid, a dimmed backdrop that takes every tap, and labelled buttons.
namespace game::raid_screen {

inline constexpr glm::vec4 kDimColour{0.f, 0.f, 0.f, 0.7f};
inline constexpr glm::vec4 kButtonColour{0.12f, 0.46f, 0.7f, 1.f};
inline constexpr glm::vec4 kLeaveColour{0.68f, 0.18f, 0.15f, 1.f};
inline constexpr glm::vec4 kCardColour{0.06f, 0.07f, 0.08f, 0.97f};
inline constexpr float kCornerRadius = 16.f;           // interface units
inline constexpr glm::vec2 kButtonSize{380.f, 104.f};  // interface units
inline constexpr float kButtonFontSize = 40.f;
inline constexpr float kTitleFontSize = 64.f;

/// A screen canvas named `name` at `sortingOrder`, inactive so it can be filled first.
engine::GameObject* MakeCanvas(const char* name, int sortingOrder);
/// A rounded plate of `colour` filling `rect`; `raycast` lets it take taps.
engine::Image* AddPlate(engine::RectTransform& rect, const glm::vec4& colour, bool raycast = false);
/// Lets the widgets under `group` take taps, or not: an invisible or leaving screen must not
/// catch the taps meant for what lies beneath it.
void SetTouchable(const engine::Handle<engine::CanvasGroup>& group, bool touchable);
/// A rectangle covering `parent`.
engine::RectTransform* Stretch(const char* name, engine::Transform& parent);
/// A backdrop of `colour` over the whole of `parent` that catches every tap, with the opacity
/// group that fades it.
engine::CanvasGroup* MakeBackdrop(engine::Transform& parent, const glm::vec4& colour);
/// A button with a centred label at `position` from the centre of `parent`; `onClick` runs on
/// a tap.
engine::Button* MakeButton(const char* name, engine::Transform& parent, const glm::vec2& position,
                           std::string_view label, const glm::vec4& colour,
                           std::function<void()> onClick, const glm::vec2& size = kButtonSize);

}  // namespace game::raid_screen
