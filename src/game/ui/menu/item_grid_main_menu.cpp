/*
 * Fills a storage cell with an item's icon and count, reports taps on it, and builds its prefab.
 * Build creates the parts and stores their handles in the component; InitGrid later writes through
 * those handles and can be called again for each reuse. A tap goes from the button to
 * OnGridClicked, which sends the cell and its storage type to the menu hub.
 */
#include "game/ui/menu/item_grid_main_menu.h"

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/resources/poolable_object.h"
#include "game/ui/menu/menu_text_format.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {
namespace {

constexpr float kIconSide = 96.f;       // interface units
constexpr float kCountTextSize = 32.f;  // interface units
constexpr glm::vec4 kCellColour{0.16f, 0.18f, 0.2f, 1.f};

}  // namespace

void ItemGrid_MainMenu::InitGrid(InventoryTypeE type, const ItemInstance& instance) {
  representInventoryType = type;
  curRepresentItemIns = instance;
  if (engine::Image* icon = gridIcon.Get()) icon->SetSprite(instance.ItemData()->ItemIcon());
  if (engine::Text* count = itemCountText.Get()) {
    count->SetText(MenuFormat("{0}", {instance.ItemCount()}));
  }
}

void ItemGrid_MainMenu::OnGridClicked() {
  UIMessageHub_MainMenu::OnItemGridClicked.Invoke(representInventoryType, this);
}

bool ItemGrid_MainMenu::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  auto* rect = root.AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(glm::vec2(kSide));
  // The root's shape takes the taps for the whole square; the icon above it is kept out of
  // raycasts so that it does not intercept them.
  MenuShape(root, engine::SpriteShape::RoundedRect, kCellColour, true);
  engine::RectTransform* iconRect =
      MenuRect("Icon", *root.transform(), {0.5f, 0.5f}, {0.f, 12.f}, glm::vec2(kIconSide));
  auto* icon = iconRect->gameObject()->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  // Anchored to the bottom-right corner: the centre lies 71 units left of the edge and the text is
  // 134 wide, so it ends 4 units inside the cell.
  engine::Text* count = MenuText("Count", *root.transform(), "0", kCountTextSize, {1.f, 0.f},
                                 {-kSide * 0.5f + 4.f, 22.f}, {kSide - 16.f, 40.f},
                                 engine::TextAlignment::MiddleRight);
  auto* grid = root.AddComponent<ItemGrid_MainMenu>();
  grid->rectT = engine::Handle<engine::RectTransform>::From(rect);
  grid->gridIcon = engine::Handle<engine::Image>::From(icon);
  grid->itemCountText = engine::Handle<engine::Text>::From(count);
  auto* button = root.AddComponent<engine::Button>();
  OnClick(*button, grid, &ItemGrid_MainMenu::OnGridClicked);
  auto* po = root.AddComponent<PoolableObject>();
  // Linked both ways, so the pool handle can reach the cell and the cell its pool handle.
  po->SetMonoComp(grid);
  grid->poComp = engine::Handle<PoolableObject>::From(po);
  return true;
}

}  // namespace game
