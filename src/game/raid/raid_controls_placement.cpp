/*
 * Works out where the touch controls go on a given safe area and moves the widgets there.
 * RaidControlsFitter::Refit asks PhysicalScale for a preferred scale and passes it to Place, which
 * tries AtScale at shrinking scales until Fits accepts one. The resulting rectangles are then
 * written to the widgets by index, so the widget lists must follow the layout's order. LateUpdate
 * repeats this when the screen version changes.
 */
#include "game/raid/raid_controls_placement.h"

#include <algorithm>

#include "engine/input/screen_mapping.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/player/touch_handler.h"

namespace game {
namespace {

constexpr glm::vec2 kReference = engine::ScreenMapping::kReferenceResolution;
constexpr float kTolerance = 0.01f;  // interface units: rounding, not a real overlap

// A control drawn at `centre` with `size` on the reference screen, placed on `safe`: it keeps
// to its nearest corner, and its distance past the margin shrinks with the controls.
engine::Rect FromCorner(const glm::vec2& centre, const glm::vec2& size, const glm::vec2& safe,
                        float margin, float scale) {
  engine::Rect out;
  const glm::vec2 scaled = size * scale;
  for (int axis = 0; axis < 2; ++axis) {
    // Each axis picks its side separately. A centre exactly on the middle line, such as x = 960,
    // counts as left or bottom.
    const bool far = centre[axis] > kReference[axis] * 0.5f;
    const float gap = far ? kReference[axis] - (centre[axis] + size[axis] * 0.5f)
                          : centre[axis] - size[axis] * 0.5f;
    // Only the distance beyond the margin shrinks. With margin 40, scale 0.5 and a safe width of
    // 1600, a 120-unit button centred at x = 1800 has a gap of 60, so its inset is 40 + 20 * 0.5 =
    // 50 and it spans 1490 to 1550. A control drawn closer than the margin is moved in to it.
    const float inset = margin + std::max(gap - margin, 0.f) * scale;
    out.min[axis] = far ? safe[axis] - inset - scaled[axis] : inset;
    out.max[axis] = out.min[axis] + scaled[axis];
  }
  return out;
}

engine::Rect Around(const glm::vec2& centre, const glm::vec2& size) {
  return {centre - size * 0.5f, centre + size * 0.5f};
}

// The tolerance lets rectangles that merely touch, or cross by a rounding error, count as
// separate.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max.x - kTolerance && b.min.x < a.max.x - kTolerance &&
         a.min.y < b.max.y - kTolerance && b.min.y < a.max.y - kTolerance;
}

// Both anchors sit at the parent's bottom-left corner, so the position is measured from there to
// the pivot. A rectangle from 1490 to 1550 with pivot 0.5 gets x = 1520.
void Apply(engine::RectTransform& rect, const engine::Rect& placed, const glm::vec2& pivot) {
  rect.SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
  rect.SetPivot(pivot);
  rect.SetSizeDelta(placed.size());
  rect.SetAnchoredPosition(placed.min + placed.size() * pivot);
}

}  // namespace

std::vector<engine::Rect> RaidControlsPlacement::Controls() const {
  std::vector<engine::Rect> out;
  for (const Stick& stick : sticks) {
    // A stretched area without a drawn base is left out, so a look pad reaching the screen's edges
    // cannot make Fits fail.
    if (stick.isControl) out.push_back(stick.control);
  }
  out.insert(out.end(), buttons.begin(), buttons.end());
  return out;
}

bool RaidControlsPlacement::Fits(const glm::vec2& safeSize, float margin) const {
  const std::vector<engine::Rect> controls = Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const engine::Rect& a = controls[i];
    if (a.min.x < margin - kTolerance || a.min.y < margin - kTolerance ||
        a.max.x > safeSize.x - margin + kTolerance || a.max.y > safeSize.y - margin + kTolerance) {
      return false;
    }
    // Starting at i + 1 compares each pair once and never a control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (Overlap(a, controls[j])) return false;
    }
  }
  return true;
}

RaidControlsPlacement RaidControlsPlacement::AtScale(const RaidControlsLayout& layout,
                                                     const glm::vec2& safeSize, float scale) {
  RaidControlsPlacement out;
  out.scale = scale;
  const float margin = layout.margin;
  for (const RaidStickLayout& stick : layout.sticks) {
    Stick placed;
    placed.maxLength = stick.maxLength * scale;
    // Left unscaled because FromCorner applies the scale itself; Around does not, so it is given
    // the scaled size below.
    const glm::vec2 baseSize(stick.maxLength * 2.f);
    if (stick.stretched) {
      // The stretched area follows the safe area and ignores `scale`; only its base and reach
      // shrink.
      placed.area = {stick.anchorMin * safeSize, stick.anchorMax * safeSize};
      placed.rest = placed.area.center();
      if (stick.hasBase) {
        placed.rest = FromCorner(stick.base, baseSize, safeSize, margin, scale).center();
      }
      // A stretch of screen is not a control; the base it draws at rest is.
      placed.isControl = stick.drawBase;
      placed.control = Around(placed.rest, baseSize * scale);
    } else {
      placed.area = FromCorner(stick.center, stick.size, safeSize, margin, scale);
      placed.rest = placed.area.center();
      // The base keeps its drawn offset from the area's centre, shrunk by the same scale as the
      // area.
      if (stick.hasBase) placed.rest += (stick.base - stick.center) * scale;
      placed.isControl = true;
      placed.control = placed.area;
    }
    out.sticks.push_back(placed);
  }
  for (const RaidButtonLayout& button : layout.buttons) {
    out.buttons.push_back(
        FromCorner(button.center, glm::vec2(button.diameter), safeSize, margin, scale));
  }
  return out;
}

float RaidControlsPlacement::PhysicalScale(const RaidControlsLayout& layout,
                                           const engine::ScreenMapping& screen) {
  if (!screen.touchScreen || layout.physicalWidthMm <= 0.f) return 1.f;
  const float unitsPerMillimetre = screen.MillimetresToReference(1.f, 0.f);
  // A result of zero or less means the density is unknown, so sizes stay in interface units.
  if (unitsPerMillimetre <= 0.f) return 1.f;
  const float authoredUnitsPerMillimetre =
      engine::ScreenMapping::kReferenceResolution.x / layout.physicalWidthMm;
  // A layout drawn for 160 mm has 1920 / 160 = 12 units per millimetre. A screen with 15 units per
  // millimetre gives 15 / 12 = 1.25, so controls grow to keep their size under the finger.
  return std::clamp(unitsPerMillimetre / authoredUnitsPerMillimetre, kMinScale, kMaxScale);
}

RaidControlsPlacement RaidControlsPlacement::Place(const RaidControlsLayout& layout,
                                                   const glm::vec2& safeSize, float preferred) {
  // Scales are tried from large to small, so the first that fits is the largest step that does.
  for (float scale = std::clamp(preferred, kMinScale, kMaxScale); scale > kMinScale;
       scale -= kScaleStep) {
    RaidControlsPlacement placed = AtScale(layout, safeSize, scale);
    if (placed.Fits(safeSize, layout.margin)) return placed;
  }
  // The last resort is returned without asking Fits, so callers must not assume the controls are
  // free of overlap at kMinScale.
  return AtScale(layout, safeSize, kMinScale);
}

void RaidControlsFitter::LateUpdate() {
  if (m_ScreenVersion != engine::ScreenMapping::Current().version) Refit();
}

void RaidControlsFitter::Refit() {
  const engine::Canvas* canvas = engine::Canvas::Of(*this);
  if (canvas == nullptr) return;
  // Recorded only once a canvas is found. After an early return the old version stays, and
  // LateUpdate tries again while it differs from the current one.
  m_ScreenVersion = engine::ScreenMapping::Current().version;
  const glm::vec2 safeSize = canvas->SafeAreaRect().size();
  m_Placement = RaidControlsPlacement::Place(
      layout, safeSize,
      RaidControlsPlacement::PhysicalScale(layout, engine::ScreenMapping::Current()));
  const float scale = m_Placement.scale;

  // The placement has one entry per layout stick, so this bound also keeps `layout.sticks[i]` in
  // range.
  for (std::size_t i = 0; i < sticks.size() && i < m_Placement.sticks.size(); ++i) {
    const RaidControlsPlacement::Stick& placed = m_Placement.sticks[i];
    const RaidStickLayout& authored = layout.sticks[i];
    engine::RectTransform* area = sticks[i].area.Get();
    if (area == nullptr) continue;
    // The area's pivot is where the base rests, so the base's local (0, 0) is its resting
    // place and a dynamic base moves by the finger's point in the area's own space.
    const glm::vec2 pivot = (placed.rest - placed.area.min) / placed.area.size();
    if (authored.stretched) {
      area->SetAnchors(authored.anchorMin, authored.anchorMax);
      area->SetSizeDelta(glm::vec2(0.f));
      area->SetPivot(pivot);
      area->SetAnchoredPosition(glm::vec2(0.f));
    } else {
      Apply(*area, placed.area, pivot);
    }
    if (engine::RectTransform* base = sticks[i].base.Get()) {
      // Anchoring the base at the same fraction as the area's pivot makes its zero position the
      // resting place.
      base->SetAnchors(pivot, pivot);
      base->SetSizeDelta(glm::vec2(placed.maxLength * 2.f));
    }
    if (engine::RectTransform* knob = sticks[i].knob.Get()) {
      knob->SetSizeDelta(glm::vec2(placed.maxLength * kKnobFraction));
    }
    // The handler gets the scaled reach, so the finger's travel matches the base drawn on screen.
    if (TouchHandler* handler = sticks[i].handler.Get()) handler->maxLength = placed.maxLength;
  }
  for (std::size_t i = 0; i < buttons.size() && i < m_Placement.buttons.size(); ++i) {
    if (engine::RectTransform* rect = buttons[i].rect.Get()) {
      Apply(*rect, m_Placement.buttons[i], glm::vec2(0.5f));
    }
    // Text shrinks with its button: at scale 0.5 the label is 13 units.
    if (engine::Text* label = buttons[i].label.Get()) label->SetFontSize(kLabelSize * scale);
  }
}

}  // namespace game
