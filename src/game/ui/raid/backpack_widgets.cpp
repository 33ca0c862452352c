/*
 * Holds the helpers for building a backpack button, finding a pool key and switching a canvas
 * group. Buttons are assembled from the raid panel helpers, while pool keys are looked up in the
 * resource loader's catalogue. Nothing is kept between calls.
 */
#include "game/ui/raid/backpack_widgets.h"

#include "engine/base/guid.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/resources/resource_load_manager.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game::backpack_widget {

engine::Button* MakeButton(const char* name, engine::Transform& parent, const glm::vec2& anchor,
                           const glm::vec2& pivot, const glm::vec2& position, const glm::vec2& size,
                           const glm::vec4& colour, std::string_view text, engine::Text** label) {
  engine::RectTransform* rect = raid_panel::MakeRect(name, parent, anchor, pivot, position, size);
  engine::Image* back = raid_panel::AddImage(*rect, "", colour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 10.f;
  back->raycastTarget = true;  // the button's touch area
  auto* button = rect->gameObject()->AddComponent<engine::Button>();
  engine::RectTransform* labelRect = raid_panel::MakeRect("Label", *rect->transform(), {0.5f, 0.5f},
                                                          {0.5f, 0.5f}, {0.f, 0.f}, size);
  // Replaces the centred anchors given above, so the label follows the button's rect.
  labelRect->StretchToParent();
  engine::Text* written =
      raid_panel::AddText(*labelRect, kButtonFontSize, engine::TextAlignment::MiddleCenter);
  written->SetWrap(false);
  written->SetText(text);
  if (label != nullptr) *label = written;
  return button;
}

std::string PoolGuidOf(const std::string& reference) {
  // Text that already parses as a GUID is returned as written, without a catalogue lookup. A name
  // comes back as the GUID of its entry, or as an empty string when there is no loader or no
  // match.
  if (engine::Guid::Parse(reference)) return reference;
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  const engine::AssetEntry* named =
      loader != nullptr ? loader->Catalog().FindByName(reference) : nullptr;
  return named != nullptr ? named->guid.ToString(false) : std::string();
}

void SetGroupShown(engine::CanvasGroup* group, bool shown) {
  if (group == nullptr) return;
  group->alpha = shown ? 1.f : 0.f;
  // Alpha alone would leave an invisible group still catching taps, so both input switches follow
  // it.
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace game::backpack_widget
