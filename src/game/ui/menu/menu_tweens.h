#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;
class Trackable;
}  // namespace engine

namespace game {

// Tweens of interface properties shared by the menu's views. Each reads and writes through a
// handle, so a tween of a destroyed widget does nothing. Durations in seconds.

engine::Tween TweenFade(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds);
engine::Tween TweenAnchorPos(engine::Handle<engine::RectTransform> rect, glm::vec2 to,
                             float seconds);
engine::Tween TweenAnchorPosY(engine::Handle<engine::RectTransform> rect, float y, float seconds);
engine::Tween TweenColor(engine::Handle<engine::Graphic> graphic, glm::vec4 to, float seconds);
/// Writes `text` into `label` over `seconds`, from whatever the label shows when it starts.
engine::Tween TweenText(engine::Handle<engine::Text> label, std::string_view text, float seconds);

/// Shows or hides a pop-up: `group` catches input (or stops) at once and fades to opaque (or
/// transparent) over `seconds`, unscaled, bound to `owner`. Without `seconds` it jumps there.
engine::Tween FadePopup(engine::Handle<engine::CanvasGroup> group, bool shown, float seconds,
                        engine::Handle<engine::Trackable> owner);

/// The "Active" and "Inactive" looks of tabs and toggle buttons: `mark` lights up in the accent
/// colour and `labels` turn from muted to accent, or back. Unscaled, bound to `owner`.
engine::Sequence PlaySelectLook(engine::Handle<engine::Trackable> owner,
                                engine::Handle<engine::Image> mark,
                                const std::vector<engine::Handle<engine::Text>>& labels,
                                bool active);

/// Kills `tween` when it still runs (a kept handle of an ended tween is harmless).
inline void KillTween(engine::Tween& tween) {
  if (tween.IsActive() && !tween.IsNested()) tween.Kill();
  tween = engine::Tween();
}

}  // namespace game
