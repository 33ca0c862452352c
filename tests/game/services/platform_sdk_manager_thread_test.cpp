/*
 * Runs the login flow against services that answer from another thread, and checks that callbacks
 * and hub events still run on the main thread, once per request. The test's thread makes the
 * requests, the service queues its answers, and the engine's tick delivers them. Step joins the
 * two sides by letting the service go idle before the tick, so no test has to sleep.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/thread_util.h"
#include "game/save/save_test_support.h"
#include "game/services/account_manager.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_game_platform.h"
#include "game/services/platform_sdk_manager.h"
#include "game/services/service_worker.h"

namespace {

// Bounds the wait, so an answer that doesn't come ends in a failed assertion and not in an endless
// loop.
constexpr int kMaxTicks = 120;

game::DeploymentSettings Settings() {
  game::DeploymentSettings settings =
      game::DeploymentSettings::Load(std::string(EXFIL_SOURCE_DATA_DIR) + "/deployment.json");
  settings.useAnonymously = true;
  settings.useAntiAddict = true;
  return settings;
}

// Hub events must reach listeners on the main thread only; it notes where they ran.
struct MainThreadEar {
  MainThreadEar() {
    hubs.Listen(game::AccountMessageHub::OnLoginSuccess, {this, &MainThreadEar::Heard});
    hubs.Listen(game::AccountMessageHub::OnLoginAndAntiAddictSuccess, {this, &MainThreadEar::In});
  }
  void Heard() { threads.push_back(std::this_thread::get_id()); }
  // Goes through Heard as well, so this event's thread is noted along with the plain login's.
  void In() {
    Heard();
    ++letIn;
  }
  // Kept without a lock, which relies on the very rule under test: the events arrive on one
  // thread.
  std::vector<std::thread::id> threads;
  int letIn = 0;
  game::HubSubscriptions hubs;
};

class PlatformServiceThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Default().Load();
    m_Engine = std::make_unique<engine::Engine>();
    game::ThreadUtil::CreateIns();
    game::LocalGamePlatform::Options options;
    // Makes the platform answer from a thread of its own; the rest of this setup matches the
    // single-threaded tests.
    options.mode = game::ServiceWorker::Mode::OwnThread;
    m_Platform = std::make_shared<game::LocalGamePlatform>(options);
    m_SdkObject = engine::GameObject::Create("PlatformSdkManager");
    m_Sdk = m_SdkObject->AddComponent<game::PlatformSdkManager>();
    m_Sdk->Configure(Settings());
    m_Sdk->SetPlatform(m_Platform);
    m_Account = engine::GameObject::Create("AccountManager")->AddComponent<game::AccountManager>();
    m_Account->Configure(Settings());
    m_Engine->Tick();
  }
  void TearDown() override {
    // The engine ends first, while m_Ear and the platform still exist; only then does the fixture
    // give up its share of the platform.
    m_Engine.reset();
    m_Platform.reset();
  }
  // Lets the service finish what it was asked, so its answers are queued before the frame.
  void Step() {
    // Without this wait the tick could run before the answer was queued, and the number of frames
    // a login takes would vary from run to run.
    m_Platform->WaitIdleForTesting();
    m_Engine->Tick();
  }

  save_test::TempDataFolder m_Folder;
  std::shared_ptr<game::LocalGamePlatform> m_Platform;
  std::unique_ptr<engine::Engine> m_Engine;
  engine::GameObject* m_SdkObject = nullptr;
  game::PlatformSdkManager* m_Sdk = nullptr;
  game::AccountManager* m_Account = nullptr;
  MainThreadEar m_Ear;
};

TEST_F(PlatformServiceThreadTest, AnswersFromTheServiceThreadReachTheGameOnTheMainThread) {
  std::thread::id serviceThread;
  // A separate worker proves that OwnThread really leaves the main thread; otherwise the thread
  // checks below would hold trivially. WaitIdle comes before the read, so serviceThread isn't read
  // while it is being written.
  game::ServiceWorker probe(game::ServiceWorker::Mode::OwnThread);
  probe.Post([&serviceThread] { serviceThread = std::this_thread::get_id(); });
  probe.WaitIdle();
  EXPECT_NE(serviceThread, std::this_thread::get_id());

  // This event sets the login going; the test makes no login call itself.
  game::GlobalMessageHub::OnOpenCreditVideoEnd.Invoke();
  for (int i = 0; i < kMaxTicks && m_Ear.letIn == 0; ++i) Step();
  ASSERT_EQ(m_Ear.letIn, 1);
  EXPECT_TRUE(m_Account->IsLogged());
  EXPECT_FALSE(m_Sdk->curUserId.empty());
  for (std::thread::id id : m_Ear.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Keeps the login's callback so the test can answer from a thread of its own, when it likes.
struct HeldLoginPlatform final : game::IGamePlatform {
  void TrackEvent(std::string_view, std::string_view) override {}
  void LoginAnonymously(LoginCallback done) override { held = std::move(done); }
  LoginCallback held;
};

TEST_F(PlatformServiceThreadTest, AnAnswerForAManagerThatIsGoneIsDropped) {
  auto platform = std::make_shared<HeldLoginPlatform>();
  m_Sdk->SetPlatform(platform);
  int successes = 0, errors = 0;
  m_Sdk->RequestLoginPlatform(
      true, [&] { ++successes; }, [&] { ++errors; });
  // Destruction takes effect in the tick, and the null Instance() confirms it, so the held
  // callback now outlives the manager that passed it in.
  engine::GameObject::Destroy(m_SdkObject);
  m_Engine->Tick();
  ASSERT_EQ(game::PlatformSdkManager::Instance(), nullptr);
  std::thread answer([&platform] {
    platform->held({game::PlatformUser{"abc123abc123abc123abc123", "n", "t0ken", true}, {}});
  });
  // Joined before the ticks, so whatever the answer queued is waiting when the frames run and the
  // counters aren't touched by two threads.
  answer.join();
  for (int i = 0; i < 3; ++i) m_Engine->Tick();
  EXPECT_EQ(successes + errors, 0);
}

TEST_F(PlatformServiceThreadTest, ManyRequestsInFlightEachEndOnceOnTheMainThread) {
  constexpr int kLogins = 40;
  int ended = 0;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < kLogins; ++i) {
    // Serves as both the success and the error callback, so `ended` counts ends of either kind: a
    // request that ended twice would make 41 out of 40.
    auto end = [&] {
      ++ended;
      threads.push_back(std::this_thread::get_id());
    };
    // Even numbers log in anonymously and odd ones through the platform, 20 of each, all sent
    // before the first frame.
    m_Sdk->RequestLoginPlatform(i % 2 == 0, end, end);
  }
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(ended, kLogins);
  for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
