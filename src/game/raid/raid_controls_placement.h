#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/rect_transform.h"
#include "game/raid/raid_scene.h"

namespace engine {
class Text;
struct ScreenMapping;
}  // namespace engine

namespace game {

class TouchHandler;

/// Where the touch controls land on one screen. The layout is drawn for a 1920 x 1080 screen;
/// each fixed control keeps to the corner it lies nearest, so thumbs find it where they
/// expect. When the screen is too narrow or too low for that (portrait, very wide windows) the
/// controls shrink towards their corners together, until they keep the layout's margin from
/// every edge and none covers another. Rectangles are in units of the safe area, from its
/// bottom-left corner.
struct RaidControlsPlacement {
  static constexpr float kMinScale = 0.2f;  // smaller controls are no longer worth hitting
  static constexpr float kMaxScale = 1.5f;  // larger would crowd a small phone's view
  static constexpr float kScaleStep = 0.05f;

  struct Stick {
    engine::Rect area;       // where fingers land
    glm::vec2 rest{0.f};     // centre of the resting base
    float maxLength = 0.f;   // interface units, scaled with the controls
    bool isControl = false;  // a visible control, rather than a stretch of screen
    engine::Rect control;    // its rectangle when it is one
  };

  float scale = 1.f;
  std::vector<Stick> sticks;          // one per layout stick, in order
  std::vector<engine::Rect> buttons;  // one per layout button, in order

  /// Every visible control's rectangle: the buttons, fixed stick areas and the bases of
  /// stretched sticks that draw one.
  std::vector<engine::Rect> Controls() const;
  /// True when every control keeps `margin` from the edges of `safeSize` and none overlaps
  /// another (touching is allowed).
  bool Fits(const glm::vec2& safeSize, float margin) const;

  /// The largest scale up to `preferred`, in steps, at which the layout fits; kMinScale when
  /// none does.
  static RaidControlsPlacement Place(const RaidControlsLayout& layout, const glm::vec2& safeSize,
                                     float preferred = 1.f);
  /// The scale at which the controls on `screen` have the physical size they have on the screen
  /// the layout is drawn for; 1 where that cannot be known or does not matter (no touch, no
  /// density, a replay), clamped to kMinScale..kMaxScale.
  static float PhysicalScale(const RaidControlsLayout& layout, const engine::ScreenMapping& screen);
  /// The layout at a given scale.
  static RaidControlsPlacement AtScale(const RaidControlsLayout& layout, const glm::vec2& safeSize,
                                       float scale);
};

/// Keeps the raid's controls placed for the current screen: the object it sits on follows the
/// safe area, and on every change of the screen the controls are laid out anew.
class RaidControlsFitter final : public engine::Component {
 public:
  struct StickWidgets {
    engine::Handle<engine::RectTransform> area, base, knob;
    engine::Handle<TouchHandler> handler;
  };
  struct ButtonWidgets {
    engine::Handle<engine::RectTransform> rect;
    engine::Handle<engine::Text> label;
  };

  static constexpr float kKnobFraction = 0.8f;  // knob diameter per stick radius
  static constexpr float kLabelSize = 26.f;     // interface units, at full scale

  RaidControlsLayout layout;
  std::vector<StickWidgets> sticks;    // one per layout stick
  std::vector<ButtonWidgets> buttons;  // one per layout button

  const RaidControlsPlacement& placement() const { return m_Placement; }
  /// Lays the controls out for the screen as it is now.
  void Refit();

 protected:
  void Awake() override { Refit(); }
  void LateUpdate() override;

 private:
  RaidControlsPlacement m_Placement;
  std::uint32_t m_ScreenVersion = 0;
};

}  // namespace game
