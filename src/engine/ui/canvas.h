#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class CanvasRenderMode : std::uint8_t { ScreenSpace, WorldSpace };

/// The root of a tree of widgets. A screen canvas covers the screen in reference units
/// (ScreenMapping: 1920 x 1080 matched to the window's aspect), origin bottom-left; it keeps
/// its RectTransform sized to the screen and follows window changes. A world canvas is a
/// rectangle placed in the 3-D world (gun ammunition displays), in its own units scaled by its
/// Transform: it is drawn in the 3-D pass, hidden by what stands in front of it, and pointers
/// reach it through the main camera, below every screen canvas. Canvases draw and receive
/// pointers in sortingOrder (higher on top), ties in creation order (later on top).
class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode() const { return m_RenderMode; }
  void SetRenderMode(CanvasRenderMode mode);
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order);

  /// Pixels per canvas unit for a screen canvas.
  float scaleFactor() const;
  /// The safe area (notches, rounded corners) in this canvas's units.
  Rect SafeAreaRect() const;

  /// Active, enabled canvases in drawing order (bottom first). The list is kept sorted as
  /// canvases come and go; reading it does not allocate.
  static const std::vector<Canvas*>& ActiveCanvases();
  /// The nearest Canvas at or above `component`'s object, or nullptr.
  static Canvas* Of(const Component& component);

  /// Re-reads the screen size when it changed; the event system calls it before raycasts and
  /// the canvas itself after each frame's updates.
  void SyncToScreen();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { SyncToScreen(); }

 private:
  static void Sort();

  CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpace;
  int m_SortingOrder = 0;
  std::uint64_t m_Order = 0;  // registration serial, breaks sorting ties
  std::uint32_t m_ScreenVersion = 0;
};

/// Safe-area fitter: keeps its rectangle on the canvas's safe area (the notch-free part of the
/// screen); put interface that must stay reachable under it.
class SafeArea final : public Component {
 protected:
  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  std::uint32_t m_ScreenVersion = 0;
};

}  // namespace engine
