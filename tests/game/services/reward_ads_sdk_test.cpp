/*
 * Steps RewardAdsSdk and AdsManager through loads, shows, failures and vanished owners, one
 * service report at a time. A test asks AdsManager for an advert, FakeService stores the request,
 * and the test then calls the stored listener and runs frames. Answers to waiting callers
 * typically need two frames: one brings the listener's work to the main thread, the next answers
 * the callers. The tests read the requests still open, the shows counted on each advert and the
 * answers recorded for each caller.
 */
#include "game/services/reward_ads_sdk.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/thread_util.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_services.h"
#include "support/log_capture.h"

namespace {

using game::AdsManager;
using game::RewardAdsSdk;

// A service the test drives by hand: it records requests and reports only when told, from the
// test's own (main) thread. The manager must still wait for the dispatcher before answering.
struct FakeService final : game::IRewardedAds {
  // Keeps the listeners it is given, so that a test can act as the service by calling them on
  // `interaction`.
  struct Ad final : game::IRewardVideoAd {
    void SetRewardAdInteractionListener(
        std::shared_ptr<game::IRewardAdInteractionListener> listener) override {
      interaction = std::move(listener);
    }
    void SetDownloadListener(std::shared_ptr<game::IAppDownloadListener> listener) override {
      download = std::move(listener);
    }
    // Only counts. Verification, skip and close come from the test, so an advert stays on screen
    // until the test ends it.
    void ShowRewardVideoAd() override { ++shows; }
    std::map<std::string, std::string> GetMediaExtraInfo() const override {
      // std::map keeps its keys sorted, which fixes the order of the details in the debug log.
      return {{"expireTimestamp", "99"}, {"materialMetaIsFromPreload", "true"}};
    }
    void Dispose() override { disposed = true; }

    std::shared_ptr<game::IRewardAdInteractionListener> interaction;
    std::shared_ptr<game::IAppDownloadListener> download;
    int shows = 0;
    bool disposed = false;
  };

  struct Native final : game::IAdNative {
    // Holds a plain reference, so it must not be used after its FakeService is gone.
    explicit Native(FakeService& owner) : service(owner) {}
    void LoadRewardVideoAd(const game::AdSlot& slot,
                           std::shared_ptr<game::IRewardVideoAdListener> listener) override {
      // Stores the request without replying, which leaves the load in flight until Load or
      // FailLoad is called.
      service.slots.push_back(slot);
      service.loads.push_back(std::move(listener));
    }
    FakeService& service;
  };

  // Reports from inside the call itself; the manager's log line about it still waits for a later
  // frame.
  void Init(InitCallback callback) override { callback(true, "ok"); }
  std::shared_ptr<game::IAdNative> CreateAdNative() override {
    // Counted to show that one handle serves more than one request.
    ++natives;
    return std::make_shared<Native>(*this);
  }
  void RequestPermissionIfNecessary() override {}

  // Reports the oldest pending load as loaded and returns its advert.
  std::shared_ptr<Ad> Load() {
    auto ad = std::make_shared<Ad>();
    // The advert is shared between this list, the listener and the test, so its `disposed` flag
    // can still be read after the manager has let go of it.
    ads.push_back(ad);
    TakeLoad()->OnRewardVideoAdLoad(ad);
    return ad;
  }
  void FailLoad(int code) { TakeLoad()->OnError(code, "boom"); }
  // Takes requests in the order they were made, and needs at least one to be pending, since
  // front() on an empty vector is undefined. A taken request leaves the list, so loads.size()
  // counts only those still unanswered.
  std::shared_ptr<game::IRewardVideoAdListener> TakeLoad() {
    // Copied before the erase, which would otherwise destroy the entry and leave nothing to
    // return.
    auto listener = loads.front();
    loads.erase(loads.begin());
    return listener;
  }

  std::vector<game::AdSlot> slots;
  std::vector<std::shared_ptr<game::IRewardVideoAdListener>> loads;
  std::vector<std::shared_ptr<Ad>> ads;
  int natives = 0;
};

struct Answer {
  bool result;
  int code;
  // Lets whole lists of answers be compared at once, so a missing, extra or repeated answer fails
  // the same check as a wrong one.
  friend bool operator==(const Answer& a, const Answer& b) {
    return a.result == b.result && a.code == b.code;
  }
};

class RewardAdsSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ThreadUtil::CreateIns();
    auto service = std::make_unique<FakeService>();
    // Ownership moves to the services in the call below; this plain pointer stays for driving the
    // fake and is only good while they live.
    m_Service = service.get();
    game::DeploymentSettings settings;
    settings.rewardVideoAdId_Android = "slot-7";
    settings.adUserId = "player-9";
    m_Object = game::CreateAdsServices(settings, std::move(service));
    m_Engine.Tick();  // first frame: AdsManager initialises the service
    m_Engine.Tick();  // the service's init report reaches the main thread
  }

  // Appends to a list and doesn't set a flag, so a second answer to the same caller shows. `into`
  // has to outlive the callback.
  game::AdsCallback Record(std::vector<Answer>& into) {
    return [&into](bool result, int code) { into.push_back({result, code}); };
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) m_Engine.Tick();
  }
  RewardAdsSdk& sdk() { return *RewardAdsSdk::Instance(); }
  AdsManager& ads() { return *AdsManager::Instance(); }

  // Declared before m_Engine, so it is already capturing when the engine and the services start.
  testing_support::LogCapture m_Log;
  engine::Engine m_Engine;
  FakeService* m_Service = nullptr;
  engine::GameObject* m_Object = nullptr;
};

TEST_F(RewardAdsSdkTest, InitLogsAndLoadsBuildTheSlotFromTheDeployment) {
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "SDK 初始化 true  mes: ok"), 1);
  EXPECT_EQ(m_Service->natives, 1);
  std::vector<Answer> answers;
  ads().LoadRewardVideo(Record(answers));
  ASSERT_EQ(m_Service->slots.size(), 1u);
  const game::AdSlot& slot = m_Service->slots[0];
  EXPECT_EQ(slot.codeId, "slot-7");
  EXPECT_EQ(slot.userId, "player-9");
  EXPECT_EQ(slot.mediaExtra, "media_extra");
  EXPECT_EQ(slot.imageAcceptedWidth, 1920);
  EXPECT_EQ(slot.imageAcceptedHeight, 1080);
  EXPECT_TRUE(slot.supportDeepLink);
  EXPECT_EQ(slot.orientation, game::AdOrientation::Horizontal);
  EXPECT_EQ(m_Service->natives, 1);  // the handle is kept

  m_Service->Load();
  Frames(1);  // the listener's work reaches the main thread
  EXPECT_TRUE(sdk().HasRewardVideo());
  EXPECT_TRUE(answers.empty());
  Frames(1);  // the waiting callers are answered through the dispatcher
  EXPECT_EQ(answers, std::vector<Answer>({{true, 0}}));
  EXPECT_FALSE(sdk().IsLoading());

  // Already loaded: answered at once, no second request.
  ads().LoadRewardVideo(Record(answers));
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(m_Service->slots.size(), 1u);
}

TEST_F(RewardAdsSdkTest, TwoShowsBeforeALoadShowOnceAndAShowOnScreenIsDropped) {
  std::vector<Answer> first;
  std::vector<Answer> second;
  std::vector<Answer> third;
  ads().ShowRewardVideo(Record(first));
  ads().ShowRewardVideo(Record(second));
  ASSERT_EQ(m_Service->loads.size(), 1u);  // the second joins the load in flight
  auto ad = m_Service->Load();
  Frames(2);
  // Two shows were waiting on the one load, yet the advert is started once.
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(sdk().IsShowing());
  ads().ShowRewardVideo(Record(third));  // on screen: dropped
  EXPECT_EQ(ad->shows, 1);

  // The verdict comes before the close, and only the close ends the advert and releases the
  // answer.
  ad->interaction->OnRewardVerify(true, 1, "coin", 0, 1.f);
  ad->interaction->OnAdClose();
  Frames(2);
  EXPECT_EQ(first, std::vector<Answer>({{true, 0}}));
  // Dropped means silence: the second and third callers don't even get a false.
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(third.empty());
  EXPECT_TRUE(ad->disposed);
  EXPECT_FALSE(sdk().HasRewardVideo());
  EXPECT_FALSE(sdk().IsShowing());
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "rewardVideoAd verify:true amount:1 name:coin"),
            1);

  // A closed advert is gone: the next show loads afresh.
  ads().ShowRewardVideo(Record(third));
  // Load() had emptied the list, so a size of 1 is a new request.
  EXPECT_EQ(m_Service->loads.size(), 1u);
}

TEST_F(RewardAdsSdkTest, TheAnswerIsTheVerdictHeardBeforeTheAdvertEnded) {
  enum class Step { VerifyTrue, VerifyFalse, Skip, Complete, Close, VideoError };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Answer answer;
  };
  // The last verdict before the end decides: true, then false, then a close gives {false, 0}. A
  // playback error ends the advert by itself and outweighs an earlier true. Completing or skipping
  // the video doesn't decide by itself; the first case still needs its verification.
  const Case cases[] = {
      {"watched and verified", {Step::Complete, Step::VerifyTrue, Step::Close}, {true, 0}},
      {"skipped before verification", {Step::Skip, Step::Close}, {false, 0}},
      {"verification refused", {Step::VerifyFalse, Step::Close}, {false, 0}},
      {"verified, then withdrawn", {Step::VerifyTrue, Step::VerifyFalse, Step::Close}, {false, 0}},
      {"playback error after verification", {Step::VerifyTrue, Step::VideoError}, {false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Answer> answers;
    ads().ShowRewardVideo(Record(answers));
    auto ad = m_Service->Load();
    Frames(2);
    ASSERT_EQ(ad->shows, 1);
    for (Step step : c.steps) {
      switch (step) {
        case Step::VerifyTrue: ad->interaction->OnRewardVerify(true, 1, "r", 0, 1.f); break;
        case Step::VerifyFalse: ad->interaction->OnRewardVerify(false, 0, "r", 0, 0.f); break;
        case Step::Skip: ad->interaction->OnSkippedVideo(); break;
        case Step::Complete: ad->interaction->OnVideoComplete(); break;
        case Step::Close: ad->interaction->OnAdClose(); break;
        case Step::VideoError: ad->interaction->OnVideoError(); break;
      }
    }
    // A service that reports the end twice is answered once.
    ad->interaction->OnAdClose();
    Frames(2);
    // Exactly one entry is expected, so a second answer caused by the extra close would fail here.
    EXPECT_EQ(answers, std::vector<Answer>({c.answer}));
    EXPECT_TRUE(ad->disposed);
    EXPECT_FALSE(sdk().IsShowing());
  }
  // The log runs on across all five cases, of which one has a playback error and one a skip.
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "rewardVideoAd error"), 1);
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "rewardVideoAd skip"), 1);
}

TEST_F(RewardAdsSdkTest, ALoadErrorAnswersEveryWaitingCallerWithItsCode) {
  std::vector<Answer> loadA;
  std::vector<Answer> loadB;
  std::vector<Answer> show;
  ads().LoadRewardVideo(Record(loadA));
  ads().ShowRewardVideo(Record(show));
  ads().LoadRewardVideo(Record(loadB));
  // Two loads and a show share a single request, so the one failure below has to reach all three
  // callers.
  ASSERT_EQ(m_Service->loads.size(), 1u);
  m_Service->FailLoad(20001);
  Frames(2);
  EXPECT_EQ(loadA, std::vector<Answer>({{false, 20001}}));
  EXPECT_EQ(loadB, std::vector<Answer>({{false, 20001}}));
  EXPECT_EQ(show, std::vector<Answer>({{false, 20001}}));
  EXPECT_FALSE(sdk().IsLoading());
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Error, "OnRewardError: boom 20001"), 1);

  // Not stuck: a later request loads again.
  ads().ShowRewardVideo(Record(show));
  // The failed request was taken off the list, so the one counted here is new.
  EXPECT_EQ(m_Service->loads.size(), 1u);
}

TEST_F(RewardAdsSdkTest, ARetryAskedFromInsideAFailedAnswerIsKept) {
  std::vector<Answer> retried;
  // Asks again while the waiting callers are being answered. If the manager emptied its waiting
  // list after calling them, this new entry would be wiped out with the old ones.
  ads().LoadRewardVideo([this, &retried](bool result, int) {
    if (!result) ads().LoadRewardVideo(Record(retried));
  });
  m_Service->FailLoad(40000);
  Frames(2);
  // FailLoad removed the first request, so the one left is the retry's.
  ASSERT_EQ(m_Service->loads.size(), 1u);
  m_Service->Load();
  Frames(2);
  EXPECT_EQ(retried, std::vector<Answer>({{true, 0}}));
}

TEST_F(RewardAdsSdkTest, AnEmptySlotRequestsNothing) {
  // Clears the id after setup, so it must be read when a request is made.
  ads().rewardVideoAdId_Android.clear();
  std::vector<Answer> answers;
  ads().ShowRewardVideo(Record(answers));
  ads().LoadRewardVideo(Record(answers));
  // One frame more than an answer usually takes, so the empty list below isn't just an answer
  // still on its way.
  Frames(3);
  EXPECT_TRUE(m_Service->loads.empty());
  // Neither caller hears anything, not even a failure, and no load is left marked as running.
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(sdk().IsLoading());
}

TEST_F(RewardAdsSdkTest, DebugModeLogsTheAdvertsDetails) {
  sdk().debugMode = true;
  ads().LoadRewardVideo({});
  m_Service->Load();
  Frames(2);
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Info,
                        "OnRewardVideoAdLoad info:  expireTimestamp=99,materialMetaIsFromPreload=true"),
            1);
  // The plain line is logged too. The detailed line starts with the same text, yet one match is
  // expected, so the count goes by whole lines.
  EXPECT_EQ(m_Log.Count(engine::LogLevel::Info, "OnRewardVideoAdLoad"), 1);
}

// Stands for a screen that asks for an advert and is gone when the answer comes.
struct AskingPanel final : engine::Component {};

TEST_F(RewardAdsSdkTest, AnAnswerWhoseOwnerIsGoneIsDropped) {
  struct Case {
    const char* name;
    bool destroyed;  // false: the owner lives on
    int calls;
  };
  // The second case is the control: the same steps with a living owner give one call, so the 0
  // above is due to the destruction.
  const Case cases[] = {{"owner destroyed while the advert shows", true, 0},
                        {"owner alive", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* panelObject = engine::GameObject::Create("Panel");
    auto* panel = panelObject->AddComponent<AskingPanel>();
    int calls = 0;
    ads().ShowRewardVideo(*panel, [&calls, panel](bool, int) {
      ++calls;
      // Reaching into the owner is what a destroyed one must never see.
      EXPECT_NE(panel->gameObject(), nullptr);
    });
    auto ad = m_Service->Load();
    Frames(2);
    if (c.destroyed) {
      engine::GameObject::Destroy(panelObject);
      // Runs the frame in which the panel is torn down, so the verdict and the close arrive after
      // it has gone.
      Frames(1);
    }
    ad->interaction->OnRewardVerify(true, 1, "r", 0, 1.f);
    ad->interaction->OnAdClose();
    // The destroy may also still be pending when the answer arrives.
    Frames(2);
    EXPECT_EQ(calls, c.calls);
    // The advert is finished off even with nobody left to tell; otherwise later shows would be
    // dropped.
    EXPECT_FALSE(sdk().IsShowing());
    // The surviving panel is removed here; in the other case it has already been destroyed above.
    if (!c.destroyed) engine::GameObject::Destroy(panelObject);
  }
}

TEST_F(RewardAdsSdkTest, AnOwnerBeingDestroyedThisFrameHearsNothing) {
  engine::GameObject* panelObject = engine::GameObject::Create("Panel");
  auto* panel = panelObject->AddComponent<AskingPanel>();
  int calls = 0;
  game::AdsCallback bound = AdsManager::BindToOwner(*panel, [&calls](bool, int) { ++calls; });
  engine::GameObject::Destroy(panelObject);  // torn down at the end of the frame
  // Called before a frame has run, while the panel still exists and is only marked for
  // destruction. The bound callback must treat that as gone, so `calls` stays at 0.
  bound(true, 0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
