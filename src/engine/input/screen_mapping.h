#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

/// How window pixels map onto the interface's reference space. Screen canvases are
/// `canvasSize` reference units large (1920 x 1080 scaled to the window's aspect by matching
/// width and height equally in log space), origin bottom-left. One process-wide instance: the
/// window host sets the pixel size and safe area; headless it stays at the reference size.
struct ScreenMapping {
  static constexpr glm::vec2 kReferenceResolution{1920.f, 1080.f};  // reference units
  static constexpr float kMatchWidthOrHeight = 0.5f;                // 0 width, 1 height

  glm::vec2 pixelSize = kReferenceResolution;  // window pixels
  glm::vec2 safeAreaMin{0.f};                  // pixels, bottom-left origin
  glm::vec2 safeAreaMax = kReferenceResolution;
  /// When set (a replay is running), the canvas keeps exactly the reference size and the window
  /// letterboxes it, so scripted points land on the same widgets at any window size.
  bool lockToReference = false;
  std::uint32_t version = 1;  // bumped on every change, so canvases notice

  /// Pixels per reference unit.
  float ScaleFactor() const;
  /// Size of a screen canvas in reference units.
  glm::vec2 CanvasSize() const;
  /// Pixels (bottom-left origin) of the canvas origin; non-zero only when letterboxed.
  glm::vec2 CanvasOffset() const;

  glm::vec2 PixelsToReference(const glm::vec2& pixels) const {
    return (pixels - CanvasOffset()) / ScaleFactor();
  }
  glm::vec2 ReferenceToPixels(const glm::vec2& reference) const {
    return reference * ScaleFactor() + CanvasOffset();
  }

  /// Scale factor of a canvas of `reference` size shown on `screen` pixels, matching width
  /// (`match` 0) or height (1) or between them in log space. Non-positive sizes give 1.
  static float MatchScale(const glm::vec2& screen, const glm::vec2& reference, float match);

  static ScreenMapping& Current();
  /// Sets the window's pixel size; the safe area becomes the whole window. Non-positive sizes
  /// are refused (logged).
  static void SetPixelSize(const glm::vec2& pixels);
  /// Sets the safe area in pixels (bottom-left origin), clamped to the window.
  static void SetSafeArea(const glm::vec2& min, const glm::vec2& max);
  static void SetLockToReference(bool lock);
  /// Back to the headless reference screen.
  static void Reset();
};

}  // namespace engine
