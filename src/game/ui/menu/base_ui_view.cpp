/*
 * Turns changes of a view's flag into events and refills its content on activation.
 */
#include "game/ui/menu/base_ui_view.h"

namespace game {

void BaseUIView::ToggleActive(bool flag) {
  if (flag == activeFlag) return;
  // A listener must not call ToggleActive with this same flag: activeFlag is still the old one, so
  // the call would recurse.
  if (flag) {
    OnActive.Invoke();
  } else {
    OnInactive.Invoke();
  }
  activeFlag = flag;
}

void BaseUIView::OnDestroy() {
  EventUnregister();
  m_Hubs.Clear();
}

void BaseUIView::EventRegister() {
  OnActive.AddListener({this, &BaseUIView::RefreshContentOnActive});
}

void BaseUIView::RefreshContentOnActive() {
  if (BaseUIContent* content = uiContent.Get()) content->RefreshContent();
}

void BaseUIContent::OnDestroy() {
  EventUnregister();
  m_Hubs.Clear();
}

}  // namespace game
