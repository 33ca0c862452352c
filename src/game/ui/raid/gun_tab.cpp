/*
 * Shows the carried guns in pooled GunGrid slots stacked down the tab. RefreshGunTab asks
 * TakeSlots for the slots while it has none, then matches slot i with weapons[i] and redraws it.
 * The slots are kept in gunGridList between redraws.
 */
#include "game/ui/raid/gun_tab.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/ui/raid/backpack_widgets.h"
#include "game/ui/raid/gun_grid.h"

namespace game {
void GunTab::TakeSlots() {
  PoolManager* pools = PoolManager::Instance();
  const std::string guid = backpack_widget::PoolGuidOf(gunGridAssetRef);
  engine::RectTransform* tab = rectTransform.Get();
  if (pools == nullptr || guid.empty() || pools->FindPool(guid) == nullptr || tab == nullptr) {
    // A redraw tries again for as long as the list is empty, so the flag keeps the log to a single
    // warning.
    if (!m_WarnedNoPool) {
      engine::Log::Warningf("GunTab: no pool for \"%s\"; the carried guns are not shown",
                            gunGridAssetRef.c_str());
      m_WarnedNoPool = true;
    }
    return;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    PoolableObject* po = pools->RequestFromPool(guid);
    auto* grid = po != nullptr ? dynamic_cast<GunGrid*>(po->MonoComp()) : nullptr;
    if (grid == nullptr) {
      // An object that carries no GunGrid goes back to the pool, and the tab ends up with fewer
      // slots.
      if (po != nullptr) po->InitiativeReturn();
      continue;
    }
    grid->transform()->SetParent(tab->transform(), false);
    grid->transform()->SetLocalScale(glm::vec3(1.f));
    // Stacked from the top of the tab, slot 0 first.
    if (engine::RectTransform* rect = grid->rectTransform.Get()) {
      rect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
      rect->SetPivot({0.5f, 1.f});
      const float height = rect->sizeDelta().y;
      // Counts the slots already placed rather than using i, so a skipped one leaves no gap. With
      // a height of 190 the first sits at 0 and the second at -210. The slot must therefore be
      // added to the list after this.
      rect->SetAnchoredPosition(
          {0.f, -static_cast<float>(gunGridList.size()) * (height + kSlotGap)});
    }
    gunGridList.push_back(engine::Handle<GunGrid>::From(grid));
  }
}

void GunTab::RefreshGunTab(const std::vector<const WeaponInstance*>& weapons, int gearGunIdx) {
  if (gunGridList.empty()) TakeSlots();
  for (std::size_t i = 0; i < gunGridList.size(); ++i) {
    GunGrid* grid = gunGridList[i].Get();
    if (grid == nullptr) continue;
    const WeaponInstance* weapon = i < weapons.size() ? weapons[i] : nullptr;
    engine::CanvasGroup* group = grid->m_CanvasGroup.Get();
    // Hidden by opacity, so an empty slot keeps its place in the stack.
    if (group != nullptr) group->alpha = weapon != nullptr ? 1.f : 0.f;
    if (weapon == nullptr) continue;
    grid->Init(*weapon);
    if (engine::CanvasGroup* mark = grid->gearFlagCng.Get()) {
      // An index that matches no slot, such as -1, leaves them all unmarked.
      mark->alpha = static_cast<int>(i) == gearGunIdx ? 1.f : 0.f;
    }
  }
}

}  // namespace game
