/*
 * Picks the off-screen size by comparing the screen's scale against the base in width and in
 * height.
 */
#include "game/ui/opening/common_util.h"

#include <cmath>

#include "engine/input/screen_mapping.h"

namespace game {

glm::ivec2 CommonUtil::GetScreenRenderTextureWidthHeight() {
  return GetScreenRenderTextureWidthHeight(engine::ScreenMapping::Current().pixelSize);
}

glm::ivec2 CommonUtil::GetScreenRenderTextureWidthHeight(glm::vec2 screen) {
  const glm::ivec2 base(kRenderTextureBase);
  if (!(screen.x > 0.f) || !(screen.y > 0.f)) return base;
  const float widthScale = screen.x / kRenderTextureBase.x;
  const float heightScale = screen.y / kRenderTextureBase.y;
  // Not wider than 16:9: the width stays, the height grows.
  if (widthScale <= heightScale) {
    return {base.x, static_cast<int>(std::ceil(screen.y / widthScale))};
  }
  // A 2560 x 1080 screen has scales 2 and 1.5, so the width becomes 2560 / 1.5 = 1706.7, rounded
  // up to 1707.
  return {static_cast<int>(std::ceil(screen.x / heightScale)), base.y};
}

}  // namespace game
