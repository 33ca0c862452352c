#pragma once

#include "engine/scene/component.h"
#include "game/core/hub_subscriptions.h"
#include "game/ui/menu/menu_types.h"

namespace game {

/// Decides which page of the menu is shown: tab presses come in, the page swap and the
/// background's visibility go out.
class TabHub_MainMenu final : public engine::Component {
 public:
  ContentTabE defaultActiveTab = ContentTabE::Map;

  ContentTabE CurActiveTabE() const { return curActiveTabE; }
  void Init() { SetNewActiveTab(defaultActiveTab); }
  void SetNewActiveTab(ContentTabE curTabE);
  void OnTabButtonClicked(ContentTabE curTabE);

 protected:
  void Awake() override;
  void Start() override { Init(); }
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  ContentTabE curActiveTabE = ContentTabE::Map;
  bool m_HasActiveTab = false;  // the first page is chosen even when it equals the default
  HubSubscriptions m_Hubs;
};

}  // namespace game
