#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

/// Where the developer overlay goes so that it hides none of the game's own controls. Works
/// in window pixels with the origin at the top-left, as Dear ImGui counts.
struct DevOverlayPlacement {
  static constexpr float kInset = 8.f;  // pixels from the window's edges
  /// Widgets covering more than this share of the window are backdrops, not controls.
  static constexpr float kBackdropShare = 0.25f;

  /// Widgets beyond this many are still avoided but suggest no spots of their own.
  static constexpr std::size_t kMaxWidgets = 64;

  /// The top-left corner of a `size` window on a `screen` that covers none of `occupied`: the
  /// highest such spot, the leftmost among equals, at the edges or flush beside a widget. When
  /// every spot covers something, the one that covers the least area.
  static glm::vec2 Choose(const glm::vec2& screen, const glm::vec2& size,
                          std::span<const Rect> occupied);

  /// Like Choose, but when no spot is free of every widget, the one that covers no control
  /// (`controls`, a part of `widgets`) is taken: a label may hide behind the overlay, a button
  /// must not.
  static glm::vec2 ChooseSparingControls(const glm::vec2& screen, const glm::vec2& size,
                                         std::span<const Rect> widgets,
                                         std::span<const Rect> controls);

  /// Appends the rectangles of every visible widget of the active screen canvases (graphics
  /// with some opacity left, backdrops aside), in window pixels from the top-left. With
  /// `touchableOnly`, only those a pointer can hit.
  static void CollectVisibleWidgets(std::vector<Rect>& out, bool touchableOnly = false);
};

}  // namespace engine
