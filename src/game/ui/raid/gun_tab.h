#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class RectTransform;
}

namespace game {

class GunGrid;
class WeaponInstance;

/// The backpack screen's tab of carried guns: two slots, taken from their pool on the first
/// redraw, the one of the gun in hand marked, a slot without a gun invisible.
class GunTab final : public engine::Component {
 public:
  static constexpr int kSlotCount = 2;
  static constexpr float kSlotGap = 20.f;  // interface units between the slots

  engine::Handle<engine::RectTransform> rectTransform;
  /// Catalogue name (or GUID) of the pooled slot; its GUID keys the pool.
  std::string gunGridAssetRef = "UI_GunGrid";
  std::vector<engine::Handle<GunGrid>> gunGridList;

  GunTab() { gunGridList.reserve(kSlotCount); }

  void RefreshGunTab(const std::vector<const WeaponInstance*>& weapons, int gearGunIdx);

 private:
  void TakeSlots();

  bool m_WarnedNoPool = false;
};

}  // namespace game
