#include "game/ui/menu/capacity_bar_main_menu.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/menu_text_format.h"

namespace game {

void CapacityBar_MainMenu::Show(int consumedCapacity, int sumCapacity) {
  if (engine::Text* text = capacityText.Get()) {
    text->SetText(MenuFormat("{0}<color=#808080><size=80%>/{1}</size></color>",
                             {consumedCapacity, sumCapacity}));
  }
  if (engine::RectTransform* fill = fillRect.Get()) {
    // A record holding more than its capacity (an old save) shows a full bar, not a longer one.
    const float share =
        sumCapacity > 0
            ? std::clamp(static_cast<float>(consumedCapacity) / static_cast<float>(sumCapacity),
                         0.f, 1.f)
            : 0.f;
    fill->SetAnchors({0.f, 0.f}, {share, 1.f});
    fill->SetSizeDelta(glm::vec2(0.f));
  }
}

}  // namespace game
