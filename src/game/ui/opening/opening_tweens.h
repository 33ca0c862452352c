#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"

namespace engine {
class Graphic;
class Transform;
}  // namespace engine

namespace game {

// Tweens of the opening screens beside the menu's own (menu_tweens.h). Durations in seconds.

/// The alpha of `graphic`'s colour alone, so a tinted image keeps its hue.
engine::Tween TweenGraphicAlpha(engine::Handle<engine::Graphic> graphic, float alpha,
                                float seconds);
/// A uniform local scale.
engine::Tween TweenScale(engine::Handle<engine::Transform> transform, float scale, float seconds);

}  // namespace game
