#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "game/raid/player_controls_layout.h"
#include "game/raid/raid_controls_placement.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace game {

/// The editor of the player's touch layout: the raid's controls over a still of the raid (the
/// level from where the player enters), laid out exactly as the raid lays them out on this
/// screen. A finger drags a control, a second
/// finger pinches it larger or smaller; sliders set the chosen control's size and opacity; the
/// whole layout flips for the left hand or goes back to the shipped one. Saving writes the
/// player's layout file, which the next raid reads; cancelling leaves it as it was.
///
/// Keys and gamepad: Tab or the shoulder buttons choose a control, the arrows, d-pad or left
/// stick move it, +/- or Y/X resize it, ] / [ or the triggers change its opacity, L or Back
/// flips the layout, Backspace or a left-stick press resets it, Enter, A or Start saves and
/// Escape or B cancels.
///
/// A move or resize that would push a control off the screen, onto another control, onto the
/// raid's pause button or under the toolbar is held where it last fitted, so what is saved
/// always fits this screen. A flip that would put a control on the pause button moves it down.
class TouchLayoutEditor final : public engine::Component {
 public:
  static constexpr std::string_view kRootName = "TouchLayoutEditor";
  static constexpr int kSortingOrder = 50;       // over the menu, under its message line
  static constexpr float kKeyMoveSpeed = 600.f;  // interface units per second
  static constexpr float kKeyScaleSpeed = 0.75f;    // scale per second
  static constexpr float kKeyOpacitySpeed = 0.75f;  // opacity per second
  static constexpr float kStickDeadZone = 0.3f;     // of full deflection

  /// Opens the editor over the active scene with the player's saved layout, or returns the one
  /// already open. The screen's own key handlers in `resting` (its focus, its page keys; null
  /// entries are skipped) rest until the editor closes, so no key reaches what lies beneath.
  static TouchLayoutEditor* Open(std::initializer_list<engine::Component*> resting = {});
  /// The open editor, or nullptr.
  static TouchLayoutEditor* Current();

  const PlayerControlsLayout& edited() const { return m_Edited; }
  /// Index into edited().controls of the chosen control; -1 for none.
  int selected() const { return m_Selected; }
  const std::string& status() const { return m_Status; }
  const RaidControlsPlacement& placement() const { return m_Placement; }

  void Select(int index);
  /// Chooses the next (+1) or previous (-1) control that can move.
  void SelectNext(int step);
  /// Moves the chosen control by `delta` interface units; false when it could not move at all.
  bool MoveSelected(glm::vec2 delta);
  /// False when the control cannot grow to `scale` here; it then keeps its size.
  bool ScaleSelected(float scale);
  void SetSelectedOpacity(float opacity);
  void Flip();
  void Reset();
  /// Writes the layout and closes; on failure stays open and says so.
  bool Save();
  void Cancel();

  // From the control stand-ins and the backdrop (index -1): fingers that drag and pinch.
  void OnFingerDown(int index, const engine::PointerEventData& data);
  void OnFingerMove(const engine::PointerEventData& data);
  void OnFingerUp(const engine::PointerEventData& data);

  // Built by Open.
  struct ControlWidgets {
    engine::Handle<engine::RectTransform> rect;  // what fingers grab
    engine::Handle<engine::RectTransform> base;  // a stick's base within a fixed area
    engine::Handle<engine::RectTransform> knob;
    engine::Handle<engine::Image> face;
    engine::Handle<engine::Image> ring;
    engine::Handle<engine::Image> knobImage;
    engine::Handle<engine::Text> label;
    engine::Handle<engine::GameObject> selection;
  };
  std::vector<ControlWidgets> widgets;  // one per control
  std::vector<engine::Handle<engine::RectTransform>> areas;  // a stretched stick's reach
  engine::Handle<engine::GameObject> still;  // the raid's still behind the controls
  engine::Handle<engine::RectTransform> controlsRoot;
  engine::Handle<engine::RectTransform> toolbar;
  engine::Handle<engine::Slider> scaleSlider;
  engine::Handle<engine::Slider> opacitySlider;
  engine::Handle<engine::Toggle> leftHandedToggle;
  engine::Handle<engine::Text> statusText;

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Finger {
    int id = -1;  // -1: free
    glm::vec2 position{0.f};
    bool onControl = false;
  };

  void Refresh();
  void ShowSelection();
  void Close();
  void WakeResting();
  void ReadKeys();
  bool Fits(const PlayerControlsLayout& layout) const;
  bool Accept(PlayerControlsLayout candidate);
  engine::Rect ToolbarRect() const;
  /// Where the raid's pause button sits, which no control may cover.
  engine::Rect PauseRect() const;
  /// Moves down whatever a flip put onto the pause button.
  void ClearPauseButton();
  const engine::Rect& ControlRect(const RaidControlsPlacement& placed, std::size_t index) const;
  Finger* FindFinger(int id);
  int FingerCount() const;

  PlayerControlsLayout m_Edited;
  RaidControlsLayout m_Shipped;
  RaidControlsPlacement m_Placement;
  int m_Selected = -1;
  std::string m_Status;
  std::array<Finger, 2> m_Fingers{};
  float m_PinchDistance = 0.f;  // interface units between the fingers when the pinch began
  float m_PinchScale = 1.f;
  std::vector<engine::Handle<engine::Component>> m_Resting;
  std::uint32_t m_ScreenVersion = 0;
  bool m_Closing = false;

  friend struct TouchLayoutEditorBuilder;
};

/// The still of the raid, a stand-in for each of `editor`'s controls and the toolbar, under
/// `root` (the editor's canvas); the editor places them.
void BuildTouchLayoutEditorWidgets(engine::GameObject& root, TouchLayoutEditor& editor);

/// Passes a finger on a control's stand-in (or on the backdrop, index -1) to the editor.
class TouchLayoutGrip final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler,
                              public engine::IPointerUpHandler {
 public:
  int index = -1;
  engine::Handle<TouchLayoutEditor> editor;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
};

}  // namespace game
