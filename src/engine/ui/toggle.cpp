/*
 * Switches a widget on and off and keeps a group to one lit toggle. Taps and code both go through
 * Set, which stores the state, updates the graphic, has the group turn the others off and only
 * then calls listeners. Toggle and group hold handles to each other, so a lookup may give null.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

ToggleGroup* Toggle::group() const {
  return m_Group.Get();
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
  if (ToggleGroup* old = m_Group.Get()) old->Unregister(*this);
  m_Group = Handle<ToggleGroup>::From(newGroup);
  if (newGroup == nullptr) return;
  newGroup->Register(*this);
  // A toggle that joins while on wins: one already on goes off without calling back.
  if (m_IsOn) newGroup->TurnOthersOff(*this, false);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ToggleGroup* owner = group();
  // Guards taps only; setting from code can still leave the group with none on.
  if (m_IsOn && owner != nullptr && !owner->allowSwitchOff) return;
  Set(!m_IsOn, true);
}

void Toggle::Set(bool on, bool notify) {
  if (on == m_IsOn) {
    // A graphic wired after the toggle was made still shows the state it is set to.
    ShowGraphic();
    return;
  }
  // Stored before the group and listeners run, so a nested Set to the same value stops at the
  // check above.
  m_IsOn = on;
  ShowGraphic();
  // Others go off first, so listeners of this toggle see the group already consistent.
  if (on) {
    if (ToggleGroup* owner = group()) owner->TurnOthersOff(*this, notify);
  }
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() const {
  if (GameObject* shown = graphic.Get(); shown != nullptr && shown->activeSelf() != m_IsOn) {
    shown->SetActive(m_IsOn);
  }
}

void ToggleGroup::Register(Toggle& toggle) {
  const auto handle = Handle<Toggle>::From(&toggle);
  if (std::find(m_Toggles.begin(), m_Toggles.end(), handle) == m_Toggles.end()) {
    m_Toggles.push_back(handle);
  }
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase(m_Toggles, Handle<Toggle>::From(&toggle));
}

void ToggleGroup::TurnOthersOff(const Toggle& on, bool notify) {
  // Indexed, because Set may run listeners that register or unregister toggles, which would
  // invalidate iterators.
  for (std::size_t i = 0; i < m_Toggles.size(); ++i) {
    Toggle* other = m_Toggles[i].Get();
    if (other != nullptr && other != &on && other->isOn()) other->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Handle<Toggle>& handle : m_Toggles) {
    if (Toggle* toggle = handle.Get(); toggle != nullptr && toggle->isOn()) return toggle;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (std::size_t i = 0; i < m_Toggles.size(); ++i) {
    if (Toggle* toggle = m_Toggles[i].Get(); toggle != nullptr && toggle->isOn()) {
      toggle->Set(false, notify);
    }
  }
}

}  // namespace engine
