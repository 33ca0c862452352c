#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class GameObject;
}

namespace game {

class CapacityDisplay;
class GunTab;
class ItemScroll;

/// The raid's backpack screen: how full the backpack is, its stacks and the carried guns. It is
/// there for the whole raid and shows its content only while open; every change it asks for
/// goes to the item manager, and it redraws itself whenever the item manager says the backpack
/// changed.
class BackpackUIOperator final : public engine::Component {
 public:
  engine::Handle<engine::GameObject> backPackContentGo;
  engine::Handle<CapacityDisplay> capacityDisplay;
  engine::Handle<ItemScroll> itemScroll;
  engine::Handle<GunTab> gunTab;

  bool OpenFlag() const { return openFlag; }

  void OpenBackpackUI();
  void CloseBackpackUI();
  void ToggleBackPackOpen();
  /// Redraws from a fresh snapshot of the backpack; nothing while closed.
  void RefreshBackPackView();
  /// The screen's close button: the player's inventory closes it and gives the controls back.
  void TurnOffBtnPressed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowContent(bool shown);

  bool openFlag = false;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
