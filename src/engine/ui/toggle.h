#pragma once

#include <vector>

#include "engine/scene/handle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

/// An on/off switch. A tap flips it and calls onValueChanged(isOn); setting it from code does
/// not call back. In a group, turning one on turns the others off (they call back too, when
/// the change came from a tap).
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<bool> onValueChanged;
  /// Shown while on (its object is activated and deactivated); optional.
  Handle<GameObject> graphic;

  bool isOn() const { return m_IsOn; }
  /// Sets the state without calling back (groups are kept consistent).
  void SetIsOn(bool on) { Set(on, false); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData&) override;

 protected:
  void Awake() override;
  void OnDestroy() override { SetGroup(nullptr); }

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic() const;

  bool m_IsOn = false;
  Handle<ToggleGroup> m_Group;
};

/// At most one of its toggles is on; with allowSwitchOff false, tapping the one that is on
/// leaves it on.
class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  /// The first toggle that is on, or nullptr.
  Toggle* ActiveToggle() const;
  void SetAllTogglesOff(bool notify = false);

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void TurnOthersOff(const Toggle& on, bool notify);

  std::vector<Handle<Toggle>> m_Toggles;
};

}  // namespace engine
