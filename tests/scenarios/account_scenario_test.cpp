/*
 * Runs the login flow from boot to entering the game against a local platform whose answers are
 * set by stub codes in the deployment settings. A test adjusts the settings, boots, sends login
 * requests through the hub and ticks the engine. It then compares the ordered list of what the
 * title screen heard, and in places the log and the account manager's state. Settings must be
 * changed before Boot, which passes them to the services. Teardown searches the captured log for
 * credentials and session data.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/boot.h"
#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/thread_util.h"
#include "game/save/save_test_support.h"
#include "game/services/account_manager.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_game_platform.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::AccountMessageHub;
using game::GlobalMessageHub;

// Turns seconds into engine ticks, and sets the two-frame tolerance of the retry test.
constexpr int kTicksPerSecond = 60;

// What the title screen is told, in order, as one readable list.
struct TitleScreenEar {
  // The listeners are bound to this object's address, so it must stay where it was constructed.
  TitleScreenEar() {
    hubs.Listen(GlobalMessageHub::OpenOpenCreditPanel, {this, &TitleScreenEar::Panel});
    hubs.Listen(GlobalMessageHub::ShowTheMessage, {this, &TitleScreenEar::Message});
    hubs.Listen(AccountMessageHub::OnLoginAndAntiAddictSuccess, {this, &TitleScreenEar::Enter});
    hubs.Listen(AccountMessageHub::ShowLoginBtn, {this, &TitleScreenEar::LoginButton});
  }
  void Panel(bool showLogin) { heard.push_back(showLogin ? "title+login" : "title"); }
  void Message(const game::MessageInfo& info) {
    char seconds[16];
    // %g drops trailing zeros, so a duration of 1.0 is heard as "1s". Its six significant digits
    // fit the 16-byte buffer even with a sign and exponent.
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(info.Duration));
    heard.push_back("message " + info.Content + " " + seconds + "s");
  }
  void Enter() { heard.push_back("enter"); }
  void LoginButton() { heard.push_back("login button"); }

  // Declared before the subscriptions, so it is destroyed after them.
  std::vector<std::string> heard;
  game::HubSubscriptions hubs;
};

class AccountScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Settings =
        game::DeploymentSettings::Load(std::string(EXFIL_SOURCE_DATA_DIR) + "/deployment.json");
    ASSERT_EQ(m_Settings.errorCount, 0);
  }
  void TearDown() override {
    // The engine goes first so that lines logged during its shutdown are searched as well.
    m_Engine.reset();
    // Nothing the account side wrote to the log may give away the client's credentials or a
    // user's session.
    std::vector<std::string> secrets = {m_Settings.clientId, m_Settings.clientToken,
                                        m_Settings.serverApiUrl, "PlatformUser{"};
    // The account file exists only if a login stored something; without it the search covers just
    // the settings' values and the printed form of a user.
    if (auto text = engine::DataFolder::ReadText("platform_account.json")) {
      engine::JsonDocument document;
      ASSERT_TRUE(document.Parse(*text, "platform_account.json"));
      for (const char* key : {"anonymousAccount", "platformAccount"}) {
        const engine::JsonValue account = document.Root()[key];
        if (!account.Exists()) continue;
        // An empty string is found at position 0 of any line and would fail them all, so the
        // fallback for an absent field has to be some text.
        secrets.push_back(account.GetString("objectId", "?"));
        secrets.push_back(account.GetString("sessionToken", "?"));
      }
    }
    for (const auto& line : m_Log.Lines()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
      }
    }
  }

  // The boot scene's platform services, as a run starts them, up to the end of the opening video.
  void Boot() {
    // Preferences are read again on each boot, so a second Boot in one test acts like a new run
    // over the same data folder.
    engine::Prefs::Default().Load();
    m_Engine.reset();  // one engine at a time
    // Assigning alone would build the new engine while the old one still lived, hence the reset
    // just before.
    m_Engine = std::make_unique<engine::Engine>();
    game::ThreadUtil::CreateIns();
    app::AddPlatformServices(m_Settings);
    Tick(1);
    // The services get a tick to start before the video's end is announced, then two more to react
    // to it.
    GlobalMessageHub::OnOpenCreditVideoEnd.Invoke();
    Tick(2);
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  int Count(std::string_view text) const { return m_Log.Count(LogLevel::Info, text); }
  // Counts matching lines of any log level; each comparison adds 0 or 1.
  int Failures() const {
    int n = 0;
    for (const auto& line : m_Log.Lines()) n += line.text.starts_with("encounter exception:");
    return n;
  }

  // Constructed first and destroyed last, so the temporary folder is there for as long as the
  // other members.
  save_test::TempDataFolder m_Folder;
  testing_support::LogCapture m_Log;
  game::DeploymentSettings m_Settings;
  std::unique_ptr<engine::Engine> m_Engine;
  TitleScreenEar m_Title;
};

TEST_F(AccountScenario, HeadlessTheShippedSettingsLogInAnonymouslyAndEnterByThemselves) {
  Boot();
  EXPECT_EQ(m_Title.heard, (std::vector<std::string>{"title", "enter"}));
  EXPECT_TRUE(game::AccountManager::Instance()->IsLogged());
}

TEST_F(AccountScenario, EachComplianceAnswerAfterTheLoginButton) {
  struct Case {
    int code;
    std::vector<std::string> heard;
  };
  // The expected messages are built from the platform's own descriptions, so a change of wording
  // doesn't break the cases.
  const std::string tip(game::LocalGamePlatform::ComplianceDescription(1095));
  const std::string night(game::LocalGamePlatform::ComplianceDescription(1030));
  const Case cases[] = {
      {500, {"title+login", "enter"}},
      {1095, {"title+login", "message " + tip + " 1s", "enter"}},
      {1030, {"title+login", "message " + night + " 1s", "login button"}},
      {9002, {"title+login", "login button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // An account saved by the previous case would count as already logged in, and the title would
    // then open without its login button.
    m_Folder.Clear();
    m_Title.heard.clear();
    m_Settings.useAnonymously = false;
    m_Settings.useAntiAddict = true;
    m_Settings.stubComplianceCode = c.code;
    Boot();
    AccountMessageHub::RequestLogin.Invoke();
    Tick(5);
    EXPECT_EQ(m_Title.heard, c.heard);
    // The last thing heard decides the expected state: after code 1030 it is "login button", so
    // the player must be neither logged in nor passed, although the login itself went through.
    const bool entered = c.heard.back() == "enter";
    EXPECT_EQ(game::AccountManager::Instance()->IsLogged(), entered);
    EXPECT_EQ(game::AccountManager::Instance()->IsAntiAddictPassed(), entered);
  }
}

TEST_F(AccountScenario, ACancelledLoginLeavesTheButtonUsable) {
  m_Settings.useAnonymously = false;
  m_Settings.stubLoginErrorCode = game::LocalGamePlatform::kLoginCancelledCode;
  Boot();
  EXPECT_EQ(m_Title.heard, std::vector<std::string>{"title+login"});
  // The second tap proves that the first cancellation cleared the login in progress: the count
  // goes to 1, then 2.
  for (int tap = 1; tap <= 2; ++tap) {
    AccountMessageHub::RequestLogin.Invoke();
    Tick(2);
    EXPECT_EQ(Count("登录取消"), tap);
    EXPECT_FALSE(game::AccountManager::Instance()->IsOnLogin());
  }
  EXPECT_TRUE(m_Log.HasLineWith(LogLevel::Error, {"encounter exception:80002 message:"}));
  EXPECT_EQ(m_Title.heard, std::vector<std::string>{"title+login"});
}

TEST_F(AccountScenario, AnAnonymousLoginAgainstAFailingServiceRetriesSpacedOut) {
  m_Settings.stubLoginErrorCode = 50300;
  Boot();
  EXPECT_EQ(m_Title.heard, std::vector<std::string>{"title"});
  // The first failure happened during Boot, so its time is taken up to a couple of frames late,
  // which the tolerance below allows for.
  std::vector<double> attempts = {engine::Time::unscaledTimeAsDouble()};
  ASSERT_EQ(Failures(), 1);
  for (int frame = 0; frame < 100 * kTicksPerSecond; ++frame) {
    const int before = Failures();
    Tick(1);
    if (Failures() > before) attempts.push_back(engine::Time::unscaledTimeAsDouble());
  }
  // Waits double from one second and stop growing at 30. Together they take 91 seconds, inside the
  // 100 simulated above, and seven gaps need eight recorded attempts.
  const double expected[] = {1, 2, 4, 8, 16, 30, 30};
  ASSERT_GE(attempts.size(), std::size(expected) + 1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(attempts[i + 1] - attempts[i], expected[i], 2.0 / kTicksPerSecond);
  }
  EXPECT_FALSE(game::AccountManager::Instance()->IsLogged());
}

TEST_F(AccountScenario, APlayerLoggedInByAnEarlierRunGoesStraightToTheCheck) {
  m_Settings.useAnonymously = false;
  m_Settings.useAntiAddict = true;
  Boot();
  AccountMessageHub::RequestLogin.Invoke();
  // No tick separates the two requests, so the second arrives while the first is still under way;
  // a single "enter" below shows it was ignored.
  AccountMessageHub::RequestLogin.Invoke();  // a double tap starts one login
  Tick(5);
  EXPECT_EQ(m_Log.HasLineWith(LogLevel::Info, {"login success:"}), true);
  EXPECT_EQ(m_Title.heard, (std::vector<std::string>{"title+login", "enter"}));

  // Ends the first run before the lists are cleared, so nothing from its shutdown is counted in
  // the second. The data folder is kept, and with it the saved account.
  m_Engine.reset();
  m_Title.heard.clear();
  m_Log.Clear();
  Boot();
  Tick(5);
  EXPECT_EQ(Count("当前已登录"), 1);
  // No login was requested in this run, yet the player enters and the title comes up without the
  // login button.
  EXPECT_EQ(m_Title.heard, (std::vector<std::string>{"title", "enter"}));
}

}  // namespace
