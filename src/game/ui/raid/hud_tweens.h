#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

/// Fades an image's alpha (its colour kept) to `alpha` over `seconds`, bound to the image so
/// killing the image's tweens stops it.
engine::Tween FadeImage(engine::Handle<engine::Image> image, float alpha, float seconds);
/// Fades an opacity group to `alpha` over `seconds`, bound to the group.
engine::Tween FadeGroup(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds);

}  // namespace game
