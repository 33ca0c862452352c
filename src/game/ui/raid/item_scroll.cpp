/*
 * Turns the backpack's items into a flat list of stacks and shows them with pooled entries in the
 * same order. RefreshItemScroll() rebuilds the stack infos first, then matches entries to them by
 * index, returning surplus entries to the pool and requesting the ones it lacks. A press on an
 * entry arrives through the UI hub and moves the selection. Drags pass through OnBeginDrag(),
 * OnDrag() and OnEndDrag(), which share itemStackDragFlag and draggingItemStack; a drop must be
 * taken before OnEndDrag() clears them.
 */
#include "game/ui/raid/item_scroll.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_instance.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/ui/raid/backpack_widgets.h"
#include "game/ui/raid/item_stack.h"

namespace game {
namespace {

// Tints the drag icon when the lifted entry has no sprite; the value matches the tile ItemStack
// draws, so the two look alike.
constexpr glm::vec4 kMissingIconColour{0.25f, 0.27f, 0.3f, 1.f};

void MarkLayoutDirty(engine::RectTransform* content) {
  if (content == nullptr) return;
  if (auto* layout = content->GetComponent<engine::LayoutGroup>()) layout->SetDirty();
}

}  // namespace

// Reserving only avoids early reallocation: a list longer than 48 stacks still works, up to the
// cap of kMaxShownStacks.
ItemScroll::ItemScroll() {
  curItemStacks.reserve(kReservedStacks);
  curItemStackInfos.reserve(kReservedStacks);
}

void ItemScroll::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OnItemStackSelected,
                         {this, &ItemScroll::OnItemStackSelected});
}

// The listener is bound to this object, so it has to be gone before the component is.
void ItemScroll::OnDestroy() {
  m_Subscriptions.Clear();
}

ItemStack* ItemScroll::CurSelectedItemStack() const {
  return curSelectedItemStack.Get();
}

ItemStack* ItemScroll::DraggingItemStack() const {
  return draggingItemStack.Get();
}

// Splits each item into stacks in input order. Null items, items without data and counts of zero
// or less add nothing. An item with three stacks gives two infos of MaxStackCount() and one of
// LastStackItemCount().
void ItemScroll::BuildStackInfos(const std::vector<const ItemInstance*>& items) {
  curItemStackInfos.clear();
  for (const ItemInstance* instance : items) {
    if (instance == nullptr || instance->ItemData() == nullptr || instance->ItemCount() <= 0) {
      continue;
    }
    const ItemDataSO* data = instance->ItemData();
    const int stacks = instance->StackCount();
    if (stacks > 1) {
      // Takes no more than the room left under the cap. With 250 infos listed and an item of 10
      // stacks, shown is min(10, 6) = 6.
      const int shown =
          std::min(stacks, kMaxShownStacks - static_cast<int>(curItemStackInfos.size()));
      for (int i = 0; i < shown; ++i) {
        // Compared with stacks, not shown: when the cap cuts an item short, the part-filled last
        // stack is among those left out and the listed ones are all full.
        const bool last = i == stacks - 1;
        curItemStackInfos.emplace_back(
            data, last ? instance->LastStackItemCount() : data->MaxStackCount());
      }
      if (shown < stacks && !m_WarnedTooMany) {
        engine::Log::Warningf("ItemScroll: more than %d stacks; the rest are not listed",
                              kMaxShownStacks);
        m_WarnedTooMany = true;
      }
    } else if (static_cast<int>(curItemStackInfos.size()) < kMaxShownStacks) {
      curItemStackInfos.emplace_back(data, instance->ItemCount());
    }
    // Leaving here means the loop body is never entered with a full list, so the room computed
    // above is at least one.
    if (static_cast<int>(curItemStackInfos.size()) >= kMaxShownStacks) break;
  }
}

void ItemScroll::RefreshItemScroll(const std::vector<const ItemInstance*>& items) {
  BuildStackInfos(items);
  const std::size_t wanted = curItemStackInfos.size();
  // Trims from the back so the remaining entries keep their index: going from five stacks to three
  // returns the last two.
  while (curItemStacks.size() > wanted) {
    ItemStack* surplus = curItemStacks.back().Get();
    curItemStacks.pop_back();
    if (surplus != nullptr) ReturnEntry(*surplus);
  }
  engine::RectTransform* content = contentRoot.Get();
  for (std::size_t i = 0; i < wanted; ++i) {
    // A missing slot and a slot whose handle yields null both need a new entry. The first is
    // appended and the second filled in place, which keeps entries and infos paired by index.
    ItemStack* entry = i < curItemStacks.size() ? curItemStacks[i].Get() : nullptr;
    if (entry == nullptr) {
      entry = RequestEntry();
      // Without an entry there is nothing to append, and going on would break the pairing; the
      // next refresh asks again.
      if (entry == nullptr) break;
      if (i < curItemStacks.size()) {
        curItemStacks[i] = engine::Handle<ItemStack>::From(entry);
      } else {
        curItemStacks.push_back(engine::Handle<ItemStack>::From(entry));
      }
    }
    entry->Init(curItemStackInfos[i]);
    // Sibling order is display order: a replacement takes its predecessor's place.
    entry->transform()->SetSiblingIndex(static_cast<int>(i));
  }
  // Entries may have been added, removed or reordered, so the layout has to place them again.
  MarkLayoutDirty(content);
}

// Gets an entry from the pool and puts it under the content in its resting state. Returns null if
// there is no pool, no object or no usable entry; the caller must check.
ItemStack* ItemScroll::RequestEntry() {
  PoolManager* pools = PoolManager::Instance();
  const std::string& guid = PoolGuid();
  if (pools == nullptr || guid.empty() || pools->FindPool(guid) == nullptr) {
    // Refreshes can be frequent, so the warning is given once per list.
    if (!m_WarnedNoPool) {
      engine::Log::Warningf("ItemScroll: no pool for \"%s\"; the backpack list stays empty",
                            itemStackAssetRef.c_str());
      m_WarnedNoPool = true;
    }
    return nullptr;
  }
  PoolableObject* po = pools->RequestFromPool(guid);
  if (po == nullptr) return nullptr;
  auto* entry = dynamic_cast<ItemStack*>(po->MonoComp());
  engine::RectTransform* content = contentRoot.Get();
  if (entry == nullptr || content == nullptr) {
    // The object has already left the pool, so it must be handed back on this path or it would be
    // lost to later requests.
    po->InitiativeReturn();
    return nullptr;
  }
  entry->transform()->SetParent(content->transform(), false);
  // Undoes whatever scale and selection the entry was left with, so every request starts from the
  // same look.
  entry->transform()->SetLocalScale(glm::vec3(1.f));
  entry->SetSelected(false);
  if (engine::RectTransform* rect = entry->RectTransform()) rect->Refresh();
  return entry;
}

void ItemScroll::ReturnEntry(ItemStack& entry) {
  // A pooled entry must come back plain, or its next user would show it selected.
  if (curSelectedItemStack.Get() == &entry) curSelectedItemStack.Reset();
  entry.SetSelected(false);
  if (PoolableObject* po = entry.poComp.Get()) po->InitiativeReturn();
}

// Looked up on first use and then kept. An empty result is not remembered, so a lookup that fails
// is tried again next time; after one succeeds, changing itemStackAssetRef has no effect.
const std::string& ItemScroll::PoolGuid() {
  if (m_PoolGuid.empty()) m_PoolGuid = backpack_widget::PoolGuidOf(itemStackAssetRef);
  return m_PoolGuid;
}

// At most one entry is selected through here. Pressing the selected entry again leaves it
// selected, and null only deselects the previous one.
void ItemScroll::OnItemStackSelected(ItemStack* itemStack) {
  ItemStack* previous = curSelectedItemStack.Get();
  if (previous != nullptr && previous != itemStack) previous->SetSelected(false);
  curSelectedItemStack = engine::Handle<ItemStack>::From(itemStack);
  if (itemStack != nullptr) itemStack->SetSelected(true);
  // SetSelected() changes the entry's height, which moves everything below it.
  MarkLayoutDirty(contentRoot.Get());
}

void ItemScroll::OpenDropDetailPanel(ItemStack* itemStack) {
  UIMessageHub_Ingame::OpenDropDetailPanel.Invoke(itemStack);
}

// Must run before OnEndDrag(), which clears both the flag and the handle tested here.
void ItemScroll::DropDraggedItemStack() {
  const ItemStack* entry = draggingItemStack.Get();
  if (!itemStackDragFlag || entry == nullptr) return;
  ItemOperationMessageHub::DropItem.Invoke(entry->RepresenItemName(), entry->RepresentCount());
}

void ItemScroll::ScrollIntoView(const ItemStack& itemStack) {
  engine::RectTransform* content = contentRoot.Get();
  const engine::RectTransform* view = rectTransform.Get();
  const engine::RectTransform* rect = itemStack.RectTransform();
  if (content == nullptr || view == nullptr || rect == nullptr) return;
  // A size just changed by a selection reaches its neighbours only when the layout rebuilds.
  if (auto* layout = content->GetComponent<engine::LayoutGroup>()) layout->Rebuild();
  const auto entry = rect->GetWorldCorners();
  const auto area = view->GetWorldCorners();
  // Corner 1 gives the top edge and corner 0 the bottom. An entry top at 950 under a view top at
  // 900 gives -50 and moves the content down; an entry bottom at 80 over a view bottom at 100
  // gives +20 and moves it up.
  float shift = 0.f;
  if (entry[1].y > area[1].y) {
    shift = area[1].y - entry[1].y;
  } else if (entry[0].y < area[0].y) {
    shift = area[0].y - entry[0].y;
  }
  if (shift == 0.f) return;
  content->SetAnchoredPosition(content->anchoredPosition() + glm::vec2(0.f, shift));
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->Clamp();
}

void ItemScroll::OnBeginDrag(engine::PointerEventData& eventData) {
  engine::GameObject* pressed = eventData.pointerPressRaycast.Get();
  ItemStack* entry = pressed != nullptr ? pressed->GetComponentInParent<ItemStack>() : nullptr;
  if (entry == nullptr) return;
  const glm::vec2 drag = eventData.position - eventData.pressPosition;
  const float length = glm::length(drag);
  // Angle from straight up, 0 to 180 degrees. With the default threshold of 30, a drag of (5, 20)
  // is about 14 degrees and is left to scrolling, while (20, -5) is about 104 and lifts the entry.
  // A zero-length drag counts as 0 and lifts nothing. The clamp keeps rounding from pushing the
  // ratio outside the range acos accepts.
  const float angle =
      length > 0.f ? glm::degrees(std::acos(std::clamp(drag.y / length, -1.f, 1.f))) : 0.f;
  if (angle < dragAngleVerticalThreshold || angle > 180.f - dragAngleVerticalThreshold) return;
  itemStackDragFlag = true;
  draggingItemStack = engine::Handle<ItemStack>::From(entry);
  if (engine::Image* icon = dragIcon.Get()) {
    const std::string& sprite = entry->ItemIconSprite();
    icon->SetSprite(sprite);
    icon->color = sprite.empty() ? kMissingIconColour : glm::vec4(1.f);
    // Set after the whole colour is assigned, since that assignment overwrites the alpha too.
    icon->color.a = kDragIconAlpha;
  }
  // Scrolling is off while an entry is carried, so the list stays still under it; OnEndDrag()
  // turns it back on.
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetEnabled(false);
  if (engine::CanvasGroup* hint = dropHint.Get()) hint->alpha = 1.f;
  // Places the icon under the pointer at once instead of where the last drag left it.
  OnDrag(eventData);
}

void ItemScroll::OnDrag(engine::PointerEventData& eventData) {
  if (!itemStackDragFlag) return;
  engine::RectTransform* icon = dragIconT.Get();
  const engine::RectTransform* list = rectTransform.Get();
  const engine::RectTransform* parent = icon != nullptr ? icon->parentRect() : nullptr;
  glm::vec3 world;
  if (parent == nullptr || list == nullptr ||
      !engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*list, eventData.position,
                                                                        world)) {
    return;
  }
  // The icon's parent is centred on its own pivot, so its local point is its anchored place.
  const glm::vec3 local = parent->transform()->InverseTransformPoint(world);
  icon->SetAnchoredPosition({local.x, local.y});
}

// Also correct for a drag that lifted nothing: each step just restores the resting state.
void ItemScroll::OnEndDrag(engine::PointerEventData&) {
  if (engine::ScrollRect* scroll = scrollRect.Get()) scroll->SetEnabled(true);
  itemStackDragFlag = false;
  draggingItemStack.Reset();
  if (engine::Image* icon = dragIcon.Get()) {
    icon->SetSprite("");
    icon->color.a = 0.f;
  }
  if (engine::CanvasGroup* hint = dropHint.Get()) hint->alpha = 0.f;
}

}  // namespace game
