#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Button;
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

// Building blocks the backpack screen's pieces share.
namespace game::backpack_widget {

inline constexpr glm::vec4 kPanelColour{0.05f, 0.06f, 0.07f, 1.f};
inline constexpr glm::vec4 kRowColour{0.1f, 0.11f, 0.13f, 1.f};
inline constexpr glm::vec4 kButtonColour{0.2f, 0.22f, 0.25f, 1.f};
inline constexpr glm::vec4 kDropColour{0.55f, 0.16f, 0.14f, 1.f};
inline constexpr glm::vec4 kConfirmColour{0.1f, 0.4f, 0.32f, 1.f};
inline constexpr glm::vec4 kGreyText{0.6f, 0.62f, 0.65f, 1.f};
inline constexpr float kButtonFontSize = 32.f;  // interface units

/// A tappable rounded button under `parent`, pinned at `anchor` by `pivot`, with a centred
/// label; `label` receives the label when asked for.
engine::Button* MakeButton(const char* name, engine::Transform& parent, const glm::vec2& anchor,
                           const glm::vec2& pivot, const glm::vec2& position, const glm::vec2& size,
                           const glm::vec4& colour, std::string_view text,
                           engine::Text** label = nullptr);

/// The pool key of a pooled template named by its catalogue name or GUID; empty when the
/// catalogue does not know it.
std::string PoolGuidOf(const std::string& reference);

/// Shows or hides a group and switches its input with it.
void SetGroupShown(engine::CanvasGroup* group, bool shown);

}  // namespace game::backpack_widget
