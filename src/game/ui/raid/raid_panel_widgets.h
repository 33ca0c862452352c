#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/rich_text.h"

namespace engine {
class CanvasGroup;
class Image;
class Random;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

// Building blocks the raid's panels share: widgets placed by anchor, and the tweens they play.
// Each tween is bound to the widget it moves, and starting one first stops whatever that widget
// was already playing, so a quick second event never fights the first.
namespace game::raid_panel {

inline constexpr glm::vec4 kCardColour{0.04f, 0.06f, 0.07f, 0.62f};
inline constexpr glm::vec4 kTextColour{1.f, 1.f, 1.f, 0.96f};
inline constexpr glm::vec4 kAccentColour{0.2f, 1.f, 0.867f, 1.f};  // #33FFDD
inline constexpr glm::vec4 kTrackColour{1.f, 1.f, 1.f, 0.18f};

/// A rectangle under `parent`, pinned at `anchor` (fractions of the parent) by `pivot`.
engine::RectTransform* MakeRect(const char* name, engine::Transform& parent,
                                const glm::vec2& anchor, const glm::vec2& pivot,
                                const glm::vec2& position, const glm::vec2& size);
/// A plain or sprite image filling `rect`; it never takes pointers.
engine::Image* AddImage(engine::RectTransform& rect, std::string_view sprite,
                        const glm::vec4& colour);
/// A label over the whole of `rect`, which never takes pointers.
engine::Text* AddText(engine::RectTransform& rect, float fontSize, engine::TextAlignment alignment,
                      const glm::vec4& colour = kTextColour);
/// A horizontal bar filling from the left, drawn but not draggable.
engine::Slider* MakeProgressBar(const char* name, engine::Transform& parent,
                                const glm::vec2& anchor, const glm::vec2& position,
                                const glm::vec2& size, const glm::vec4& fill);

engine::Tween FadeGroup(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds);
engine::Tween MoveAnchored(engine::Handle<engine::RectTransform> rect, const glm::vec2& to,
                           float seconds);
engine::Tween SliderTo(engine::Handle<engine::Slider> slider, float value, float seconds);
/// Writes `text` into the label over `seconds`; with `scramble` the unwritten rest shows
/// random characters drawn from it. Markup stays whole throughout.
engine::Tween RevealText(engine::Handle<engine::Text> label, std::string_view text, float seconds,
                         engine::Random* scramble);
/// Puts a group at `fromAlpha` and its rectangle at `from` now, then fades it to `toAlpha` over
/// `fadeSeconds` while it slides to `to` over `slideSeconds` (circular ease-out).
engine::Sequence SlideFade(engine::Handle<engine::CanvasGroup> group,
                           engine::Handle<engine::RectTransform> rect, float fromAlpha,
                           const glm::vec2& from, float toAlpha, const glm::vec2& to,
                           float fadeSeconds, float slideSeconds);
/// Stops what a widget plays (tweens bound to it with the helpers above).
void StopTweens(const engine::Trackable* widget);

/// A text made from a pattern with "{0}", "{1}" filled by whole numbers, kept in its own
/// buffer so rebuilding it allocates nothing. Too long a result is cut at a whole character.
class FilledText {
 public:
  static constexpr std::size_t kCapacity = 160;  // bytes

  std::string_view Fill(std::string_view pattern, std::initializer_list<int> values);
  std::string_view view() const { return {m_Buffer.data(), m_Length}; }

 private:
  std::array<char, kCapacity> m_Buffer{};
  std::size_t m_Length = 0;
};

}  // namespace game::raid_panel
