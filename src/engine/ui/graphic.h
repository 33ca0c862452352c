#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine {

class RectTransform;

/// Base of everything drawn on a canvas (Image, Text). A graphic with raycastTarget is what
/// pointers hit: the event system finds the top-most one under a pointer and delivers to the
/// handlers at or above its object.
class Graphic : public Component {
 public:
  glm::vec4 color{1.f};  // linear RGBA, 0..1
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// True when `screenPoint` (interface screen units) hits this graphic. The default is its
  /// rectangle.
  virtual bool Raycast(const glm::vec2& screenPoint) const;

 protected:
  void Awake() override;
};

/// Clips what lies below it to its rectangle, for drawing and for pointers (a scroll view's
/// viewport): a point outside it reaches nothing underneath.
class RectMask final : public Component {
 public:
  bool Contains(const glm::vec2& screenPoint) const;
};

}  // namespace engine
