#pragma once

#include "engine/scene/component.h"

namespace engine {

/// An opacity group over a subtree: its alpha multiplies the drawing of everything below, and
/// interactable / blocksRaycasts switch input for the subtree off. Groups nest: the effective
/// values combine every group up to the canvas (or up to a group that ignores its parents).
class CanvasGroup final : public Component {
 public:
  float alpha = 1.f;           // 0..1
  bool interactable = true;    // widgets below react to input
  bool blocksRaycasts = true;  // graphics below can be hit by pointers
  bool ignoreParentGroups = false;

  struct State {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// The combined state for an object: groups on it and its ancestors, enabled ones only.
  static State Effective(const GameObject& object);
};

}  // namespace engine
