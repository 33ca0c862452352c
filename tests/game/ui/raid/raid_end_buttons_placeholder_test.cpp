/*
 * Checks which of the resume and leave buttons are visible after pause and death events, and which
 * request each one raises when clicked. The events are raised in sequence on one instance, so each
 * step starts from the visibility the step before it left. The engine is never ticked, so the
 * buttons have to change within the hub call itself.
 */
#include "game/ui/raid/raid_end_buttons_placeholder.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"

namespace {

using game::IngameMessageHub;
using game::RaidEndButtonsPlaceholder;
using game::UIMessageHub_Ingame;

// The listeners below capture nothing, so they append to the test's string through this pointer.
std::string* g_Raised = nullptr;

// Which buttons show after each event, and what a tap on each raises.
TEST(RaidEndButtonsPlaceholder, ButtonsFollowTheMissionsEventsAndRaiseTheirMembers) {
  engine::Engine engine;
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  RaidEndButtonsPlaceholder::Build(*canvas->transform());
  auto* buttons = canvas->GetComponentInChildren<RaidEndButtonsPlaceholder>();
  ASSERT_NE(buttons, nullptr);
  // Joins the names of the active buttons in a fixed order, so one string comparison catches a
  // missing button as well as an extra one.
  auto shown = [&] {
    std::string text;
    const std::pair<const char*, engine::GameObject*> all[] = {
        {"resume", buttons->resumeButton.Get()}, {"leave", buttons->leaveButton.Get()}};
    for (const auto& [name, object] : all) {
      if (object != nullptr && object->activeSelf())
        text += text.empty() ? name : std::string(" ") + name;
    }
    return text;
  };
  struct Case {
    const char* event;
    std::function<void()> raise;
    const char* shown;
  };
  // The order matters: "resumed" proves something only because "paused" has just shown both
  // buttons, and "revived" because "died" has shown one.
  const Case cases[] = {
      {"start", [] {}, ""},
      {"paused", [] { UIMessageHub_Ingame::OpenPauseCanvas.Invoke(); }, "resume leave"},
      {"resumed", [] { UIMessageHub_Ingame::ClosePauseCanvas.Invoke(); }, ""},
      {"died", [] { UIMessageHub_Ingame::OpenDeathCanvas.Invoke(); }, "leave"},
      {"revived", [] { UIMessageHub_Ingame::CloseDeathCanvas.Invoke(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    c.raise();
    EXPECT_EQ(shown(), c.shown);
  }

  std::string raised;
  g_Raised = &raised;
  {
    // The inner block ends the subscriptions before the pointer is cleared, so no listener
    // outlives the string it writes to.
    game::HubSubscriptions hubs;
    hubs.Listen(IngameMessageHub::RequestResumeGame, [] { *g_Raised += "resume "; });
    hubs.Listen(IngameMessageHub::RequestForceExitGame, [] { *g_Raised += "exit "; });
    for (engine::GameObject* button : {buttons->resumeButton.Get(), buttons->leaveButton.Get()}) {
      // Invoking onClick directly skips the event system, so it works although "revived" has just
      // hidden both buttons.
      button->GetComponent<engine::Button>()->onClick.Invoke();
    }
  }
  g_Raised = nullptr;
  EXPECT_EQ(raised, "resume exit ");
}

}  // namespace
