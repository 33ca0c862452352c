/*
 * Runs the top bar counters: the subclasses only choose which query gives the total and which
 * event announces a change. Awake shows the queried total and subscribes, and from then on each
 * event restarts one sequence that floats the change and rolls the total.
 */
#include "game/ui/menu/count_panel_main_menu.h"

#include <string>

#include "engine/loop/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/menu_text_format.h"
#include "game/ui/menu/menu_tweens.h"

namespace game {

CoinPanel_MainMenu::CoinPanel_MainMenu()
    : CountPanel_MainMenu(GlobalMessageHub::GetPlayerCoinCount,
                          UIMessageHub_MainMenu::OnCoinCountChange) {}

ReviveCreditPanel::ReviveCreditPanel()
    : CountPanel_MainMenu(GlobalMessageHub::GetPlayerReviveCreditCount,
                          UIMessageHub_MainMenu::OnReviveCreditChange) {}

void CountPanel_MainMenu::Awake() {
  m_RollRng = engine::Random::Derive(engine::Engine::RunSeed(), "MenuCountRoll");
  // Without a save-data manager the query answers 0, which is what an empty profile shows.
  if (engine::Text* text = countText.Get()) text->SetText(std::to_string(m_TotalQuery.Invoke()));
  if (engine::Text* op = opCountText.Get()) op->color.a = 0.f;
  // The resting place is read once, before a tween has moved the label, and each animation starts
  // from it.
  if (const engine::RectTransform* rect = opRectT.Get()) oriPos = rect->anchoredPosition();
  m_Hubs.Listen(m_ChangeEvent, {this, &CountPanel_MainMenu::OnCountChange});
}

void CountPanel_MainMenu::OnCountChange(int change, int total) {
  engine::Text* op = opCountText.Get();
  if (op != nullptr) {
    // Only a gain needs an explicit plus, as a negative number brings its own minus.
    op->SetText(MenuFormat(change > 0 ? "+{0}" : "{0}", {change}));
    op->color.a = 0.f;
  }
  // A change that arrives in mid-rise finds the label partly up; without this reset it would start
  // from there.
  if (engine::RectTransform* rect = opRectT.Get()) rect->SetAnchoredPosition(oriPos);
  KillTween(seq);
  const auto opGraphic = engine::Handle<engine::Graphic>::From(op);
  // Both colours keep the label's own RGB and differ in alpha alone.
  glm::vec4 shown = op != nullptr ? op->color : glm::vec4(1.f);
  shown.a = 1.f;
  glm::vec4 gone = shown;
  gone.a = 0.f;
  const engine::Handle<engine::Text> totalText = countText;
  seq = engine::Sequence::Create();
  // The change fades in from 0 to 0.3 s, then rises and fades out until 0.6 s. The roll is
  // inserted at 0.5 s, so it overlaps the end of the rise and finishes at 1.5 s.
  seq.Append(TweenColor(opGraphic, shown, kFadeInSeconds))
      .Append(TweenAnchorPos(opRectT, oriPos + glm::vec2(0.f, animOffset), kRiseSeconds)
                  .SetEase(engine::Ease::OutCirc))
      .Join(TweenColor(opGraphic, gone, kRiseSeconds))
      .Insert(kRollDelaySeconds, TweenText(totalText, std::to_string(total), kRollSeconds)
                                     .SetScramble(engine::ScrambleMode::Numerals, m_RollRng))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

}  // namespace game
