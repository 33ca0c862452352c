/*
 * Checks the death screen's revive offer, its input lock and its handling of advert answers. The
 * fixture answers the screen's questions from a plain struct and counts the requests the screen
 * raises back, so a test sets the numbers, opens the screen through the hub, taps a button and
 * compares the counts. Adverts go to a fake that holds the callback until the test answers it,
 * which lets an answer arrive early, late or after the screen is destroyed. Time is advanced by
 * counting ticks, because some tests freeze the game clock.
 */
#include "game/ui/raid/death_canvas.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/input/input_event.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/i_ads_interface.h"

namespace {

using game::DeathCanvas;
using Ui = game::UIMessageHub_Ingame;

// What the mission and the save data answer the screen, and what the screen raised.
struct World {
  int creditLeft = 2;
  int adLeft = 1;
  int owned = 1;
  int creditRequests = 0;
  int adRequests = 0;
  int exitQuestions = 0;
  int screenCloses = 0;
  std::string analytics;
};
// The hub listeners and the recording platform capture nothing and reach the running test's World
// through this pointer. It must be set before the canvas is built, because the canvas may ask its
// questions from then on.
World* g_World = nullptr;

// An advert service that answers when the test says so.
class FakeAds final : public engine::Component, public game::IAdsInterface {
 public:
  void Init() override {}
  bool HasRewardVideo() const override { return false; }
  void LoadRewardVideo(const std::string&, game::AdsCallback) override {}
  // Keeps the callback and reports nothing, so an advert stays open until Answer is called.
  void ShowRewardVideo(const std::string&, game::AdsCallback showCb) override {
    ++shows;
    answer = std::move(showCb);
  }
  void Answer(bool earned) {
    // The slot is emptied before the call, so one advert is answered at most once, and a callback
    // that shows another advert can store its own callback without losing it when this method
    // returns.
    game::AdsCallback callback = std::move(answer);
    answer = {};
    if (callback) callback(earned, 0);
  }

  int shows = 0;
  game::AdsCallback answer;
};

// Writes each event as one line of name and properties, so a test can compare the whole log, order
// included, with a single string.
class RecordingPlatform final : public game::IGamePlatform {
 public:
  void TrackEvent(std::string_view name, std::string_view properties) override {
    g_World->analytics += std::string(name) + " " + std::string(properties) + "\n";
  }
};

class DeathCanvasTest : public testing::Test {
 protected:
  DeathCanvasTest() {
    g_World = &world;
    using In = game::IngameMessageHub;
    using G = game::GlobalMessageHub;
    // The answers read World when they are asked, not when they are registered, so a test can
    // change the numbers between two openings of the screen.
    hubs.Answer(In::CheckIfCreditReviveTimeRest, [] { return g_World->creditLeft; });
    hubs.Answer(In::CheckIfAdReviveTimeRest, [] { return g_World->adLeft; });
    hubs.Answer(G::GetPlayerReviveCreditCount, [] { return g_World->owned; });
    hubs.Listen(Ui::RequestReviveByConsumingCredit, [] { ++g_World->creditRequests; });
    hubs.Listen(Ui::RequestReviveByAd, [] { ++g_World->adRequests; });
    hubs.Listen(Ui::OpenExitConfirmCanvas, [] { ++g_World->exitQuestions; });
    hubs.Listen(game::InputMessageHub::OnScreenUIClose, [] { ++g_World->screenCloses; });
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // The fake shares an object with the manager; a tap on the advert offer shows up in its count.
    engine::GameObject* service = engine::GameObject::Create("AdsManager");
    ads = service->AddComponent<FakeAds>();
    service->AddComponent<game::AdsManager>();
    engine::GameObject::Create("AnalyticsManager")
        ->AddComponent<game::AnalyticsManager>()
        ->SetPlatform(std::make_unique<RecordingPlatform>());
    canvas = DeathCanvas::Build();
    Run(0.05f);
  }
  ~DeathCanvasTest() override {
    // The time scale is static, so a test that froze the clock would otherwise leave it frozen for
    // the next one.
    engine::Time::SetTimeScale(1.f);
    g_World = nullptr;
  }

  void Run(float seconds) {
    // Counts frames at 60 a second instead of watching the game clock, which stands still at time
    // scale 0 and would never reach a target. For example, 1.4 s is 84 ticks.
    const int ticks = static_cast<int>(std::ceil(seconds * 60.f));
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  // A finger on the middle of the named button, as the event system delivers it.
  void Tap(const char* name) {
    engine::GameObject* button = engine::GameObject::Find(name);
    // If the button can't be found, the tap lands at (-1, -1), off the screen, and presses
    // nothing.
    glm::vec2 at{-1.f};
    if (button != nullptr) {
      const auto corners = button->GetComponent<engine::RectTransform>()->GetWorldCorners();
      // Corners 0 and 2 are diagonal opposites, so their average is the middle of the button.
      at = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    for (engine::PointerPhase phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
      engine::PointerEvent event;
      event.phase = phase;
      event.position = at;
      engine::EventSystem::current()->OnPointerEvent(event);
    }
  }
  bool Active(const engine::Handle<engine::GameObject>& object) const {
    const engine::GameObject* o = object.Get();
    return o != nullptr && o->activeSelf();
  }
  std::string Text(const engine::Handle<engine::Text>& text) const {
    // A text that has been destroyed gives a string no expectation uses, so the check fails with a
    // readable message and no null is dereferenced.
    return text.Get() != nullptr ? text.Get()->text() : "<gone>";
  }

  // Members are destroyed in reverse order: the subscriptions go before the engine, and the engine
  // before the numbers the listeners read.
  World world;
  engine::Engine engine;
  game::HubSubscriptions hubs;
  FakeAds* ads = nullptr;
  DeathCanvas* canvas = nullptr;
};

// A credit is offered when one is owned and a credit revive is left; failing either, the advert is
// offered if one is left; failing that, the block is shown. With 2 credit revives left but 0
// credits owned, the third row therefore expects the advert.
TEST_F(DeathCanvasTest, OffersTheCreditFirstThenTheAdvertThenNothing) {
  struct Case {
    const char* name;
    int creditLeft, owned, adLeft;
    const char* offered;  // the one option shown
    const char* description;
  };
  const Case cases[] = {
      {"a credit owned, both credit revives left", 2, 1, 1, "credit",
       "消耗<sprite name=\"1\">1 (剩余2次)"},
      {"credits owned, one credit revive left", 1, 3, 0, "credit",
       "消耗<sprite name=\"1\">1 (剩余1次)"},
      {"no credit owned", 2, 0, 1, "advert", "观看广告<color=#FF5858>(剩余1次)</color>"},
      {"credit revives spent", 0, 4, 1, "advert", "观看广告<color=#FF5858>(剩余1次)</color>"},
      {"everything spent", 0, 4, 0, "none", ""},
      {"nothing owned, advert spent", 2, 0, 0, "none", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.creditLeft = c.creditLeft;
    world.owned = c.owned;
    world.adLeft = c.adLeft;
    Ui::OpenDeathCanvas.Invoke();
    EXPECT_TRUE(Active(canvas->deathCanvasGo));
    EXPECT_EQ(Text(canvas->playerReviveCreditText),
              "<sprite name=\"1\"> " + std::to_string(c.owned));
    const std::string offered = c.offered;
    EXPECT_EQ(Active(canvas->creditReviveRoot), offered == "credit");
    EXPECT_EQ(Active(canvas->adReviveRoot), offered == "advert");
    EXPECT_EQ(Active(canvas->reviveBlockRoot), offered == "none");
    if (offered == "credit") {
      EXPECT_EQ(Text(canvas->creditReviveDescriptionText), c.description);
    }
    if (offered == "advert") {
      EXPECT_EQ(Text(canvas->adReviveDescriptionText), c.description);
    }
    Ui::CloseDeathCanvas.Invoke();
    // Lets the exit finish, so the next row opens the screen from its closed state.
    Run(0.6f);
  }
}

// The world may be frozen behind the screen: its entrance and exit run on unscaled time. Taps
// count only between the end of the entrance and the start of the exit, so a second tap on a
// revive that already closes the screen spends nothing.
TEST_F(DeathCanvasTest, ButtonsWorkOnlyFromTheEndOfTheEntranceToTheStartOfTheExit) {
  engine::Time::SetTimeScale(0.f);
  Ui::OpenDeathCanvas.Invoke();
  // Tapped before a single tick has passed since the opening, the earliest moment a finger could
  // land.
  Tap("ReviveButton");
  Run(1.4f);
  Tap("ReviveButton");
  Tap("ExitButton");
  EXPECT_EQ(world.creditRequests, 0) << "during the entrance";
  EXPECT_EQ(world.exitQuestions, 0);
  EXPECT_FALSE(canvas->IsInputOn());
  // This brings the total to 96 ticks, 1.6 s after the opening, so the entrance must end somewhere
  // between 1.4 s and 1.6 s.
  Run(0.2f);
  EXPECT_TRUE(canvas->IsInputOn());
  EXPECT_FLOAT_EQ(canvas->deathCanvas.Get()->alpha, 1.f);
  Tap("ReviveButton");
  EXPECT_EQ(world.creditRequests, 1);

  // The mission grants the revive and closes the screen; a second finger lands during the fade.
  Ui::CloseDeathCanvas.Invoke();
  Tap("ReviveButton");
  // Calling the handler directly goes round the event system, so the canvas itself must refuse the
  // press; blocking touches on the way in would not be enough.
  canvas->OnCreditReviveButtonPressed();
  Tap("ExitButton");
  EXPECT_EQ(world.creditRequests, 1);
  EXPECT_EQ(world.exitQuestions, 0);
  EXPECT_EQ(world.screenCloses, 0) << "the input unlocks when the screen has gone";
  Run(0.6f);
  EXPECT_FALSE(Active(canvas->deathCanvasGo));
  EXPECT_EQ(world.screenCloses, 1);

  // The next death opens it afresh, usable after its entrance again.
  Ui::OpenDeathCanvas.Invoke();
  Run(1.6f);
  Tap("ExitButton");
  EXPECT_EQ(world.exitQuestions, 1);
}

TEST_F(DeathCanvasTest, OnlyAnAdvertWatchedToTheEndAsksForTheRevive) {
  // With no credit owned and one advert revive left, the offer is the advert.
  world.owned = 0;
  Ui::OpenDeathCanvas.Invoke();
  Run(1.6f);
  Tap("ReviveButton");
  // The first advert has not been answered yet, so this tap must not start another.
  Tap("ReviveButton");
  EXPECT_EQ(ads->shows, 1) << "one advert at a time";
  ads->Answer(false);
  EXPECT_EQ(world.adRequests, 0) << "closed early";
  EXPECT_TRUE(canvas->IsShown()) << "the screen stays, with the same offer";
  EXPECT_TRUE(Active(canvas->adReviveRoot));

  Tap("ReviveButton");
  EXPECT_EQ(ads->shows, 2);
  ads->Answer(true);
  EXPECT_EQ(world.adRequests, 1);
  // Both outcomes are logged, the advert closed early as well as the one watched through, in the
  // order they were answered.
  EXPECT_EQ(world.analytics,
            "#watchAd {\"#success\":false,\"#desc\":\"复活\"}\n"
            "#watchAd {\"#success\":true,\"#desc\":\"复活\"}\n");
}

TEST_F(DeathCanvasTest, AnAdvertAnsweringAfterTheScreenIsGoneIsDropped) {
  world.owned = 0;
  Ui::OpenDeathCanvas.Invoke();
  Run(1.6f);
  Tap("ReviveButton");
  ASSERT_EQ(ads->shows, 1);
  // The fake lives on another object and still holds the callback after the canvas is destroyed.
  // The ticks give the destruction time to complete, and the callback must then notice that its
  // canvas has gone and raise nothing.
  engine::GameObject::Destroy(canvas->gameObject());
  Run(0.05f);
  ads->Answer(true);
  EXPECT_EQ(world.adRequests, 0);
}

}  // namespace
