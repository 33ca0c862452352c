#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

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
  /// Pixels kept clear at the left, top, right and bottom edge (a notch, rounded corners), kept
  /// through every change of the pixel size.
  glm::vec4 safeAreaInsets{0.f};
  /// The display's density; 0 when it did not say (headless, some drivers).
  float pixelsPerMillimetre = 0.f;
  /// Fingers are how this screen is worked (a touch device is present or a finger was seen).
  bool touchScreen = false;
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

  /// Reference units spanning `millimetres` on this screen; `fallback` when its density is
  /// unknown or a replay holds the canvas to the reference size.
  float MillimetresToReference(float millimetres, float fallback) const;

  static ScreenMapping& Current();
  /// Sets the window's pixel size; the safe area becomes the whole window. Non-positive sizes
  /// are refused (logged).
  static void SetPixelSize(const glm::vec2& pixels);
  /// Sets the safe area in pixels (bottom-left origin), clamped to the window.
  static void SetSafeArea(const glm::vec2& min, const glm::vec2& max);
  /// Keeps `insets` (pixels: left, top, right, bottom) clear from now on; negative or
  /// non-finite ones are refused (logged).
  static void SetSafeAreaInsets(const glm::vec4& insets);
  /// "left,top,right,bottom" in pixels (spaces allowed), each a number >= 0; nullopt for
  /// anything else.
  static std::optional<glm::vec4> ParseInsets(std::string_view text);
  /// The display's density in dots per inch; 0 (or anything not positive) for unknown.
  static void SetDensity(float dotsPerInch);
  static void SetTouchScreen(bool touch);
  static void SetLockToReference(bool lock);
  /// Back to the headless reference screen.
  static void Reset();
};

}  // namespace engine
