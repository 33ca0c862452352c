/*
 * Builds the raid's pause button and stop screens, lays one shared focus frame over them, and
 * reports by name which canvases are open. Build creates the screens first and hands the filled
 * struct to BuildFocus, which registers the exit question, the pause screen and the death screen
 * with one navigator and gives the same three to RaidScreenKeys. CollectOpen does not use that
 * struct: it looks each canvas up in the scene, so it also covers the backpack, settlement and
 * retreat canvases, which Build does not create.
 */
#include "game/ui/raid/raid_screens.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/raid/backpack_ui_operator.h"
#include "game/ui/raid/death_canvas.h"
#include "game/ui/raid/exit_confirm_panel.h"
#include "game/ui/raid/global_message_canvas_ingame.h"
#include "game/ui/raid/pause_button.h"
#include "game/ui/raid/pause_canvas.h"
#include "game/ui/raid/raid_panel_widgets.h"
#include "game/ui/raid/raid_screen_keys.h"
#include "game/ui/raid/raid_screen_widgets.h"
#include "game/ui/raid/retreat_canvas.h"
#include "game/ui/raid/settlement_canvas.h"

namespace game {
namespace {

constexpr glm::vec4 kFocusColour{0.2f, 1.f, 0.867f, 0.28f};

// Arrows, the d-pad or the stick move a frame between the buttons and sliders of the screen
// that is up, Enter or A taps; the back key is the screens' own.
void BuildFocus(const RaidScreens& screens) {
  engine::GameObject* root =
      raid_screen::MakeCanvas("RaidScreenFocus", RaidScreens::kFocusSortingOrder);
  // Without a canvas there is no focus frame, but Build still returns the screens it has already
  // made.
  if (root == nullptr) return;
  engine::RectTransform* area = raid_screen::Stretch("FocusArea", *root->transform());
  engine::RectTransform* frame = raid_panel::MakeRect(
      "FocusFrame", *area->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2(100.f));
  raid_panel::AddImage(*frame, "UI_Panel", kFocusColour);
  // The frame starts hidden, and being the navigator's search root as well, it offers no button of
  // its own to land on.
  frame->gameObject()->SetActive(false);
  auto* navigator = root->AddComponent<MenuFocusNavigator>();
  // Nothing to focus while no screen is up: the raid's own controls are for touch and the
  // player's keys.
  navigator->searchRoot = engine::Handle<engine::GameObject>::From(frame->gameObject());
  navigator->focusFrame = engine::Handle<engine::RectTransform>::From(frame);
  // The question over a screen takes the focus first; the back key is RaidScreenKeys'.
  if (screens.exitConfirm != nullptr) navigator->AddDialog(screens.exitConfirm->root.Get(), {});
  // The order of these calls matters: with the exit question open over the pause screen, the
  // question has to be found before the screen under it.
  if (screens.pause != nullptr) navigator->AddDialog(screens.pause->pauseRootGo.Get(), {});
  if (screens.death != nullptr) navigator->AddDialog(screens.death->deathCanvasGo.Get(), {});
  auto* keys = root->AddComponent<RaidScreenKeys>();
  keys->pauseCanvas = engine::Handle<PauseCanvas>::From(screens.pause);
  keys->exitConfirm = engine::Handle<ExitConfirmPanel>::From(screens.exitConfirm);
  keys->deathCanvas = engine::Handle<DeathCanvas>::From(screens.death);
  keys->navigator = engine::Handle<MenuFocusNavigator>::From(navigator);
  keys->focusFrame = engine::Handle<engine::GameObject>::From(frame->gameObject());
  // Asleep until a screen comes up.
  navigator->SetEnabled(false);
  root->SetActive(true);
}

// Finds the object called `name` and asks its Screen component through `open`; a missing object or
// component counts as closed. Callers spell out Screen because it cannot be deduced from a lambda,
// and once it is given the captureless lambda converts to the function pointer.
template <class Screen>
bool IsOpen(std::string_view name, bool (*open)(const Screen&)) {
  const engine::GameObject* object = engine::GameObject::Find(name);
  const Screen* screen = object != nullptr ? object->GetComponent<Screen>() : nullptr;
  return screen != nullptr && open(*screen);
}

}  // namespace

RaidScreens RaidScreens::Build(engine::Transform& canvas) {
  RaidScreens screens;
  engine::RectTransform* area = raid_screen::Stretch("RaidScreenButtons", canvas);
  area->gameObject()->AddComponent<engine::SafeArea>();
  screens.pauseButton = PauseButton::Build(*area->transform());
  screens.messages = GlobalMessageCanvas_Ingame::Build();
  screens.death = DeathCanvas::Build();
  screens.pause = PauseCanvas::Build();
  screens.exitConfirm = ExitConfirmPanel::Build();
  // Has to come last: BuildFocus reads the screen pointers filled in above and skips the dialogs
  // whose pointer is null.
  BuildFocus(screens);
  return screens;
}

// Replaces whatever `names` held. The views point at string literals, so they outlive the screens.
// With the exit question open over the pause screen the result is PauseCanvas, then
// ExitConfirmPanel. Each name looked up must match the one its canvas is created with, or that
// screen is reported as closed.
void RaidScreens::CollectOpen(std::vector<std::string_view>& names) {
  names.clear();
  if (IsOpen<DeathCanvas>("DeathCanvas", [](const DeathCanvas& s) { return s.IsShown(); })) {
    names.push_back("DeathCanvas");
  }
  if (IsOpen<PauseCanvas>("PauseCanvas", [](const PauseCanvas& s) { return s.ToggleFlag(); })) {
    names.push_back("PauseCanvas");
  }
  if (IsOpen<ExitConfirmPanel>("ExitConfirmPanel",
                               [](const ExitConfirmPanel& s) { return s.ToggleFlag(); })) {
    names.push_back("ExitConfirmPanel");
  }
  if (IsOpen<BackpackUIOperator>("BackpackCanvas",
                                 [](const BackpackUIOperator& s) { return s.OpenFlag(); })) {
    names.push_back("BackpackCanvas");
  }
  if (IsOpen<SettlementCanvas>("SettlementCanvas",
                               [](const SettlementCanvas& s) { return s.ToggleFlag(); })) {
    names.push_back("SettlementCanvas");
  }
  if (IsOpen<RetreatCanvas>("RetreatCanvas",
                            [](const RetreatCanvas& s) { return s.ToggleFlag(); })) {
    names.push_back("RetreatCanvas");
  }
}

}  // namespace game
