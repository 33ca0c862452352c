/*
 * Fills in one perk tile. Init writes the title, and RefreshContent sets the price and the bought
 * state together, so it can be called again after either changes.
 */
#include "game/ui/menu/perk_grid_main_menu.h"

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void PerkGrid_MainMenu::Init(std::string_view title) {
  if (engine::Text* text = titleText.Get()) text->SetText(title);
}

void PerkGrid_MainMenu::RefreshContent(int price, bool isPerked) {
  if (engine::Text* text = coinText.Get()) text->SetText(std::to_string(price));
  if (engine::CanvasGroup* group = canG.Get()) {
    // Set on every refresh in both directions, so a tile that goes back to not bought takes taps
    // again.
    group->blocksRaycasts = !isPerked;
    group->interactable = !isPerked;
  }
  const glm::vec4 color = isPerked ? kPerkedColor : kOpenColor;
  if (engine::Text* text = statsText.Get()) {
    text->SetText(isPerked ? "已升级" : "未升级");
    text->color = color;
  }
  for (const engine::Handle<engine::Image>& handle : {conner, conner2, rectBorder}) {
    if (engine::Image* image = handle.Get()) image->color = color;
  }
}

}  // namespace game
