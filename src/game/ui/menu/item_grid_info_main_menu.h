#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/items/item_instance.h"
#include "game/items/item_types.h"
#include "game/ui/menu/base_ui_view.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ItemDataSO;
class ItemGrid_MainMenu;

/// The actions for a tapped storage cell: move it to the other storage or sell it. Both open
/// the quantity dialog with the most the action allows; a transfer that cannot fit a single
/// unit says so instead.
class ItemGridInfo_MainMenu final : public BaseUIView {
 public:
  static constexpr float kFadeSeconds = 0.1f;

  const ItemDataSO* representItem = nullptr;  // borrowed from the item registry
  engine::Handle<engine::Text> itemNameText;
  engine::Handle<engine::RectTransform> rectT;  // top-left pivot, placed at the cell's corner
  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::Button> upperButton;
  engine::Handle<engine::Button> lowerButton;
  engine::Handle<engine::Text> upperButtonText;
  engine::Handle<engine::Text> lowerButtonText;
  glm::vec3 offset{16.f, -16.f, 0.f};  // interface units after the cell's bottom-right corner
  std::optional<ItemInstance> representItemIns;
  InventoryTypeE representInventoryType = InventoryTypeE::WareHouse;

  void LeftButtonTriggered();
  void RightButtonTriggered();

 protected:
  void Awake() override;
  void EventRegister() override;

 private:
  void ShowGridInfo(InventoryTypeE type, ItemGrid_MainMenu* grid);
  void HideGridInfo() { ToggleActive(false); }
  void PlaceAt(const ItemGrid_MainMenu& grid);
  void Fade(bool shown);

  engine::Tween m_Fade;
};

}  // namespace game
