/*
 * Lets the player move, resize, fade and mirror the touch controls on a working copy, m_Edited,
 * which reaches storage only through Save. Pointer events come in through the grips and keys
 * through ReadKeys; both end in the same editing methods. Moves and growth are tried on a
 * candidate layout that Accept checks with Fits before keeping it. Refresh then works out
 * m_Placement for the current screen, lays out the widgets from it and ends in ShowSelection.
 * Components passed to Open stay disabled until the editor closes or is destroyed.
 */
#include "game/ui/layout/touch_layout_editor.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/raid/raid_controls_widgets.h"
#include "game/raid/raid_still.h"
#include "game/ui/raid/pause_button.h"

namespace game {
namespace {

constexpr glm::vec2 kReference = engine::ScreenMapping::kReferenceResolution;

// A handle rather than a pointer, so an editor destroyed by other means reads as null here.
engine::Handle<TouchLayoutEditor>& OpenEditor() {
  static engine::Handle<TouchLayoutEditor> editor;
  return editor;
}

// What the player calls each control.
const char* DisplayName(std::string_view name) {
  struct Entry {
    std::string_view name;
    const char* label;
  };
  static constexpr Entry kNames[] = {
      {"MoveStick", "移动摇杆"},   {"FireStick", "开火摇杆"},  {"ViewPad", "视角区域"},
      {"FireButton", "开火"},      {"JumpButton", "跳跃"},     {"CrouchButton", "蹲下"},
      {"AimButton", "瞄准"},       {"ReloadButton", "换弹"},   {"BackpackButton", "背包"},
  };
  for (const Entry& entry : kNames) {
    if (entry.name == name) return entry.label;
  }
  return "控件";
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 100 and one starting there give 100 < 100, which is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Anchors on the parent's lower-left corner and a centred pivot make the anchored position the
// rectangle's centre. A rectangle from (100, 50) to (300, 150) gets size (200, 100) and position
// (200, 100).
void Place(const engine::Handle<engine::RectTransform>& handle, const engine::Rect& rect) {
  engine::RectTransform* transform = handle.Get();
  if (transform == nullptr) return;
  transform->SetAnchors(glm::vec2(0.f), glm::vec2(0.f));
  transform->SetPivot(glm::vec2(0.5f));
  transform->SetSizeDelta(rect.size());
  transform->SetAnchoredPosition(rect.center());
}

// Opacity multiplies the colour's own alpha rather than replacing it: 0.5 at opacity 0.6 becomes
// 0.3.
void Tint(const engine::Handle<engine::Image>& handle, glm::vec4 colour, float opacity) {
  if (engine::Image* image = handle.Get()) {
    colour.a *= opacity;
    image->color = colour;
  }
}

// Moves a control by `step` reference units, its stretch of screen with it, within the
// layout's margin.
void Shift(PlayerControlPlacement& control, glm::vec2 step, float margin) {
  const glm::vec2 before = control.center;
  control.center += step;
  PlayerControlsLayout::KeepOnScreen(control, margin);
  if (!control.stretched) return;
  // Uses the distance really travelled after KeepOnScreen, not the step asked for, as a fraction
  // of the reference resolution, because the anchors are fractions of the screen.
  glm::vec2 moved = (control.center - before) / kReference;
  for (int axis = 0; axis < 2; ++axis) {
    // Limits the move so both anchors stay within 0 to 1 and the stretch keeps its size. With
    // anchors 0.05 and 0.5 a move of -0.1 is cut to -0.05, giving 0 and 0.45.
    moved[axis] = std::clamp(moved[axis], -control.anchorMin[axis], 1.f - control.anchorMax[axis]);
  }
  control.anchorMin += moved;
  control.anchorMax += moved;
}

bool KeyDown(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (engine::Input::GetKeyDown(key)) return true;
  }
  return false;
}

bool KeyHeld(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (engine::Input::GetKey(key)) return true;
  }
  return false;
}

bool PadDown(const char* button) {
  const engine::InputSystem* input = engine::InputSystem::Current();
  return input != nullptr && input->GetGamepadButtonDown(button);
}

bool PadHeld(const char* button) { return engine::Input::GetGamepadButton(button); }

}  // namespace

// A closing editor no longer counts, even while its object still exists, so Open can make a new
// one.
TouchLayoutEditor* TouchLayoutEditor::Current() {
  TouchLayoutEditor* editor = OpenEditor().Get();
  return editor != nullptr && !editor->m_Closing ? editor : nullptr;
}

// When an editor is already open it is returned as it is, and the components in `resting` are left
// alone.
TouchLayoutEditor* TouchLayoutEditor::Open(std::initializer_list<engine::Component*> resting) {
  if (TouchLayoutEditor* open = Current()) return open;
  engine::GameObject* root = engine::GameObject::Create(kRootName);
  if (root == nullptr) return nullptr;
  // Filled while inactive, so the canvas sizes itself once with every widget in place.
  root->SetActive(false);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  auto* editor = root->AddComponent<TouchLayoutEditor>();
  // The shipped layout is needed first, because the saved one is loaded against it.
  editor->m_Shipped = PlayerControlsLayout::Shipped();
  const PlayerControlsLayout::ReadResult read = PlayerControlsLayout::Load(editor->m_Shipped);
  editor->m_Edited = read.layout;
  if (read.broken) editor->m_Status = "布局文件有误，已换回默认布局（详见日志）";
  editor->still = engine::Handle<engine::GameObject>::From(RaidStill::Build());
  BuildTouchLayoutEditorWidgets(*root, *editor);
  for (engine::Component* component : resting) {
    // Only components that are enabled now are put to rest and remembered, so closing the editor
    // does not switch on one that was already off.
    if (component == nullptr || !component->enabled()) continue;
    component->SetEnabled(false);
    editor->m_Resting.push_back(engine::Handle<engine::Component>::From(component));
  }
  root->SetActive(true);
  OpenEditor() = engine::Handle<TouchLayoutEditor>::From(editor);
  const std::string status = editor->m_Status;
  editor->Refresh();
  editor->SelectNext(1);
  // A refused file's notice outlasts the first choice of a control.
  if (!status.empty()) {
    editor->m_Status = status;
    if (engine::Text* text = editor->statusText.Get()) text->SetText(status);
  }
  return editor;
}

// An index out of range or of a control that cannot move clears the selection, and the status text
// then stays as it was.
void TouchLayoutEditor::Select(int index) {
  if (index < 0 || index >= static_cast<int>(m_Edited.controls.size()) ||
      !m_Edited.controls[static_cast<std::size_t>(index)].movable) {
    index = -1;
  }
  m_Selected = index;
  if (index >= 0) {
    // A whole template, so the other language can put the name where it belongs.
    m_Status = "已选：{0}";
    m_Status.replace(m_Status.find("{0}"), 3,
                     DisplayName(m_Edited.controls[static_cast<std::size_t>(index)].name));
  }
  ShowSelection();
}

void TouchLayoutEditor::SelectNext(int step) {
  const int count = static_cast<int>(m_Edited.controls.size());
  if (count == 0) return;
  int index = m_Selected;
  for (int tries = 0; tries < count; ++tries) {
    // Adding `count` keeps the left side of % from going negative when stepping back from 0. With
    // nothing selected (-1) and 9 controls, a step of 1 gives 0; a step of -1 starts from 0
    // instead and gives 8, where starting from -1 would give 7 and miss the last control. After
    // `count` tries without a movable control the selection is unchanged.
    index = ((index < 0 && step < 0 ? 0 : index) + step + count) % count;
    if (m_Edited.controls[static_cast<std::size_t>(index)].movable) {
      Select(index);
      return;
    }
  }
}

// Subtracting the lower-left corner of controlsRoot puts the toolbar in the coordinates the placed
// controls use, so Overlap can compare them. Corners 0 and 2 are opposite ones, the minimum and
// the maximum.
engine::Rect TouchLayoutEditor::ToolbarRect() const {
  const engine::RectTransform* bar = toolbar.Get();
  const engine::RectTransform* holder = controlsRoot.Get();
  if (bar == nullptr || holder == nullptr) return {};
  const auto corners = bar->GetWorldCorners();
  const glm::vec2 origin(holder->GetWorldCorners()[0]);
  return {glm::vec2(corners[0]) - origin, glm::vec2(corners[2]) - origin};
}

engine::Rect TouchLayoutEditor::PauseRect() const {
  const engine::Canvas* canvas = engine::Canvas::Of(*this);
  if (canvas == nullptr) return {};
  // The button hangs from the safe area's top-left corner.
  const glm::vec2 centre =
      glm::vec2(0.f, canvas->SafeAreaRect().size().y) + PauseButton::kCenter;
  // The height was added above because y counts up from the bottom while the button is measured
  // from the top: in a safe area 1000 high, an offset of -60 would put the centre at 940.
  const glm::vec2 half(PauseButton::kDiameter * 0.5f);
  return {centre - half, centre + half};
}

// Controls are numbered with the sticks first and the buttons after them: with three sticks, index
// 4 is buttons[1]. The reference points into `placed`, which must outlive it.
const engine::Rect& TouchLayoutEditor::ControlRect(const RaidControlsPlacement& placed,
                                                   std::size_t index) const {
  const std::size_t sticks = placed.sticks.size();
  return index < sticks ? placed.sticks[index].control : placed.buttons[index - sticks];
}

// Mirroring can carry a control under the pause button, so each movable control that overlaps it
// is stepped downwards until it is clear. Overlaps between controls are not looked at here.
void TouchLayoutEditor::ClearPauseButton() {
  const engine::Canvas* canvas = engine::Canvas::Of(*this);
  if (canvas == nullptr) return;
  constexpr float kStep = 10.f;  // interface units
  constexpr int kMaxSteps = 100;
  const glm::vec2 safe = canvas->SafeAreaRect().size();
  const engine::Rect pause = PauseRect();
  for (std::size_t i = 0; i < m_Edited.controls.size(); ++i) {
    if (!m_Edited.controls[i].movable) continue;
    // The placement is worked out afresh for each step, since Shift changes the layout while the
    // overlap is judged on placed rectangles. The limit ends the loop when the screen margin stops
    // the control from going lower; at most it is asked to move 100 times 10 units.
    for (int step = 0; step < kMaxSteps; ++step) {
      const RaidControlsPlacement placed =
          RaidControlsPlacement::AtScale(m_Edited.ApplyTo(m_Shipped), safe, m_Placement.scale);
      if (!Overlap(ControlRect(placed, i), pause)) break;
      Shift(m_Edited.controls[i], {0.f, -kStep}, m_Shipped.margin);
    }
  }
}

// Judges a layout at the scale of the last Refresh, so Refresh must have run first. Without a
// canvas there is nothing to measure against and the layout passes. Controls that cannot move are
// not tested against the toolbar and the pause button, but they are part of the general check by
// placed.Fits.
bool TouchLayoutEditor::Fits(const PlayerControlsLayout& layout) const {
  const engine::Canvas* canvas = engine::Canvas::Of(*this);
  if (canvas == nullptr) return true;
  const glm::vec2 safe = canvas->SafeAreaRect().size();
  const RaidControlsPlacement placed =
      RaidControlsPlacement::AtScale(layout.ApplyTo(m_Shipped), safe, m_Placement.scale);
  if (!placed.Fits(safe, m_Shipped.margin)) return false;
  const engine::Rect bar = ToolbarRect();
  const engine::Rect pause = PauseRect();
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    if (!layout.controls[i].movable) continue;
    const engine::Rect& rect = ControlRect(placed, i);
    if (Overlap(rect, bar) || Overlap(rect, pause)) return false;
  }
  return true;
}

// Refuses only when the candidate does not fit and the current layout does. On refusal m_Edited is
// untouched.
bool TouchLayoutEditor::Accept(PlayerControlsLayout candidate) {
  // A layout that did not fit to begin with (a screen too small for it) may still be mended.
  if (!Fits(candidate) && Fits(m_Edited)) return false;
  m_Edited = std::move(candidate);
  Refresh();
  return true;
}

// `delta` is in placed units and is divided by the scale to get layout units: at a scale of 0.8 a
// drag of 8 becomes a step of 10. kMinScale puts a floor under the divisor, so a tiny scale cannot
// produce a huge step. Returns true when some part of the move was kept.
bool TouchLayoutEditor::MoveSelected(glm::vec2 delta) {
  if (m_Selected < 0) return false;
  const auto index = static_cast<std::size_t>(m_Selected);
  // Past the margin a control's distance from its corner shrinks with the controls' scale.
  const glm::vec2 step = delta / std::max(m_Placement.scale, RaidControlsPlacement::kMinScale);
  // Against an obstacle the control slides along it rather than stopping dead.
  for (const glm::vec2 tried : {step, glm::vec2(step.x, 0.f), glm::vec2(0.f, step.y)}) {
    if (tried == glm::vec2(0.f)) continue;
    PlayerControlsLayout candidate = m_Edited;
    Shift(candidate.controls[index], tried, m_Shipped.margin);
    // KeepOnScreen may cancel the whole step at the margin; that attempt does not count as a move,
    // so the next direction is tried.
    if (candidate.controls[index].center == m_Edited.controls[index].center) continue;
    if (Accept(std::move(candidate))) return true;
  }
  return false;
}

bool TouchLayoutEditor::ScaleSelected(float scale) {
  // A NaN has to be refused here, because clamping would not turn it into a usable size.
  if (m_Selected < 0 || !std::isfinite(scale)) return false;
  const auto index = static_cast<std::size_t>(m_Selected);
  PlayerControlsLayout candidate = m_Edited;
  PlayerControlPlacement& control = candidate.controls[index];
  control.scale = std::clamp(scale, PlayerControlsLayout::kMinScale, PlayerControlsLayout::kMaxScale);
  // A larger control may reach past the margin from where it stands, so its centre is brought in
  // before the fit is judged.
  PlayerControlsLayout::KeepOnScreen(control, m_Shipped.margin);
  // Compared after clamping. A smaller or equal size is kept without asking Fits, so the player
  // can always shrink a control, even in a layout that does not fit.
  const bool shrinking = control.scale <= m_Edited.controls[index].scale;
  if (shrinking) {
    m_Edited = std::move(candidate);
    Refresh();
    return true;
  }
  if (Accept(std::move(candidate))) return true;
  ShowSelection();  // the slider goes back to the size the control kept
  return false;
}

// Opacity does not affect where anything lies, so no candidate or fit check is needed.
void TouchLayoutEditor::SetSelectedOpacity(float opacity) {
  if (m_Selected < 0 || !std::isfinite(opacity)) return;
  m_Edited.controls[static_cast<std::size_t>(m_Selected)].opacity =
      std::clamp(opacity, PlayerControlsLayout::kMinOpacity, PlayerControlsLayout::kMaxOpacity);
  Refresh();
}

// The mirrored layout is kept without going through Accept; ClearPauseButton deals with the one
// obstacle handled here. Refresh has already shown the old status, so ShowSelection runs again
// once the new one is set.
void TouchLayoutEditor::Flip() {
  m_Edited.Mirror();
  ClearPauseButton();
  Refresh();
  m_Status = m_Edited.leftHanded ? "已换成左手布局" : "已换回右手布局";
  ShowSelection();
}

// Goes back to the default made from the shipped layout, not to the last saved one. Nothing is
// written until Save.
void TouchLayoutEditor::Reset() {
  m_Edited = PlayerControlsLayout::Default(m_Shipped);
  Refresh();
  m_Status = "已恢复默认布局";
  ShowSelection();
}

bool TouchLayoutEditor::Save() {
  if (m_Closing) return false;
  // After a failed write the editor stays open with the edits intact, so the player can try again.
  if (!PlayerControlsLayout::Save(m_Edited)) {
    m_Status = "保存失败，原来的布局没有改动";
    ShowSelection();
    return false;
  }
  Close();
  return true;
}

void TouchLayoutEditor::Cancel() { Close(); }

void TouchLayoutEditor::Close() {
  if (m_Closing) return;
  // Set first, so that from here on Current returns null and Update, LateUpdate, Save and a second
  // Close do nothing. The resting components are woken straight away rather than when the object
  // is finally destroyed.
  m_Closing = true;
  WakeResting();
  engine::GameObject::Destroy(gameObject());
}

// Covers an editor destroyed without Close. After a normal Close this finds nothing left to do.
void TouchLayoutEditor::OnDestroy() { WakeResting(); }

// May run twice: the view's handle is reset and the list is emptied, so a second call has no
// effect. Components destroyed in the meantime are skipped.
void TouchLayoutEditor::WakeResting() {
  if (engine::GameObject* view = still.Get()) engine::GameObject::Destroy(view);
  still = {};
  for (const engine::Handle<engine::Component>& handle : m_Resting) {
    if (engine::Component* component = handle.Get()) component->SetEnabled(true);
  }
  m_Resting.clear();
}

// Must follow every change to m_Edited that alters how the controls look. Without a canvas it
// returns before recording the screen version, so LateUpdate tries again while the versions
// differ.
void TouchLayoutEditor::Refresh() {
  const engine::Canvas* canvas = engine::Canvas::Of(*this);
  if (canvas == nullptr) return;
  m_ScreenVersion = engine::ScreenMapping::Current().version;
  const glm::vec2 safe = canvas->SafeAreaRect().size();
  const RaidControlsLayout applied = m_Edited.ApplyTo(m_Shipped);
  // This is where the scale is recalculated from the physical screen; Fits and ClearPauseButton
  // reuse the result.
  m_Placement = RaidControlsPlacement::Place(
      applied, safe, RaidControlsPlacement::PhysicalScale(applied, engine::ScreenMapping::Current()));
  const std::size_t sticks = m_Placement.sticks.size();
  for (std::size_t i = 0; i < sticks && i < areas.size(); ++i) Place(areas[i], m_Placement.sticks[i].area);
  for (std::size_t i = 0; i < widgets.size() && i < m_Edited.controls.size(); ++i) {
    const ControlWidgets& w = widgets[i];
    const float opacity = m_Edited.controls[i].opacity;
    // Indices past the sticks belong to buttons, in the numbering ControlRect uses.
    if (i >= sticks) {
      const std::size_t b = i - sticks;
      if (b >= m_Placement.buttons.size()) continue;
      Place(w.rect, m_Placement.buttons[b]);
      Tint(w.face, RaidControlColours::Button(applied.buttons[b].type), opacity);
      if (engine::Text* label = w.label.Get()) {
        label->SetFontSize(RaidControlsFitter::kLabelSize * m_Placement.scale);
        glm::vec4 colour = RaidControlColours::kLabel;
        colour.a *= opacity;
        label->color = colour;
      }
      continue;
    }
    const RaidControlsPlacement::Stick& placed = m_Placement.sticks[i];
    const RaidStickLayout& stick = applied.sticks[i];
    Place(w.rect, placed.control);
    if (engine::RectTransform* base = w.base.Get()) {
      // maxLength is the stick's reach from its centre, so the base is twice as wide: a reach of
      // 80 gives 160.
      base->SetSizeDelta(glm::vec2(placed.maxLength * 2.f));
      // The resting point is measured from the control's centre: a rest at (300, 200) in a control
      // centred on (320, 200) gives (-20, 0).
      base->SetAnchoredPosition(placed.rest - placed.control.center());
    }
    if (engine::RectTransform* knob = w.knob.Get()) {
      knob->SetSizeDelta(glm::vec2(placed.maxLength * RaidControlsFitter::kKnobFraction));
    }
    Tint(w.ring, RaidControlColours::kBase, opacity);
    Tint(w.knobImage, RaidControlColours::Knob(stick.type), opacity);
  }
  ShowSelection();
}

void TouchLayoutEditor::ShowSelection() {
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (engine::GameObject* frame = widgets[i].selection.Get()) {
      // With nothing selected m_Selected is -1, which matches no index, so every frame is hidden.
      frame->SetActive(static_cast<int>(i) == m_Selected);
    }
  }
  if (m_Selected >= 0) {
    const PlayerControlPlacement& control = m_Edited.controls[static_cast<std::size_t>(m_Selected)];
    // Set without notifying, so showing a value does not come back as an edit by the player. The
    // same holds for the opacity slider and the toggle below.
    if (engine::Slider* slider = scaleSlider.Get()) slider->SetValueWithoutNotify(control.scale);
    if (engine::Slider* slider = opacitySlider.Get()) {
      slider->SetValueWithoutNotify(control.opacity);
    }
  }
  if (engine::Toggle* toggle = leftHandedToggle.Get()) {
    toggle->SetIsOnWithoutNotify(m_Edited.leftHanded);
  }
  if (engine::Text* text = statusText.Get()) text->SetText(m_Status);
}

// An id of -1 marks a free slot, so searching for -1 finds room for a new finger.
TouchLayoutEditor::Finger* TouchLayoutEditor::FindFinger(int id) {
  for (Finger& finger : m_Fingers) {
    if (finger.id == id) return &finger;
  }
  return nullptr;
}

int TouchLayoutEditor::FingerCount() const {
  int count = 0;
  for (const Finger& finger : m_Fingers) count += finger.id >= 0;
  return count;
}

// A pointer already being followed is ignored. A negative `index` means the finger landed on no
// control: the selection stays, and that finger will not drag anything.
void TouchLayoutEditor::OnFingerDown(int index, const engine::PointerEventData& data) {
  if (FindFinger(data.pointerId) != nullptr) return;
  Finger* free = FindFinger(-1);
  if (free == nullptr) return;  // a third finger changes nothing
  // The first finger chooses what it lands on; a second one only pinches.
  if (FingerCount() == 0 && index >= 0) Select(index);
  *free = {data.pointerId, data.position, FingerCount() == 0 && index >= 0};
  // The new finger is counted by now. The distance and size at this moment become the base that
  // the whole pinch is measured from.
  if (FingerCount() == 2 && m_Selected >= 0) {
    m_PinchDistance = glm::distance(m_Fingers[0].position, m_Fingers[1].position);
    m_PinchScale = m_Edited.controls[static_cast<std::size_t>(m_Selected)].scale;
  }
}

void TouchLayoutEditor::OnFingerMove(const engine::PointerEventData& data) {
  Finger* finger = FindFinger(data.pointerId);
  if (finger == nullptr) return;
  const glm::vec2 delta = data.position - finger->position;
  // Stored before the pinch is measured, so the distance below uses the finger's new place.
  finger->position = data.position;
  if (FingerCount() == 2) {
    // Fingers that started almost on the same point would make the division below blow up the
    // size.
    if (m_Selected < 0 || m_PinchDistance <= 1.f) return;
    const float distance = glm::distance(m_Fingers[0].position, m_Fingers[1].position);
    // Always worked out from the size at the start: a control at 1.0 with fingers going from 200
    // to 300 apart is asked to become 1.5. Refused or clamped steps therefore leave no error
    // behind.
    ScaleSelected(m_PinchScale * distance / m_PinchDistance);
    return;
  }
  if (finger->onControl) MoveSelected(delta);
}

void TouchLayoutEditor::OnFingerUp(const engine::PointerEventData& data) {
  Finger* finger = FindFinger(data.pointerId);
  if (finger == nullptr) return;
  *finger = {};
  // The finger left after a pinch moves nothing until it is lifted.
  for (Finger& other : m_Fingers) other.onControl = false;
}

void TouchLayoutEditor::Update() {
  if (m_Closing) return;
  ReadKeys();
}

// Cancel and Save come first and end the frame's input, so no edit follows them. The actions after
// them may change the selection, which is why it is checked only afterwards.
void TouchLayoutEditor::ReadKeys() {
  if (KeyDown({"Escape"}) || PadDown("b")) {
    Cancel();
    return;
  }
  if (KeyDown({"Return", "Keypad Enter"}) || PadDown("a") || PadDown("start")) {
    Save();
    return;
  }
  if (KeyDown({"Tab"}) || PadDown("rightshoulder")) SelectNext(1);
  if (PadDown("leftshoulder")) SelectNext(-1);
  if (KeyDown({"L"}) || PadDown("back")) Flip();
  if (KeyDown({"Backspace"}) || PadDown("leftstick")) Reset();
  if (m_Selected < 0) return;

  // Unscaled time keeps the keys working at the same speed when game time is slowed or stopped.
  const float dt = engine::Time::unscaledDeltaTime();
  glm::vec2 direction{0.f};
  // A key and the matching pad button together count once, and opposite directions cancel out.
  direction.x += KeyHeld({"Right"}) || PadHeld("dpright") ? 1.f : 0.f;
  direction.x -= KeyHeld({"Left"}) || PadHeld("dpleft") ? 1.f : 0.f;
  direction.y += KeyHeld({"Up"}) || PadHeld("dpup") ? 1.f : 0.f;
  direction.y -= KeyHeld({"Down"}) || PadHeld("dpdown") ? 1.f : 0.f;
  // The pad's vertical axis is negated to agree with the keys, where up is positive.
  const glm::vec2 stick{engine::Input::GetGamepadAxis("leftx"),
                        -engine::Input::GetGamepadAxis("lefty")};
  if (glm::length(stick) > kStickDeadZone) direction += stick;
  // MoveSelected divides by the scale, so multiplying here cancels that and keeps the speed
  // constant in layout units. At a scale of 0.8 a step of 10 is passed as 8 and becomes 10 again.
  if (direction != glm::vec2(0.f)) MoveSelected(direction * kKeyMoveSpeed * dt * m_Placement.scale);

  // Taken after MoveSelected, which may replace m_Edited and its list of controls. ScaleSelected
  // can do the same, so the opacity below is read through a new lookup instead of this reference.
  const PlayerControlPlacement& control = m_Edited.controls[static_cast<std::size_t>(m_Selected)];
  float grow = 0.f;
  grow += KeyHeld({"=", "+", "Keypad +"}) || PadHeld("y") ? 1.f : 0.f;
  grow -= KeyHeld({"-", "Keypad -"}) || PadHeld("x") ? 1.f : 0.f;
  if (grow != 0.f) ScaleSelected(control.scale + grow * kKeyScaleSpeed * dt);
  float fade = 0.f;
  fade += KeyHeld({"]"}) ? 1.f : 0.f;
  fade -= KeyHeld({"["}) ? 1.f : 0.f;
  fade += engine::Input::GetGamepadAxis("righttrigger") - engine::Input::GetGamepadAxis("lefttrigger");
  if (std::abs(fade) > kStickDeadZone) {
    SetSelectedOpacity(m_Edited.controls[static_cast<std::size_t>(m_Selected)].opacity +
                       fade * kKeyOpacitySpeed * dt);
  }
}

void TouchLayoutEditor::LateUpdate() {
  // Lays everything out again only when the screen mapping has changed since the last Refresh.
  if (!m_Closing && m_ScreenVersion != engine::ScreenMapping::Current().version) Refresh();
}

// The grip tells the editor which control it covers; later events need only the pointer's id. Each
// handler does nothing once the editor is gone.
void TouchLayoutGrip::OnPointerDown(engine::PointerEventData& data) {
  if (TouchLayoutEditor* e = editor.Get()) e->OnFingerDown(index, data);
}
// The beginning, middle and end of a drag all count as moves. The editor works from the difference
// to the last position, so an event that repeats a position moves nothing.
void TouchLayoutGrip::OnBeginDrag(engine::PointerEventData& data) {
  if (TouchLayoutEditor* e = editor.Get()) e->OnFingerMove(data);
}
void TouchLayoutGrip::OnDrag(engine::PointerEventData& data) {
  if (TouchLayoutEditor* e = editor.Get()) e->OnFingerMove(data);
}
void TouchLayoutGrip::OnEndDrag(engine::PointerEventData& data) {
  if (TouchLayoutEditor* e = editor.Get()) e->OnFingerMove(data);
}
// Frees the finger's slot, which would otherwise stay taken and keep a later finger out.
void TouchLayoutGrip::OnPointerUp(engine::PointerEventData& data) {
  if (TouchLayoutEditor* e = editor.Get()) e->OnFingerUp(data);
}

}  // namespace game
