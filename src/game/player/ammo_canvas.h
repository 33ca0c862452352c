#pragma once

#include <climits>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The ammunition display on a gun: the magazine count and, after a slash, the reserve in the
/// backpack, on a world-space canvas the player reads off the gun. The gun pushes each count
/// when it changes; an unchanged count is ignored, and a new one is formatted into a fixed
/// buffer, so firing never builds a string.
class AmmoCanvas final : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;

  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::Text> curAmmoText;  // cartridges in the magazine
  engine::Handle<engine::Text> maxAmmoText;  // reserve in the backpack, as "/N"

  /// Builds the display (canvas, opacity group, backing and the two texts) on a new child of
  /// `mount`, centred on it and a few centimetres wide. A canvas places its own object, so the
  /// mount keeps the pose it was given.
  static AmmoCanvas* Build(engine::Transform& mount);

  void RefreshCurAmmo(int curAmmo);
  void RefreshBackpackAmmo(int backpackAmmo);
  /// Stop any running fade and fade to fully shown / hidden.
  void ShowCanvas();
  void HideCanvas();

  /// The alpha a running fade is heading for.
  float TargetAlpha() const { return m_TargetAlpha; }

 private:
  void FadeTo(float alpha);
  void ShowCount(const engine::Handle<engine::Text>& label, std::string_view prefix, int count,
                 int& shown);

  int m_CurAmmo = INT_MIN;       // last shown, so a repeat costs nothing
  int m_BackpackAmmo = INT_MIN;  // last shown
  float m_TargetAlpha = 1.f;
};

}  // namespace game
