#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"

namespace engine {
class RectTransform;
}

namespace game {

/// Keeps the menu clear of a notch or rounded corners: the rectangle's anchors follow the
/// screen's safe area along its long side (landscape: left and right; portrait: bottom and top)
/// and span the short side whole. It follows the safe area when the window changes.
class SafeAreaAdapter final : public engine::Component {
 public:
  /// The anchors for a screen of `screen` pixels whose safe area runs `safeMin`..`safeMax`.
  static void SafeAnchors(glm::vec2 screen, glm::vec2 safeMin, glm::vec2 safeMax,
                          glm::vec2& anchorMin, glm::vec2& anchorMax);

 protected:
  void Awake() override { Apply(); }
  void LateUpdate() override;

 private:
  void Apply();

  std::uint32_t m_ScreenVersion = 0;
};

}  // namespace game
