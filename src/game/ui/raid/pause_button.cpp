/*
 * Builds the pause icon and turns a pointer landing on it into a pause request on the in-game hub,
 * keeping no pause state of its own.
 */
#include "game/ui/raid/pause_button.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game {

PauseButton* PauseButton::Build(engine::Transform& parent) {
  engine::RectTransform* rect = raid_panel::MakeRect("PauseButton", parent, {0.f, 1.f},
                                                     {0.5f, 0.5f}, kCenter, glm::vec2(kDiameter));
  // Pointer events find the button through this image, so it has to take raycasts.
  raid_panel::AddImage(*rect, "Icon_Pause", glm::vec4(1.f))->raycastTarget = true;
  return rect->gameObject()->AddComponent<PauseButton>();
}

void PauseButton::PauseButtonDown() {
  IngameMessageHub::RequestPauseGame.Invoke();
}

void PauseButton::OnPointerDown(engine::PointerEventData&) {
  PauseButtonDown();
}

}  // namespace game
