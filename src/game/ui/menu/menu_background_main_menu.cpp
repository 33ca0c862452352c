/*
 * Fades the menu's picture in or out when the main menu hub asks, skipping a repeat of the last
 * request.
 */
#include "game/ui/menu/menu_background_main_menu.h"

#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {

void MenuBackGround_MainMenu::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::ToggleBackGround,
                {this, &MenuBackGround_MainMenu::ToggleBackGround});
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = 1.f;
}

void MenuBackGround_MainMenu::ToggleBackGround(bool flag) {
  if (m_Toggled && flag == toggleFlag) return;
  m_Toggled = true;
  toggleFlag = flag;
  const auto self = engine::Handle<engine::Trackable>::From(this);
  engine::TweenManager::Kill(self);
  // Each fade starts from its opposite end: with `flag` true, alpha jumps to 0, then climbs to 1
  // over 0.3 s.
  if (engine::CanvasGroup* group = canG.Get()) group->alpha = flag ? 0.f : 1.f;
  TweenFade(canG, flag ? 1.f : 0.f, kFadeSeconds).SetUpdate(true).SetTarget(self);
}

}  // namespace game
