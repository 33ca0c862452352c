// The start-up as a player meets it, from the opening video to the menu, on the real boot
// scene with nobody at the controls (the video is cut, the login pressed when offered and the
// title entered once it may be), against the local platform's stub answers chosen in a scratch
// copy of the game data.
#include "app/startup_flow.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/boot.h"
#include "engine/assets/game_data_folder.h"
#include "engine/base/data_folder.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/services/deployment_settings.h"
#include "game/ui/opening/open_credit_panel.h"
#include "support/log_capture.h"
#include "support/run_capture.h"
#include "support/widget_tap.h"

namespace {

namespace fs = std::filesystem;
using game::GlobalMessageHub;
using testing_support::LogCapture;

constexpr int kFramesPerSecond = 60;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first match only. A missing match fails the test, because otherwise a reworded
// deployment file would leave the setting as it was and the case would run on the wrong
// configuration. The assertion returns from this helper alone, not from the caller.
void Replace(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Holds an engine that can be booted several times within one test, each time on a new copy of the
// game data. Hub listeners record what the flow announces in m_Seen, which the tests read after
// ticking.
class StartupFlow : public ::testing::Test {
 protected:
  // The process id and the test name keep folders apart when several test processes run at once.
  // The listeners capture nothing, so they reach this fixture's record through the static pointer.
  void SetUp() override {
    m_Root = fs::temp_directory_path() /
             ("exfil_startup_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    s_Seen = &m_Seen;
  }
  // The engine goes first, while its folders and settings still stand; only then are the overrides
  // dropped and the scratch folder deleted.
  void TearDown() override {
    Stop();
    engine::GameDataFolder::SetOverride({});
    engine::DataFolder::SetOverride({});
    game::DeploymentSettings::SetCurrent({});
    fs::remove_all(m_Root);
  }
  // Takes things down in reverse of Boot: listeners, then the input system, which was built on the
  // engine, then the engine. Layers and the screen mapping are process-wide and outlive it, so
  // they are reset by hand. Calling this with nothing booted is fine, as SetUp leaves the pointers
  // null and Boot calls it first.
  void Stop() {
    m_Hubs.Clear();
    m_Input.reset();
    m_Engine.reset();
    engine::Layers::ResetToBuiltIns();
    engine::ScreenMapping::Reset();
  }

  // Boots on a copy of the game data whose deployment file `edit` changed.
  void Boot(const std::vector<std::pair<std::string, std::string>>& edits) {
    Stop();
    // Assigned in place, so s_Seen still points at the record after a second boot.
    m_Seen = {};
    fs::remove_all(m_Root);
    fs::create_directories(m_Root);
    const fs::path data = m_Root / "data";
    fs::copy(EXFIL_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    std::string deployment = ReadText(data / "deployment.json");
    for (const auto& [from, to] : edits) Replace(deployment, from, to);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before anything below reads it.
    std::ofstream(data / "deployment.json") << deployment;
    // Both overrides are set before the engine and the boot scene are built, so that these work on
    // the scratch copy and an empty profile, not on the real folders.
    engine::GameDataFolder::SetOverride(data);
    engine::DataFolder::SetOverride(m_Root / "profile");
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    app::BuildBootScene(*m_Engine);
    // Listening starts before the start-up flow is built, so nothing the flow announces from its
    // first step on is missed.
    m_Hubs.Listen(GlobalMessageHub::ShowTheMessage,
                  [](const game::MessageInfo& info) { s_Seen->messages.push_back(info); });
    m_Hubs.Listen(GlobalMessageHub::OnPlayerConfirmOpenCredit, [] { ++s_Seen->entered; });
    m_Hubs.Listen(game::AccountMessageHub::OnLogOut, [] { ++s_Seen->logouts; });
    ASSERT_TRUE(app::BuildStartupFlow(data, true));
  }
  // Counts ticks, not wall time: 6 seconds are 360 ticks however long they take to run. A fraction
  // of a tick is cut off.
  void TickSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond); ++i) m_Engine->Tick();
  }
  bool InMenu() const { return m_Engine->sceneManager().GetActiveScene().name() == "MainMenu"; }
  void Tap(std::string_view name) { testing_support::TapWidget(*m_Engine, *m_Input, name); }

  struct Seen {
    std::vector<game::MessageInfo> messages;
    int entered = 0;
    int logouts = 0;
  };
  static inline Seen* s_Seen = nullptr;
  Seen m_Seen;
  fs::path m_Root;
  game::HubSubscriptions m_Hubs;
  std::unique_ptr<engine::Engine> m_Engine;
  // Declared after the engine so that it is also destroyed before it.
  std::unique_ptr<engine::InputSystem> m_Input;
};

// The left text must match the deployment file to the letter, spacing included, or Replace fails
// the test.
constexpr std::pair<const char*, const char*> kComplianceOn{"\"useAntiAddict\": false",
                                                            "\"useAntiAddict\": true"};

TEST_F(StartupFlow, EachComplianceAnswerEntersTheMenuOrLogsTheUserOut) {
  struct Case {
    const char* name;
    const char* code;
    bool enters;
    bool tip;  // the service's text shown for a second
  };
  const Case kCases[] = {
      {"compliance off", nullptr, true, false},
      {"500 passes", "500", true, false},
      {"1095 shows its tip and passes", "1095", true, true},
      {"1030 shows its text and logs out", "1030", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> edits;
    // Without a code the deployment file stays unedited, with compliance off. For "500" the second
    // edit replaces the text with itself, which still checks that the setting is there to be
    // changed.
    if (c.code != nullptr) {
      edits.emplace_back(kComplianceOn);
      edits.emplace_back("\"complianceCode\": 500", std::string("\"complianceCode\": ") + c.code);
    }
    Boot(edits);
    TickSeconds(6.f);
    EXPECT_EQ(InMenu(), c.enters);
    EXPECT_EQ(m_Seen.entered, c.enters ? 1 : 0);
    EXPECT_EQ(m_Seen.logouts > 0, !c.enters);
    // Asserted because the lines below take the first message, which an empty list does not have.
    ASSERT_EQ(!m_Seen.messages.empty(), c.tip);
    if (c.tip) {
      EXPECT_FALSE(m_Seen.messages.front().Content.empty());
      EXPECT_FLOAT_EQ(m_Seen.messages.front().Duration, 1.f);
    }
  }
}

TEST_F(StartupFlow, ACancelledLoginIsLoggedAndTheLoginButtonWorksAgain) {
  LogCapture log;
  Boot({{"\"useAnonymously\": true", "\"useAnonymously\": false"},
        {"\"loginResult\": \"success\"", "\"loginResult\": \"error 80002\""}});
  TickSeconds(4.f);
  // Exactly one after 240 ticks: a cancelled login waits for the player and is not retried on its
  // own, unlike the failing anonymous login in the next test.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "登录取消"), 1);
  EXPECT_FALSE(InMenu());
  const auto* login = engine::GameObject::Find("LoginButton")->GetComponent<engine::CanvasGroup>();
  // The button takes taps again only if its group blocks raycasts, so this is checked before the
  // tap that relies on it.
  EXPECT_TRUE(login->blocksRaycasts);
  Tap("LoginButton");
  TickSeconds(1.f);
  // The log is counted from the start of the test, so 2 means the tap brought one new attempt,
  // cancelled like the first.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "登录取消"), 2);
  EXPECT_EQ(m_Seen.entered, 0);
}

TEST_F(StartupFlow, AnAnonymousLoginAgainstAFailingServiceRetriesSpacedOut) {
  LogCapture log;
  // Only the login result is edited; the file's own setting already asks for an anonymous login.
  Boot({{"\"loginResult\": \"success\"", "\"loginResult\": \"error 500\""}});
  TickSeconds(10.f);
  int attempts = 0;
  for (const LogCapture::Line& line : log.Lines()) {
    attempts += line.text.find("encounter exception:500") != std::string::npos;
  }
  // Pauses of 1, 2, 4 and 8 s: a handful of attempts in ten seconds, not one a frame.
  EXPECT_GE(attempts, 3);
  // With a first attempt at time t the next come at about t+1, t+3 and t+7 s, so four fit at most
  // and the bounds leave some slack. A retry on every frame would give hundreds over these 600
  // ticks.
  EXPECT_LE(attempts, 6);
  EXPECT_FALSE(InMenu());
  // Nothing any test run logs holds the client token.
  const std::string token = game::DeploymentSettings::Current().clientToken;
  // An empty token would be found at the start of any line, so the search below would say nothing
  // about the log.
  ASSERT_FALSE(token.empty());
  for (const LogCapture::Line& line : log.Lines()) {
    EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  }
}

// The taps a newcomer makes: the video, its skip button, the title, the map; then a walk.
TEST(StartupReplay, TheOpeningTitleAndMenuLeadIntoARaidInAFewTaps) {
  const testing_support::RunFolder folder("exfil_opening_replay");
  const app::ParseResult parsed = app::ParseCommandLine(
      {"--headless", "--replay", EXFIL_SOURCE_DATA_DIR "/replays/opening_to_raid.jsonl", "--frames",
       "1000", "--report", folder.report, "--trace", folder.trace, "--data-dir", folder.save});
  ASSERT_TRUE(parsed.options) << parsed.error;
  // Starts at a failing value, so only a run that really reports 0 passes.
  int status = -1;
  const std::string text = testing_support::RunAndCapture(*parsed.options, status);
  engine::DataFolder::SetOverride({});
  ASSERT_EQ(status, 0) << text;
  engine::JsonDocument report;
  ASSERT_TRUE(report.Load(folder.report, "r.json"));
  EXPECT_EQ(report.Root().GetString("activeScene", ""), "Level_01");
  // In the order a player meets them, each once.
  const std::string trace = ReadText(folder.trace);
  // Each search starts where the previous name was found, which enforces the order, and a second
  // search to the end of the trace rules out a later repeat. The quotes are part of the searched
  // text, so a longer name that contains one of these does not match.
  std::size_t at = 0;
  for (const char* member :
       {"\"OnOpenCreditVideoEnd\"", "\"OpenOpenCreditPanel\"", "\"OnLoginAndAntiAddictSuccess\"",
        "\"OnPlayerConfirmOpenCredit\"", "\"OnEnterMainMenu\"", "\"RequestLoadLevel\""}) {
    SCOPED_TRACE(member);
    const std::size_t found = trace.find(member, at);
    ASSERT_NE(found, std::string::npos);
    EXPECT_EQ(trace.find(member, found + 1), std::string::npos);
    at = found;
  }
}

}  // namespace
