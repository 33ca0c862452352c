// The editor's widgets: the backdrop the still of the raid shows through, a stand-in for each
// control and the toolbar. The editor places them, from the raid's own placement.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/raid/raid_controls_widgets.h"
#include "game/ui/layout/touch_layout_editor.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/raid/pause_button.h"

namespace game {
namespace {

using engine::Handle;

constexpr glm::vec4 kSky{0.50f, 0.58f, 0.66f, 1.f};
constexpr glm::vec4 kGround{0.42f, 0.42f, 0.40f, 1.f};
constexpr glm::vec4 kWall{0.63f, 0.59f, 0.52f, 1.f};
constexpr glm::vec4 kWallShade{0.50f, 0.47f, 0.42f, 1.f};
constexpr glm::vec4 kLowWall{0.55f, 0.53f, 0.49f, 1.f};
constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.25f};
constexpr glm::vec4 kStillDim{0.f, 0.f, 0.f, 0.15f};  // the still is darker than the painting
constexpr glm::vec4 kCrosshair{1.f, 1.f, 1.f, 0.8f};
constexpr glm::vec4 kAreaTint{0.2f, 1.f, 0.867f, 0.07f};
constexpr glm::vec4 kAreaLabel{1.f, 1.f, 1.f, 0.45f};
constexpr glm::vec4 kPauseMarker{1.f, 1.f, 1.f, 0.5f};
constexpr glm::vec4 kGripTint{1.f, 1.f, 1.f, 0.06f};  // a fixed area's reach, faintly
// Narrow enough to pass between the top corners' controls on a 4:3 screen.
constexpr float kToolbarWidth = 1000.f;  // interface units
// Also sets where the bar's centre and the status line below it fall, so changing it moves both;
// the row offsets inside the bar are fixed and have to be checked by hand.
constexpr float kToolbarHeight = 280.f;
constexpr float kToolbarTop = 20.f;  // below the safe area's top edge
constexpr glm::vec2 kToolButton{180.f, 80.f};
constexpr float kSliderWidth = 280.f;

// Places a flat rectangle by anchors alone: `low` and `high` are fractions of the parent from its
// bottom-left corner, so the painting keeps its proportions on any screen. Raycasts are off, which
// leaves fingers to the backdrop behind.
engine::RectTransform* Block(const char* name, engine::Transform& parent, glm::vec2 low,
                             glm::vec2 high, const glm::vec4& colour) {
  engine::RectTransform* rect = MenuStretch(name, parent);
  rect->SetAnchors(low, high);
  MenuShape(*rect->gameObject(), engine::SpriteShape::Rect, colour, false);
  return rect;
}

// Behind the controls: the raid's still, drawn by the 3-D view beneath the canvas, shows
// through. Without one (the level could not be read) a painted stand-in takes its place: sky over
// the yard, the buildings along its far side, a low wall close by and the crosshair.
void BuildBackdrop(engine::Transform& canvas, TouchLayoutEditor& editor, bool stillShown) {
  engine::RectTransform* root = MenuStretch("LayoutBackdrop", canvas);
  // Catches every finger that misses a control, so the menu beneath never reacts, and lets a
  // second finger anywhere pinch the chosen control.
  MenuShape(*root->gameObject(), engine::SpriteShape::Rect, stillShown ? glm::vec4(0.f) : kSky,
            true);
  // The grip keeps its default index of -1, which tells the editor that the finger landed on the
  // backdrop and not on a control.
  auto* grip = root->gameObject()->AddComponent<TouchLayoutGrip>();
  grip->editor = Handle<TouchLayoutEditor>::From(&editor);
  // With a still, the root's fill has zero alpha but still takes raycasts, so it catches fingers
  // while the 3-D view stays visible. One thin dimming layer is then enough and the painting is
  // skipped.
  if (stillShown) {
    Block("Dim", *root->transform(), glm::vec2(0.f), glm::vec2(1.f), kStillDim);
    return;
  }
  engine::Transform& still = *root->transform();
  // The ground fills the lowest 42% of the screen. The far buildings stand on that same 0.42 line,
  // so a change to the horizon has to be made in each of them too.
  Block("Ground", still, {0.f, 0.f}, {1.f, 0.42f}, kGround);
  Block("FarHall", still, {0.04f, 0.42f}, {0.24f, 0.64f}, kWall);
  Block("FarHallSide", still, {0.24f, 0.42f}, {0.27f, 0.61f}, kWallShade);
  Block("Shed", still, {0.31f, 0.42f}, {0.39f, 0.54f}, kWall);
  Block("Warehouse", still, {0.53f, 0.42f}, {0.79f, 0.70f}, kWall);
  Block("WarehouseSide", still, {0.49f, 0.42f}, {0.53f, 0.66f}, kWallShade);
  Block("Tower", still, {0.84f, 0.42f}, {0.96f, 0.59f}, kWall);
  Block("LowWall", still, {0.f, 0.16f}, {0.3f, 0.25f}, kLowWall);
  Block("Crate", still, {0.66f, 0.22f}, {0.74f, 0.34f}, kLowWall);
  // Each arm is x offset, y offset, width and height from the screen's centre. The left arm,
  // centred at -22 and 20 wide, runs from -32 to -12, and with its mirror image leaves a gap of 24
  // units in the middle.
  for (const glm::vec4& arm : {glm::vec4(-22.f, 0.f, 20.f, 4.f), glm::vec4(22.f, 0.f, 20.f, 4.f),
                               glm::vec4(0.f, -22.f, 4.f, 20.f), glm::vec4(0.f, 22.f, 4.f, 20.f)}) {
    engine::RectTransform* rect = MenuRect("Crosshair", still, glm::vec2(0.5f),
                                           {arm.x, arm.y}, {arm.z, arm.w});
    MenuShape(*rect->gameObject(), engine::SpriteShape::Rect, kCrosshair, false);
  }
  // Added after the painting so that it darkens all of it, the crosshair included.
  Block("Dim", still, glm::vec2(0.f), glm::vec2(1.f), kDim);
}

engine::Image* Shape(engine::RectTransform& rect, engine::SpriteShape shape,
                     const glm::vec4& colour, bool raycast) {
  return MenuShape(*rect.gameObject(), shape, colour, raycast);
}

// Builds what the player grabs for one control and returns handles to its parts. `button` is
// tested first, and a movable control without one needs a non-null `stick`. Handles that don't
// apply stay empty: a button has no base, ring or knob, and a stick has no label. Sizes here are
// only starting values until the editor places the widgets.
TouchLayoutEditor::ControlWidgets BuildStandIn(engine::Transform& parent,
                                               TouchLayoutEditor& editor, int index,
                                               const PlayerControlPlacement& control,
                                               const RaidStickLayout* stick,
                                               const RaidButtonLayout* button) {
  TouchLayoutEditor::ControlWidgets out;
  // A control that can't move gets no objects, only a set of empty handles. The caller stores that
  // set all the same, so users of the widgets must expect empty handles.
  if (!control.movable) return out;
  const std::string name = "Layout_" + control.name;
  engine::RectTransform* rect = MenuRect(name.c_str(), parent, glm::vec2(0.f), glm::vec2(0.f),
                                         glm::vec2(100.f));
  out.rect = Handle<engine::RectTransform>::From(rect);
  auto* grip = rect->gameObject()->AddComponent<TouchLayoutGrip>();
  // The index into the edited controls, handed back to the editor with each finger, so it has to
  // match this widget's position in `widgets`.
  grip->index = index;
  grip->editor = Handle<TouchLayoutEditor>::From(&editor);

  engine::RectTransform* selection = MenuStretch("Selection", *rect->transform());
  // On a stretched rect the size delta is added to the parent's size, so the frame stays 24 units
  // larger than the control, 12 on each side, whatever size the control is given.
  selection->SetSizeDelta(glm::vec2(24.f));
  engine::Image* frame = Shape(*selection, engine::SpriteShape::Ring, kMenuAccent, false);
  frame->ringThickness = 0.08f;
  out.selection = Handle<engine::GameObject>::From(selection->gameObject());
  // Hidden at first, since no control is chosen when the editor is built; the handle lets the
  // editor show it later.
  selection->gameObject()->SetActive(false);

  if (button != nullptr) {
    // The face sits on the same object as the grip and takes raycasts, which is what lets a finger
    // on the circle reach the grip.
    out.face = Handle<engine::Image>::From(Shape(*rect, engine::SpriteShape::Circle,
                                                 RaidControlColours::Button(button->type), true));
    if (!button->label.empty()) {
      engine::Text* label = MenuText("Label", *rect->transform(), button->label,
                                     RaidControlsFitter::kLabelSize, glm::vec2(0.5f),
                                     glm::vec2(0.f), glm::vec2(100.f));
      // Stretching replaces the fixed size passed above, so the label's box follows the button
      // when it is resized.
      label->rectTransform()->StretchToParent();
      out.label = Handle<engine::Text>::From(label);
    }
    return out;
  }
  // A stick: the reach of a fixed area shows faintly, its base and knob as in the raid.
  out.face = Handle<engine::Image>::From(Shape(
      *rect, engine::SpriteShape::RoundedRect, stick->stretched ? glm::vec4(0.f) : kGripTint,
      true));
  out.face.Get()->cornerRadius = 24.f;
  // The knob is a child of the base and the base a child of the grabbed rect, so moving the rect
  // carries all three. Ring and knob take no raycasts; the face behind them does, even when it is
  // fully transparent for a stretched stick.
  engine::RectTransform* base =
      MenuRect("Base", *rect->transform(), glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(100.f));
  out.base = Handle<engine::RectTransform>::From(base);
  out.ring = Handle<engine::Image>::From(
      Shape(*base, engine::SpriteShape::Ring, RaidControlColours::kBase, false));
  engine::RectTransform* knob =
      MenuRect("Knob", *base->transform(), glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(80.f));
  out.knob = Handle<engine::RectTransform>::From(knob);
  out.knobImage = Handle<engine::Image>::From(
      Shape(*knob, engine::SpriteShape::Circle, RaidControlColours::Knob(stick->type), false));
  return out;
}

// Lays out the bar in rows measured from its centre: buttons and toggle at 85, sliders at -5 and
// the key hint at -95, within a half height of 140. Offsets across must stay within 500 of the
// centre, half the bar's width.
void BuildToolbar(engine::Transform& parent, TouchLayoutEditor& editor) {
  // Anchored to the middle of the parent's top edge. The centre lies at -20 - 140 = -160, so the
  // bar reaches from 20 to 300 units below that edge.
  engine::RectTransform* bar =
      MenuRect("LayoutToolbar", parent, {0.5f, 1.f},
               {0.f, -kToolbarTop - kToolbarHeight * 0.5f}, {kToolbarWidth, kToolbarHeight});
  // Taps on the toolbar's gaps land on it, not on the still behind.
  MenuShape(*bar->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, true);
  editor.toolbar = Handle<engine::RectTransform>::From(bar);
  engine::Transform& t = *bar->transform();
  const glm::vec2 mid(0.5f);
  constexpr float kTop = 85.f;
  constexpr float kMiddle = -5.f;

  engine::Button* reset = MenuButton("LayoutResetButton", t, "重置", mid, {-390.f, kTop},
                                     kToolButton);
  OnClick(*reset, &editor, &TouchLayoutEditor::Reset);
  engine::Toggle* flip = MenuToggle("LayoutLeftHandedToggle", t, mid, {-240.f, kTop}, 60.f);
  editor.leftHandedToggle = Handle<engine::Toggle>::From(flip);
  // Flips only when the toggle disagrees with the layout. If the layout was flipped another way
  // and the toggle is then set to match, the values agree and it isn't flipped back. The listener
  // holds a handle, not a pointer, so a call after the editor is gone does nothing.
  flip->onValueChanged.AddListener([self = Handle<TouchLayoutEditor>::From(&editor)](bool on) {
    TouchLayoutEditor* e = self.Get();
    if (e != nullptr && on != e->edited().leftHanded) e->Flip();
  });
  MenuText("LeftHandedLabel", t, "左手模式", kMenuLabelSize, mid, {-100.f, kTop}, {200.f, 60.f},
           engine::TextAlignment::MiddleLeft);
  engine::Button* cancel = MenuButton("LayoutCancelButton", t, "取消", mid, {190.f, kTop},
                                      kToolButton, {0.45f, 0.2f, 0.2f, 1.f});
  OnClick(*cancel, &editor, &TouchLayoutEditor::Cancel);
  engine::Button* save = MenuButton("LayoutSaveButton", t, "保存", mid, {390.f, kTop},
                                    kToolButton, {0.1f, 0.45f, 0.38f, 1.f});
  // The result of Save is dropped here; a failure is reported through the editor's own status.
  save->onClick.AddListener([self = Handle<TouchLayoutEditor>::From(&editor)] {
    if (TouchLayoutEditor* e = self.Get()) e->Save();
  });

  // `x` is the label's centre, and the slider starts 10 units after the label's right edge. For
  // the size slider, -420 + 50 + 10 + 140 puts the centre at -220, spanning -360 to -80. For
  // opacity, 30 + 70 + 10 + 140 gives 250, spanning 110 to 390.
  const auto slider = [&t](const char* label, const char* name, float x, float labelWidth) {
    MenuText("Label", t, label, kMenuLabelSize, {0.5f, 0.5f}, {x, kMiddle}, {labelWidth, 60.f},
             engine::TextAlignment::MiddleLeft);
    return MenuSlider(name, t, {0.5f, 0.5f},
                      {x + labelWidth * 0.5f + 10.f + kSliderWidth * 0.5f, kMiddle},
                      {kSliderWidth, 56.f});
  };
  engine::Slider* scale = slider("大小", "LayoutScaleSlider", -420.f, 100.f);
  scale->SetMinValue(PlayerControlsLayout::kMinScale);
  scale->SetMaxValue(PlayerControlsLayout::kMaxScale);
  editor.scaleSlider = Handle<engine::Slider>::From(scale);
  // Added after the range is set, so a value change caused by setting the limits can't resize a
  // control while the toolbar is being built. Keep this order for the opacity slider as well.
  scale->onValueChanged.AddListener([self = Handle<TouchLayoutEditor>::From(&editor)](float v) {
    if (TouchLayoutEditor* e = self.Get()) e->ScaleSelected(v);
  });
  engine::Slider* opacity = slider("透明度", "LayoutOpacitySlider", 30.f, 140.f);
  opacity->SetMinValue(PlayerControlsLayout::kMinOpacity);
  opacity->SetMaxValue(PlayerControlsLayout::kMaxOpacity);
  editor.opacitySlider = Handle<engine::Slider>::From(opacity);
  opacity->onValueChanged.AddListener([self = Handle<TouchLayoutEditor>::From(&editor)](float v) {
    if (TouchLayoutEditor* e = self.Get()) e->SetSelectedOpacity(v);
  });

  MenuText("KeysHint", t,
           "Tab 选择  方向键 移动  +/- 大小  [ ] 透明度  L 左手  Enter 保存  Esc 取消", 26.f,
           mid, {0.f, -95.f}, {kToolbarWidth - 40.f, 40.f}, engine::TextAlignment::MiddleCenter,
           kMenuMuted);
  // A child of the bar's parent, not of the bar, as it sits below it: its centre at -20 - 280 - 40
  // = -340 and its height of 50 leave 15 units under the bar's lower edge.
  engine::Text* status = MenuText("LayoutStatus", parent, "", 32.f, {0.5f, 1.f},
                                  {0.f, -kToolbarTop - kToolbarHeight - 40.f}, {1100.f, 50.f});
  editor.statusText = Handle<engine::Text>::From(status);
}

}  // namespace

/// Builds the editor's canvas and widgets for `editor`'s layout; the editor places them.
struct TouchLayoutEditorBuilder {
  static void Build(engine::GameObject& root, TouchLayoutEditor& editor) {
    engine::Transform& canvas = *root.transform();
    BuildBackdrop(canvas, editor, editor.still.Get() != nullptr);
    // The stand-ins keep to the safe area, as the raid's controls do.
    engine::RectTransform* controls = MenuStretch("LayoutControls", canvas);
    controls->gameObject()->AddComponent<engine::SafeArea>();
    editor.controlsRoot = Handle<engine::RectTransform>::From(controls);
    engine::Transform& holder = *controls->transform();
    const RaidControlsLayout& shipped = editor.m_Shipped;
    for (const RaidStickLayout& stick : shipped.sticks) {
      if (!stick.stretched) {
        // An empty handle holds the place of a stick without a stretched reach, so that `areas`
        // keeps the same indices as the shipped sticks.
        editor.areas.emplace_back();
        continue;
      }
      engine::RectTransform* area = MenuRect("Reach", holder, glm::vec2(0.f), glm::vec2(0.f),
                                             glm::vec2(100.f));
      // The look pad is all the screen the sticks leave; only a stick's own reach is tinted.
      MenuShape(*area->gameObject(), engine::SpriteShape::Rect,
                stick.type == StickType::View ? glm::vec4(0.f) : kAreaTint, false);
      // Above the middle, clear of the stick's base low in its stretch.
      MenuText("Label", *area->transform(),
               stick.type == StickType::View ? "视角区域" : "移动区域", 30.f, glm::vec2(0.5f),
               {0.f, 120.f}, {400.f, 50.f}, engine::TextAlignment::MiddleCenter, kAreaLabel);
      editor.areas.push_back(Handle<engine::RectTransform>::From(area));
    }
    // The raid's pause button, faintly, so the player sees what a control may not cover.
    engine::RectTransform* pause = MenuRect("PauseMarker", holder, {0.f, 1.f},
                                            PauseButton::kCenter, glm::vec2(PauseButton::kDiameter));
    // Takes no raycasts: it is a picture of the button, and a finger on it passes through to what
    // lies behind.
    MenuShape(*pause->gameObject(), engine::SpriteShape::Rect, kPauseMarker, false)
        ->SetSprite("Icon_Pause");
    // Controls are numbered with the sticks first and the buttons after them. With two sticks,
    // controls 0 and 1 are the sticks and control 2 is `buttons[0]`.
    const std::size_t sticks = shipped.sticks.size();
    for (std::size_t i = 0; i < editor.m_Edited.controls.size(); ++i) {
      const RaidStickLayout* stick = i < sticks ? &shipped.sticks[i] : nullptr;
      // Testing `i >= sticks` first keeps the unsigned subtraction from wrapping round for a
      // stick's index.
      const RaidButtonLayout* button =
          i >= sticks && i - sticks < shipped.buttons.size() ? &shipped.buttons[i - sticks]
                                                             : nullptr;
      // Pushed for each control, even one that can't move, so that `widgets[i]` belongs to
      // `controls[i]`.
      editor.widgets.push_back(BuildStandIn(holder, editor, static_cast<int>(i),
                                            editor.m_Edited.controls[i], stick, button));
    }
    BuildToolbar(holder, editor);
  }
};

// The entry point for other files. The work is in the builder struct because the editor names it
// as a friend, which opens its private layouts; the struct must stay in namespace game, as one in
// the unnamed namespace would be a different type without that access.
void BuildTouchLayoutEditorWidgets(engine::GameObject& root, TouchLayoutEditor& editor) {
  TouchLayoutEditorBuilder::Build(root, editor);
}

}  // namespace game
