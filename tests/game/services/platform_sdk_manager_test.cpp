/*
 * Takes PlatformSdkManager and AccountManager through login, compliance checks and the stored
 * analytics id, against a ScriptedPlatform that records requests and answers when a test tells it
 * to. Tests can therefore deliver an answer late, twice, for another user or not at all. Answers
 * take effect as the engine ticks, so tests run frames before looking. Results are read from the
 * events counted by Announcements, from the account's state and from the captured log.
 */
#include "game/services/platform_sdk_manager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/guid.h"
#include "engine/base/log.h"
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
#include "game/services/scripted_platform.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using services_test::ScriptedPlatform;

// Counts what the account flow announces, so a test sees who was let in.
struct Announcements {
  // The listeners hold `this`, so the object has to stay at the address where it was built; the
  // fixture keeps it as a member.
  Announcements() {
    hubs.Listen(game::AccountMessageHub::OnLoginAndAntiAddictSuccess, {this, &Announcements::In});
    hubs.Listen(game::AccountMessageHub::OnLogOut, {this, &Announcements::Out});
  }
  void In() { ++letIn; }
  void Out() { ++loggedOut; }
  int letIn = 0;
  int loggedOut = 0;
  game::HubSubscriptions hubs;
};

class PlatformSdkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Prefs::Default() is shared by all tests in the process, so it is loaded afresh, after
    // m_Folder has been constructed.
    engine::Prefs::Default().Load();
    m_Engine = std::make_unique<engine::Engine>();
    game::ThreadUtil::CreateIns();
    m_Settings =
        game::DeploymentSettings::Load(std::string(EXFIL_SOURCE_DATA_DIR) + "/deployment.json");
    // Both flags are forced on, so the tests don't depend on what the deployment file says about
    // them.
    m_Settings.useAnonymously = true;
    m_Settings.useAntiAddict = true;
    m_Sdk =
        engine::GameObject::Create("PlatformSdkManager")->AddComponent<game::PlatformSdkManager>();
    // Settings and platform are in place before the first tick, so the manager doesn't run a frame
    // without them.
    m_Sdk->Configure(m_Settings);
    m_Sdk->SetPlatform(m_Platform);
    m_Account = engine::GameObject::Create("AccountManager")->AddComponent<game::AccountManager>();
    m_Account->Configure(m_Settings);
    Tick(1);
  }
  // Ends the engine while m_Seen is still alive; left to member order, m_Seen would be destroyed
  // first.
  void TearDown() override { m_Engine.reset(); }

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  // Logs in anonymously as `id` through the account flow, up to the pending compliance check.
  void LogInAs(const std::string& id) {
    m_Account->JustLogin();
    m_Platform->AnswerLogin({ScriptedPlatform::User(id), std::nullopt});
    // This frame carries the answer into the account flow. With useAntiAddict on, it leads to a
    // compliance check and not yet to OnLoginAndAntiAddictSuccess.
    Tick(1);
  }

  save_test::TempDataFolder m_Folder;
  testing_support::LogCapture m_Log;
  std::shared_ptr<ScriptedPlatform> m_Platform = std::make_shared<ScriptedPlatform>();
  game::DeploymentSettings m_Settings;
  std::unique_ptr<engine::Engine> m_Engine;
  game::PlatformSdkManager* m_Sdk = nullptr;
  game::AccountManager* m_Account = nullptr;
  Announcements m_Seen;
};

TEST_F(PlatformSdkManagerTest, TheSdkStartsWithTheDeployedIdentifiersAndNeverLogsThem) {
  ASSERT_TRUE(m_Platform->sdkConfig);
  EXPECT_EQ(m_Platform->sdkConfig->clientId, m_Settings.clientId);
  EXPECT_EQ(m_Platform->sdkConfig->clientToken, m_Settings.clientToken);
  EXPECT_EQ(m_Platform->sdkConfig->serverApiUrl, m_Settings.serverApiUrl);
  EXPECT_EQ(m_Platform->sdkConfig->region, "mainland China");
  EXPECT_EQ(m_Platform->sdkConfig->channel, "default");
  EXPECT_FALSE(m_Platform->sdkConfig->collectAdvertiserId);
  ASSERT_TRUE(m_Platform->complianceConfig);
  EXPECT_EQ(m_Platform->complianceConfig->gameId, m_Settings.clientId);
  EXPECT_FALSE(m_Platform->complianceConfig->useTimeLimit);
  EXPECT_TRUE(m_Platform->complianceConfig->showSwitchAccount);

  const game::PlatformUser user = ScriptedPlatform::User("5f1c0a9be2d34c11a0b2c3d4");
  LogInAs(user.objectId);
  // The log may name the user in masked form only, and exactly once.
  EXPECT_EQ(m_Log.Count(LogLevel::Info, "login success:" + game::MaskIdentifier(user.objectId)), 1);
  // m_Log is constructed before SetUp runs, so the lines searched include those written while the
  // SDK started, not just those of the login.
  for (const auto& line : m_Log.Lines()) {
    SCOPED_TRACE(line.text);
    for (const std::string& secret :
         {m_Settings.clientId, m_Settings.clientToken, m_Settings.serverApiUrl, user.ToString(),
          user.objectId, user.sessionToken}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos);
    }
  }
}

TEST_F(PlatformSdkManagerTest, OnlyTheAnswerToThePendingCheckOfThisUserLetsThePlayerIn) {
  // No check asked for at all.
  m_Platform->Answer(500, "");
  Tick(1);
  EXPECT_EQ(m_Seen.letIn, 0);

  // A check for the first user is still out when a second user logs in.
  LogInAs("aaaa1111bbbb2222cccc3333");
  ASSERT_EQ(m_Platform->checks.size(), 1u);
  EXPECT_FALSE(m_Platform->checks[0].first);  // anonymous: not the platform login
  // Logs out with the first check still unanswered, which leaves its answer free to arrive during
  // the next user's login.
  m_Sdk->LogoutAndReset();
  Tick(1);
  m_Account->JustLogin();
  m_Platform->AnswerLogin({ScriptedPlatform::User("dddd4444eeee5555ffff6666"), std::nullopt});
  Tick(1);
  // The first user's late pass, before the second user's check has started, and after.
  EXPECT_EQ(m_Platform->checks.size(), 2u);
  // Both answers carry the first user's id while the second user's check is out, so they may
  // neither let anyone in nor use up that check.
  m_Platform->Answer(500, "aaaa1111bbbb2222cccc3333");
  m_Platform->Answer(1095, "aaaa1111bbbb2222cccc3333", "提示");
  Tick(1);
  EXPECT_EQ(m_Seen.letIn, 0);
  EXPECT_TRUE(m_Sdk->IsComplianceCheckPending());

  // The first answer uses up the pending check and takes letIn from 0 to 1; the repeat must leave
  // it at 1.
  m_Platform->Answer(500, "dddd4444eeee5555ffff6666");
  m_Platform->Answer(500, "dddd4444eeee5555ffff6666");  // a repeat finds nothing pending
  Tick(1);
  EXPECT_EQ(m_Seen.letIn, 1);
  EXPECT_TRUE(m_Account->IsAntiAddictPassed());
}

TEST_F(PlatformSdkManagerTest, AStaleRefusalForAnEarlierUserSendsNobodyAway) {
  LogInAs("dddd4444eeee5555ffff6666");
  // A refusal is matched by user id just as a pass is: this one names somebody else and is
  // ignored, while the one below names the current user and logs him out.
  m_Platform->Answer(1030, "aaaa1111bbbb2222cccc3333", "夜间");
  Tick(2);
  EXPECT_EQ(m_Seen.loggedOut, 0);
  m_Platform->Answer(9002, "dddd4444eeee5555ffff6666");
  Tick(2);
  EXPECT_EQ(m_Seen.loggedOut, 1);
  EXPECT_FALSE(m_Account->IsLogged());
}

TEST_F(PlatformSdkManagerTest, ALoginTheServiceNeverAnswersFailsAfterTheTimeoutAndCanBeRetried) {
  // With anonymous login off, RequestLogin goes to the platform login, whose callbacks the script
  // keeps in platformLogins.
  m_Settings.useAnonymously = false;
  m_Account->Configure(m_Settings);
  game::AccountMessageHub::RequestLogin.Invoke();
  game::AccountMessageHub::RequestLogin.Invoke();  // a second tap while the first is out
  ASSERT_EQ(m_Platform->platformLogins.size(), 1u);
  EXPECT_TRUE(m_Account->IsOnLogin());

  // Counts 60 ticks to a second and stops five short of the deadline; the ten ticks that follow
  // carry it past. With a timeout of 10 seconds that would be 595 ticks, still waiting, then 605,
  // failed.
  Tick(static_cast<int>(game::PlatformSdkManager::kRequestTimeoutSeconds * 60.f) - 5);
  EXPECT_TRUE(m_Account->IsOnLogin());
  Tick(10);
  EXPECT_FALSE(m_Account->IsOnLogin());
  EXPECT_TRUE(m_Log.HasLineWith(LogLevel::Error, {"no answer in time"}));

  // The answer that finally comes is for an attempt that is over.
  m_Platform->platformLogins[0]({ScriptedPlatform::User("late0000late0000late0000"), {}});
  Tick(2);
  EXPECT_FALSE(m_Account->IsLogged());
  EXPECT_EQ(m_Seen.letIn, 0);

  // A second request reaches the platform, so neither the timeout nor the late answer has left the
  // account stuck in its login.
  game::AccountMessageHub::RequestLogin.Invoke();
  EXPECT_EQ(m_Platform->platformLogins.size(), 2u);
}

TEST_F(PlatformSdkManagerTest, ALoginThatFailsWithoutAPlatformErrorEndsAsAnError) {
  m_Settings.useAnonymously = false;
  m_Account->Configure(m_Settings);
  int successes = 0, errors = 0;
  // Asks the manager directly, without the account flow, so each end of the attempt can be
  // counted.
  m_Sdk->RequestLoginPlatform(
      false, [&] { ++successes; }, [&] { ++errors; });
  // A default-built result carries no platform error, yet the caller must still hear of the
  // failure, through the error callback and once.
  m_Platform->platformLogins[0](game::PlatformLoginResult{});
  Tick(1);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(errors, 1);
  // The deadline of the finished attempt no longer runs the error path.
  Tick(static_cast<int>(game::PlatformSdkManager::kRequestTimeoutSeconds * 60.f) + 10);
  EXPECT_EQ(errors, 1);
}

TEST_F(PlatformSdkManagerTest, TheAnalyticsUserIsKeptAcrossStartsAndABrokenOneReplaced) {
  const std::string first = m_Sdk->CustomGuid();
  EXPECT_TRUE(engine::Guid::Parse(first));
  // The hyphenated form of a GUID: 32 hex digits and 4 hyphens.
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(m_Platform->analyticsUser, first);

  // Imitates a new start inside the same engine. Prefs are read back from storage first, so an id
  // that was only held in memory would not come back. InitSdk is called directly because no frame
  // is run here.
  auto startAgain = [this] {
    engine::Prefs::Default().Load();
    auto* again =
        engine::GameObject::Create("PlatformSdkManager2")->AddComponent<game::PlatformSdkManager>();
    again->SetPlatform(std::make_shared<ScriptedPlatform>());
    again->InitSdk();
    return again->CustomGuid();
  };
  EXPECT_EQ(startAgain(), first);

  engine::Prefs::Default().SetString(game::PlatformSdkManager::kCustomGuidKey, "not-a-guid");
  // Saved at once, because startAgain loads the prefs again and has to find the broken value
  // there.
  engine::Prefs::Default().Save();
  const std::string replaced = startAgain();
  EXPECT_NE(replaced, first);
  EXPECT_TRUE(engine::Guid::Parse(replaced));
  // One more start returns the replacement, so it was stored and not merely handed out.
  EXPECT_EQ(startAgain(), replaced);
}

}  // namespace
