#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"
#include "game/items/item_types.h"
#include "game/ui/raid/item_stack_info.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class JsonValue;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PoolableObject;

/// One stack in the raid backpack's list: icon, name and count, and, while selected, its use
/// and drop buttons. A pooled object: the list hands it out and takes it back as the backpack
/// changes, re-initialising it with whichever stack it now shows.
class ItemStack final : public engine::Component, public engine::IPointerDownHandler {
 public:
  static constexpr const char* kEquipText = "装备";
  static constexpr const char* kUseText = "使用";
  static constexpr const char* kDropText = "丢弃";
  static constexpr const char* kCountPattern = "{0}";

  engine::Handle<PoolableObject> poComp;
  glm::vec2 expandedSize{640.f, 180.f};  // interface units, while selected
  glm::vec2 normalSize{640.f, 120.f};
  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::Image> itemIcon;
  engine::Handle<engine::Text> itemNameText;
  engine::Handle<engine::Text> itemCountText;
  engine::Handle<engine::CanvasGroup> useButtonCng;
  engine::Handle<engine::Text> useButtonText;
  engine::Handle<engine::CanvasGroup> dropButtonCng;
  engine::Handle<engine::Text> dropButtonText;
  engine::Handle<engine::Image> highLight;
  /// The row of buttons shown under the name while the entry is selected.
  engine::Handle<engine::GameObject> actionRow;
  engine::Handle<engine::Button> useButton;
  engine::Handle<engine::Button> dropButton;

  /// The pooled entry's factory: builds the whole entry on `root`.
  static bool Build(engine::GameObject& root, const engine::JsonValue& params);

  engine::RectTransform* RectTransform() const;
  const std::string& ItemIconSprite() const;
  ItemNameE RepresenItemName() const { return represenItemName; }
  int RepresentCount() const { return representCount; }
  const ItemStackInfo& RepresentItemStackInfo() const { return representItemStackInfo; }
  const std::string& RepresentDisplayName() const { return representDisplayName; }
  bool IsSelected() const { return m_Selected; }

  void Init(const ItemStackInfo& info);
  /// Grows and lights the entry (or puts it back to its resting look).
  void SetSelected(bool selected);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  /// The use button: a medical item is used, one unit, and the screen makes way for it.
  void OnLeftBtnPressed();
  /// The drop button: asks for the drop panel with this entry.
  void OpenDropDetailPanel();

 private:
  int representCount = 0;
  ItemNameE represenItemName = ItemNameE::AmmoPack_45ACP;
  ItemStackInfo representItemStackInfo;
  std::string representDisplayName;
  bool m_Selected = false;
  raid_panel::FilledText m_Count;
};

}  // namespace game
