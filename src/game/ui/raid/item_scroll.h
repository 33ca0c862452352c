#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"
#include "game/core/hub_subscriptions.h"
#include "game/ui/raid/item_stack_info.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class ItemInstance;
class ItemStack;

/// The backpack's scrolling list of stacks. Entries come from their pool as the list grows and
/// go back when it shrinks. A drag that starts steeply scrolls the list; one that starts
/// sideways lifts the entry under the finger, which the drop area beside the list takes.
class ItemScroll final : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  static constexpr std::size_t kReservedStacks = 48;  // a full backpack's worth, made once
  static constexpr float kDragIconAlpha = 0.8f;
  /// Most entries ever listed. A real backpack shows a few dozen stacks; a count no backpack
  /// can hold (an edited save) must not make the list build millions of them.
  static constexpr int kMaxShownStacks = 256;

  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::RectTransform> contentRoot;
  engine::Handle<engine::ScrollRect> scrollRect;
  /// Catalogue name (or GUID) of the pooled entry; its GUID keys the pool.
  std::string itemStackAssetRef = "UI_ItemStack";
  std::vector<engine::Handle<ItemStack>> curItemStacks;
  engine::Handle<engine::Image> dragIcon;
  engine::Handle<engine::RectTransform> dragIconT;
  float dragAngleVerticalThreshold = 30.f;  // degrees
  std::vector<ItemStackInfo> curItemStackInfos;
  /// Lit while an entry is being dragged, to show where it can go (optional).
  engine::Handle<engine::CanvasGroup> dropHint;

  ItemScroll();

  ItemStack* CurSelectedItemStack() const;
  ItemStack* DraggingItemStack() const;
  bool ItemStackDragFlag() const { return itemStackDragFlag; }

  void RefreshItemScroll(const std::vector<const ItemInstance*>& items);
  void OnItemStackSelected(ItemStack* itemStack);
  /// Same as an entry's drop button, for controls bound to the list.
  void OpenDropDetailPanel(ItemStack* itemStack);
  /// The drop area took the dragged entry: drops its whole count.
  void DropDraggedItemStack();
  /// Scrolls so `itemStack` is wholly in view.
  void ScrollIntoView(const ItemStack& itemStack);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BuildStackInfos(const std::vector<const ItemInstance*>& items);
  ItemStack* RequestEntry();
  void ReturnEntry(ItemStack& entry);
  const std::string& PoolGuid();

  engine::Handle<ItemStack> curSelectedItemStack;
  bool itemStackDragFlag = false;
  engine::Handle<ItemStack> draggingItemStack;
  std::string m_PoolGuid;
  bool m_WarnedNoPool = false;
  bool m_WarnedTooMany = false;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
