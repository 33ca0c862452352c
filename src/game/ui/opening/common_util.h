#pragma once

#include <glm/vec2.hpp>

namespace game {

/// Small helpers the opening screens share.
struct CommonUtil {
  CommonUtil() = delete;

  static constexpr glm::vec2 kRenderTextureBase{1280.f, 720.f};  // pixels

  /// The size of an off-screen target with the screen's aspect ratio, based on 1280 x 720: the
  /// short side keeps its base length and the long side grows (rounded up). Whole pixels.
  static glm::ivec2 GetScreenRenderTextureWidthHeight();
  /// The same for a screen of `screen` pixels; a screen without area gives the base size.
  static glm::ivec2 GetScreenRenderTextureWidthHeight(glm::vec2 screen);
};

}  // namespace game
