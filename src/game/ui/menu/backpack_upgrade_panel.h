#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// The backpack's level and what the next one gives and costs. The upgrade asks for a
/// confirmation first; at the top level the button goes away.
class BackpackUpgradePanel final : public engine::Component {
 public:
  static constexpr int kMaxLevel = 2;

  engine::Handle<engine::GameObject> coinUpgradeBtn;
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> descText;
  int upgradePrice = 0;  // coins

  void Refresh();
  void OnUpGradeByCoinsBtnPressed();

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  HubSubscriptions m_Hubs;
  bool m_Upgradable = false;
};

}  // namespace game
