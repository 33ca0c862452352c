#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/hub_subscriptions.h"

namespace game {

class BaseUIContent;

/// A menu widget switched active or inactive through events: pages, tab buttons, toggles and
/// pop-ups. Views start inactive and raise their events only on a change, so listeners animate
/// once per switch. Hub listeners a view adds go through `m_Hubs` and are undone at teardown.
class BaseUIView : public engine::Component {
 public:
  bool ActiveFlag() const { return activeFlag; }

  /// Raises `OnActive` or `OnInactive` when `flag` differs from the present state, then keeps
  /// it. Listeners see the old flag, so a refresh can tell a first display from a repeat.
  void ToggleActive(bool flag);

  CustomEvent<> OnActive;
  CustomEvent<> OnInactive;
  engine::Handle<BaseUIContent> uiContent;  // refreshed on every activation; may be absent

 protected:
  void Awake() override { EventRegister(); }
  void OnDestroy() override;

  /// The base refreshes `uiContent` on activation; derived views add their own listeners
  /// after calling it, so a page's content is refilled before its slide begins.
  virtual void EventRegister();
  virtual void EventUnregister() {}

  bool activeFlag = false;
  HubSubscriptions m_Hubs;

 private:
  void RefreshContentOnActive();
};

/// What a view shows: refilled from hub queries whenever its view becomes active, never kept
/// as state of its own.
class BaseUIContent : public engine::Component {
 public:
  engine::Handle<BaseUIView> uiView;

  virtual void RefreshContent() {}

 protected:
  void Awake() override { EventRegister(); }
  void OnDestroy() override;
  virtual void EventRegister() {}
  virtual void EventUnregister() {}

  HubSubscriptions m_Hubs;
};

}  // namespace game
