#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class WeaponInstance;

/// One slot of the holster: the gun's name and icon, a mark while it is in hand, and a button
/// that draws it (only while it is not already in hand).
class WeaponHolsterGrid final : public engine::Component {
 public:
  engine::Handle<engine::Text> gunNameText;
  engine::Handle<engine::Image> gunIcon;
  engine::Handle<engine::CanvasGroup> equipFlagCng;
  engine::Handle<engine::Button> gridBtn;

  void RefreshInfo(const WeaponInstance& tWeapon, bool gearFlag);
};

/// The two holster slots the player switches guns with; a slot without a gun is hidden.
class WeaponHolsterTab final : public engine::Component {
 public:
  static constexpr int kSlotCount = 2;

  std::vector<engine::Handle<WeaponHolsterGrid>> gridList;

  WeaponHolsterTab() { gridList.reserve(kSlotCount); }

  void RefreshHolsterTab(const std::vector<const WeaponInstance*>& weaponList, int curGearIdx);
  void RequestSwapGun(int idx);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
