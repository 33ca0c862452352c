/*
 * Plays rewarded adverts from request to answer through AdsManager, RewardAdsSdk and
 * LocalRewardedAds in a headless engine, checking what the caller is told, on which thread and how
 * soon. A test boots a LocalAdvertGame with one outcome, asks for an advert, then ticks until a
 * condition holds, because loads, shows and answers only move on as frames run. Durations are
 * compared in unscaled seconds. The screen mapping and the time scale are static state shared by
 * all the tests, so whoever changes them puts them back.
 */
#include "game/services/local_rewarded_ads.h"

#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/thread_util.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_services.h"
#include "game/services/reward_ads_sdk.h"
#include "support/ui_taps.h"

namespace {

using game::AdsManager;
using game::LocalRewardedAds;
using game::StubAdvertResult;

// Filled in inside the callback, because the time and thread of the answer can't be recovered once
// the tick has returned.
struct Answer {
  bool result = false;
  int code = 0;
  double unscaledTime = 0.0;
  bool onMainThread = false;
};

// A game booted with the advert services over the local service, run headless.
class LocalAdvertGame {
 public:
  // The `outcome` argument overwrites options.outcome. The dispatcher is created before the
  // services that report through it, and the closing tick runs the first frame, in which
  // AdsManager initialises the service, so a test can ask for an advert straight away.
  explicit LocalAdvertGame(StubAdvertResult outcome, LocalRewardedAds::Options options = {}) {
    engine::ScreenMapping::Reset();
    game::ThreadUtil::CreateIns();
    game::DeploymentSettings settings;
    // Some id has to be set: with an empty slot the manager requests nothing and answers nobody,
    // and the tests would run out of frames.
    settings.rewardVideoAdId_Android = "slot";
    options.outcome = outcome;
    game::CreateAdsServices(settings, std::make_unique<LocalRewardedAds>(options));
    m_Engine.Tick();
  }
  // The mapping is static and outlives this game, so it is reset here as well as on entry; the
  // next test may not be one that resets it.
  ~LocalAdvertGame() { engine::ScreenMapping::Reset(); }

  void Tap(std::string_view name) { testing_support::TapWidget(m_Input, m_Engine, name); }
  void PressKey(const char* key) { testing_support::PressKey(m_Input, m_Engine, key); }

  // The callback writes through a reference, so `answer` must stay alive for as long as the
  // callback may run. The main thread's id is copied into it rather than read back from this
  // object.
  game::AdsCallback Into(std::optional<Answer>& answer) {
    return [&answer, main = m_Main](bool result, int code) {
      answer = Answer{result, code, engine::Time::unscaledTimeAsDouble(),
                      std::this_thread::get_id() == main};
    };
  }

  // Ticks until `done` holds, at most `maxFrames`; false if it never did.
  template <class Done>
  bool TickUntil(Done done, int maxFrames = 4000) {
    // The condition is tested before each tick, so one that already holds costs no frame.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      m_Engine.Tick();
    }
    // Catches a condition that came true in the very last tick: with maxFrames at 10 there are up
    // to 10 ticks but 11 checks.
    return done();
  }
  void Tick() { m_Engine.Tick(); }

  AdsManager& ads() { return *AdsManager::Instance(); }
  game::RewardAdsSdk& sdk() { return *game::RewardAdsSdk::Instance(); }

 private:
  // Declared before m_Input, which is built from it and so must also be destroyed before it.
  engine::Engine m_Engine;
  engine::InputSystem m_Input{m_Engine};
  // Taken while the fixture is built, on the thread that later ticks the engine.
  std::thread::id m_Main = std::this_thread::get_id();
};

// Expected times are computed from the service's own default durations, so changing a default
// moves the expectations with it.
constexpr LocalRewardedAds::Options kDefaults{};

// A screen beneath the advert that backs out on Escape.
class EscapeCounter final : public engine::Component {
 public:
  void Update() override { presses += engine::Input::GetKeyDown("Escape"); }
  int presses = 0;
};

TEST(LocalRewardedAds, EachStubResultAnswersOnTheMainThreadAfterItsTime) {
  struct Case {
    StubAdvertResult outcome;
    bool result;
    int code;
    double earliest;  // unscaled seconds after the request
  };
  // Code 0 goes with both a success and a skip, so only the result flag tells whether the reward
  // was earned. Error and NoFill end with the load and spend no time on a video.
  const Case cases[] = {
      {StubAdvertResult::Success, true, 0, kDefaults.loadSeconds + kDefaults.videoSeconds},
      {StubAdvertResult::Skip, false, 0, kDefaults.loadSeconds + kDefaults.skipAfterSeconds},
      {StubAdvertResult::Error, false, LocalRewardedAds::kLoadErrorCode, kDefaults.loadSeconds},
      {StubAdvertResult::NoFill, false, LocalRewardedAds::kNoFillCode, kDefaults.loadSeconds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    LocalAdvertGame game(c.outcome);
    std::optional<Answer> answer;
    // Read before the request, so the measured span includes the loading time.
    const double asked = engine::Time::unscaledTimeAsDouble();
    game.ads().ShowRewardVideo(game.Into(answer));
    ASSERT_TRUE(game.TickUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->result, c.result);
    EXPECT_EQ(answer->code, c.code);
    EXPECT_TRUE(answer->onMainThread);
    // The lower bound proves that the outcome took its own time: a Skip, for instance, may not
    // answer before loadSeconds + skipAfterSeconds have passed.
    EXPECT_GE(answer->unscaledTime - asked, c.earliest);
    // Well before a second stand-in advert could have played.
    EXPECT_LT(answer->unscaledTime - asked, c.earliest + 1.0);
    // By the time the caller hears the answer the advert is off the screen and no longer held, so
    // it can't be shown twice.
    EXPECT_FALSE(game.sdk().IsShowing());
    EXPECT_FALSE(game.sdk().HasRewardVideo());
  }
}

TEST(LocalRewardedAds, PlaysWhileTheWorldIsFrozen) {
  LocalAdvertGame game(StubAdvertResult::Success);
  // At scale 0 the scaled clock stands still; an advert timed by it would not end and TickUntil
  // would give up.
  engine::Time::SetTimeScale(0.f);
  std::optional<Answer> answer;
  game.ads().ShowRewardVideo(game.Into(answer));
  const bool answered = game.TickUntil([&] { return answer.has_value(); });
  // Restored before the assertion, since a failing ASSERT_TRUE returns at once and would leave
  // later tests frozen.
  engine::Time::SetTimeScale(1.f);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(answer->result);
}

// Stands for a screen that asks for an advert and goes away with its scene.
struct AskingPanel final : engine::Component {};

TEST(LocalRewardedAds, AdvertsInARowWithRequestsEveryFrameAnswerOnceEach) {
  LocalAdvertGame game(StubAdvertResult::Success);
  int answers = 0;
  int earned = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int before = answers;
    game.ads().ShowRewardVideo([&](bool result, int) {
      ++answers;
      earned += result ? 1 : 0;
    });
    // Callers poke the manager while the service's thread reports; a show asked while one
    // is on screen is dropped.
    ASSERT_TRUE(game.TickUntil([&] {
      // Asked in each pass, while loading and while showing alike, with an empty callback because
      // nobody waits for this load.
      game.ads().LoadRewardVideo({});
      if (game.sdk().IsShowing()) {
        // The weight of 100 makes a wrongly answered show stand out: one of them would turn the
        // final 3 into 103.
        game.ads().ShowRewardVideo([&answers](bool, int) { answers += 100; });
      }
      return answers > before;
    }));
  }
  // Gives late or repeated answers thirty frames to turn up before the totals are checked.
  for (int i = 0; i < 30; ++i) game.Tick();
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(earned, 3);
}

TEST(LocalRewardedAds, AnAdvertWhoseOwnerLeftMidwayAnswersNobodyAndTheNextOneWorks) {
  LocalAdvertGame game(StubAdvertResult::Success);
  engine::GameObject* panelObject = engine::GameObject::Create("Panel");
  auto* panel = panelObject->AddComponent<AskingPanel>();
  int calls = 0;
  // This overload ties the callback to its owner. The expectation inside touches the panel, so it
  // only runs if the callback is wrongly called.
  game.ads().ShowRewardVideo(*panel, [&calls, panel](bool, int) {
    ++calls;
    EXPECT_NE(panel->gameObject(), nullptr);
  });
  ASSERT_TRUE(game.TickUntil([&] { return game.sdk().IsShowing(); }));
  // The advert is already on screen and plays on without its owner; IsShowing() still has to fall
  // back to false, or the next show would be dropped.
  engine::GameObject::Destroy(panelObject);
  ASSERT_TRUE(game.TickUntil([&] { return !game.sdk().IsShowing(); }));
  for (int i = 0; i < 5; ++i) game.Tick();
  EXPECT_EQ(calls, 0);

  std::optional<Answer> answer;
  game.ads().ShowRewardVideo(game.Into(answer));
  ASSERT_TRUE(game.TickUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->result);
}

TEST(LocalRewardedAds, TheCloseButtonEndsTheAdvertEarnedOnlyOnceWatched) {
  struct Case {
    const char* name;
    double closeAfter;  // unscaled seconds on screen
    bool useKey;
    bool result;
  };
  // Five seconds falls short of the video's length, so that close earns nothing; the other two
  // cases close one second after its end, once by tap and once by key.
  const Case cases[] = {
      {"tapped midway", 5.0, false, false},
      {"tapped once watched", kDefaults.videoSeconds + 1.0, false, true},
      {"Enter once watched", kDefaults.videoSeconds + 1.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRewardedAds::Options options;
    options.closeWhenWatched = false;  // as in a window: the player closes it
    LocalAdvertGame game(StubAdvertResult::Success, options);
    std::optional<Answer> answer;
    game.ads().ShowRewardVideo(game.Into(answer));
    ASSERT_TRUE(game.TickUntil([&] { return game.sdk().IsShowing(); }));
    // Counted from the first frame that reports the advert as showing, so loading time doesn't eat
    // into closeAfter.
    const double shown = engine::Time::unscaledTimeAsDouble();
    ASSERT_TRUE(game.TickUntil(
        [&] { return engine::Time::unscaledTimeAsDouble() - shown >= c.closeAfter; }));
    EXPECT_FALSE(answer.has_value());  // a watched advert waits for its close
    if (c.useKey) {
      game.PressKey("Return");
    } else {
      game.Tap("Close");
    }
    // Ten frames are enough for a close to be answered; a longer limit could hide an answer that
    // came from something other than the close.
    ASSERT_TRUE(game.TickUntil([&] { return answer.has_value(); }, 10));
    EXPECT_EQ(answer->result, c.result);
  }
}

TEST(LocalRewardedAds, TheKeyThatClosesTheAdvertDoesNothingBeneathIt) {
  LocalRewardedAds::Options options;
  // Keeps a watched advert from closing by itself, which leaves the key press as what ends it.
  options.closeWhenWatched = false;
  LocalAdvertGame game(StubAdvertResult::Success, options);
  auto* below = engine::GameObject::Create("Below")->AddComponent<EscapeCounter>();
  // Shows first that the screen does hear Escape, so that an unchanged count later means the
  // advert took the key.
  game.PressKey("Escape");
  ASSERT_EQ(below->presses, 1);

  std::optional<Answer> answer;
  game.ads().ShowRewardVideo(game.Into(answer));
  ASSERT_TRUE(game.TickUntil([&] { return game.sdk().IsShowing(); }));
  game.Tick();  // the window opens on the service's next step
  game.PressKey("Escape");
  ASSERT_TRUE(game.TickUntil([&] { return answer.has_value(); }, 10));
  EXPECT_FALSE(answer->result) << "closed early";
  EXPECT_EQ(below->presses, 1);
  game.PressKey("Escape");
  EXPECT_EQ(below->presses, 2) << "the keys are the screen's again";
}

TEST(LocalRewardedAds, TheAdvertCoversTheScreenAndTakesItsTaps) {
  LocalAdvertGame game(StubAdvertResult::Success);
  engine::GameObject* below = engine::GameObject::Create("Below");
  below->AddComponent<engine::EventSystem>();
  below->AddComponent<engine::RectTransform>();
  // A high sorting order makes the game's canvas a real rival: the advert has to come out above
  // 1000 to take the tap.
  below->AddComponent<engine::Canvas>()->SetSortingOrder(1000);
  engine::GameObject* buttonObject = engine::GameObject::Create("GameButton", below->transform());
  // Fills its parent, so a tap on the button reaches it unless something covers the screen.
  buttonObject->AddComponent<engine::RectTransform>()->StretchToParent();
  buttonObject->AddComponent<engine::Image>();
  int taps = 0;
  buttonObject->AddComponent<engine::Button>()->onClick.AddListener([&taps] { ++taps; });
  game.Tap("GameButton");
  ASSERT_EQ(taps, 1);

  game.ads().ShowRewardVideo({});
  ASSERT_TRUE(game.TickUntil([&] { return game.sdk().IsShowing(); }));
  game.Tick();  // the window opens on the service's next step
  // Aimed at the same button as before, yet the count stays at 1 because the advert lies on top;
  // after it ends, the same tap makes it 2.
  game.Tap("GameButton");
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(game.TickUntil([&] { return !game.sdk().IsShowing(); }));
  game.Tap("GameButton");
  EXPECT_EQ(taps, 2);
}

}  // namespace
