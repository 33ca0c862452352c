/*
 * Exercises the login, session and compliance parts of LocalGamePlatform as a game would call
 * them. Small helpers turn its callbacks into return values, where an empty optional stands for no
 * result. State passes from one platform object to the next through platform_account.json in the
 * data folder, so creating a second object plays the part of a restart. InitSdk with an acceptable
 * configuration has to come before a login, and InitCompliance before a compliance check.
 */
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/data_folder.h"
#include "engine/base/log.h"
#include "game/save/save_test_support.h"
#include "game/services/local_game_platform.h"
#include "game/services/local_platform_account.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::LocalGamePlatform;
using game::PlatformLoginResult;
using game::PlatformUser;

// Satisfies the client checks with an 18-character id, a 40-character token and an https address.
// Tests for refusal copy it and spoil one field, so the cause of the failure is known.
game::PlatformSdkConfig ValidConfig() {
  game::PlatformSdkConfig config;
  config.clientId = "ABCDEFGHIJ01234567";
  config.clientToken = "abcdefghij0123456789abcdefghij0123456789";
  config.serverApiUrl = "https://platform.example.invalid";
  return config;
}

// The local service answers inline, so every call below has its answer when it returns.
std::optional<PlatformLoginResult> Login(LocalGamePlatform& platform, bool anonymous) {
  // Stays empty when the callback does not run, which is how the no-answer stub is recognised. A
  // login that was answered without a user still gives a filled result.
  std::optional<PlatformLoginResult> got;
  auto done = [&got](PlatformLoginResult result) { got = std::move(result); };
  if (anonymous) {
    platform.LoginAnonymously(done);
  } else {
    platform.LoginWithPlatformAccount(done);
  }
  return got;
}

// Empty both when nobody is logged in and when no answer came; the two cannot be told apart here.
std::optional<PlatformUser> CurrentUser(LocalGamePlatform& platform) {
  std::optional<PlatformUser> got;
  platform.GetCurrentUser([&got](std::optional<PlatformUser> user) { got = std::move(user); });
  return got;
}

// Starts a new platform on whatever the data folder holds at that moment, so calling it twice in a
// test checks what was written to disk.
std::unique_ptr<LocalGamePlatform> Started(LocalGamePlatform::Options options = {}) {
  auto platform = std::make_unique<LocalGamePlatform>(options);
  platform->InitSdk(ValidConfig());
  return platform;
}

TEST(LocalGamePlatformAccount, TheSessionAndTheAccountsOutliveTheProcess) {
  save_test::TempDataFolder folder;
  std::string anonymousId;
  {
    // This platform is destroyed at the end of the block, so the user found afterwards can only
    // come from the stored file.
    auto platform = Started();
    EXPECT_FALSE(CurrentUser(*platform));
    const auto result = Login(*platform, true);
    ASSERT_TRUE(result && result->user);
    EXPECT_TRUE(result->user->anonymous);
    EXPECT_EQ(result->user->objectId.size(), 24u);
    anonymousId = result->user->objectId;
  }
  auto platform = Started();
  const auto again = CurrentUser(*platform);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->objectId, anonymousId);

  platform->Logout({});
  // Asks a new platform rather than the one that logged out, which shows that the end of the
  // session was stored too.
  EXPECT_FALSE(CurrentUser(*Started()));
  // The platform account is another account; the anonymous one is still there afterwards.
  const auto own = Login(*platform, false);
  ASSERT_TRUE(own && own->user);
  EXPECT_NE(own->user->objectId, anonymousId);
  platform->Logout({});
  // Logging out ends the session but keeps the accounts, so a later anonymous login gets its
  // earlier id back instead of a new one.
  EXPECT_EQ(Login(*Started(), true)->user->objectId, anonymousId);
}

TEST(LocalGamePlatformAccount, ABrokenFileIsKeptAsideAndAFreshAccountMadeWithNothingElseLost) {
  // Three kinds of damage: text that is not JSON, an object whose account values are unacceptable,
  // and valid JSON that is an array where an object is needed.
  const char* kBroken[] = {
      "{not json",
      R"({"loggedIn":"anonymous","anonymousAccount":{"objectId":"../../x","nickname":"a",)"
      R"("sessionToken":"ab"}})",
      R"([1,2,3])",
  };
  for (const char* text : kBroken) {
    SCOPED_TRACE(text);
    save_test::TempDataFolder folder;
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the platform starts.
    std::ofstream(folder.Path() / "platform_account.json") << text;
    std::ofstream(folder.Path() / "stats.json") << R"({"coins":77})";
    testing_support::LogCapture log;
    auto platform = Started();
    EXPECT_FALSE(CurrentUser(*platform));
    EXPECT_TRUE(
        log.HasLineWith(LogLevel::Error, {"platform_account.json", "not a platform account"}));
    // The folder is emptied for each case, so the number in the name starts again at 1.
    EXPECT_TRUE(engine::DataFolder::Exists("platform_account.json.corrupt-1"));
    EXPECT_EQ(*engine::DataFolder::ReadText("platform_account.json.corrupt-1"), text);
    EXPECT_EQ(*engine::DataFolder::ReadText("stats.json"), R"({"coins":77})");

    const auto result = Login(*platform, true);
    ASSERT_TRUE(result && result->user);
    // Read through a new platform, so the replacement account must have been saved over the broken
    // one.
    EXPECT_EQ(CurrentUser(*Started())->objectId, result->user->objectId);
  }
}

TEST(LocalGamePlatformAccount, LoginsEndAsTheStubSays) {
  struct Case {
    int stub;
    bool answered;
    bool user;
    int errorCode;  // 0: no platform error
  };
  // Code 50300 shows that a platform error is passed through unchanged. A silent failure does
  // answer, but with neither user nor error, while no answer means the callback is not run.
  const Case cases[] = {
      {LocalGamePlatform::kStubLoginSuccess, true, true, 0},
      {LocalGamePlatform::kLoginCancelledCode, true, false, 80002},
      {50300, true, false, 50300},
      {LocalGamePlatform::kStubLoginFailsSilently, true, false, 0},
      {LocalGamePlatform::kStubLoginNoAnswer, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stub);
    save_test::TempDataFolder folder;
    LocalGamePlatform::Options options;
    options.stubLoginErrorCode = c.stub;
    auto platform = Started(options);
    for (bool anonymous : {true, false}) {
      const auto result = Login(*platform, anonymous);
      // Has to stop the test on a mismatch, because the lines below dereference the result.
      ASSERT_EQ(result.has_value(), c.answered);
      if (!result) continue;
      EXPECT_EQ(result->user.has_value(), c.user);
      // A missing error counts as 0, which lets one column describe both success and silent
      // failure.
      EXPECT_EQ(result->error ? result->error->code : 0, c.errorCode);
      if (result->error) {
        EXPECT_FALSE(result->error->message.empty());
      }
    }
    // A session exists only if the logins produced a user; a failed one must not leave a user
    // behind.
    EXPECT_EQ(CurrentUser(*platform).has_value(), c.user);
  }
}

TEST(LocalGamePlatformAccount, AClientTheServiceDoesNotKnowCannotLogIn) {
  save_test::TempDataFolder folder;
  game::PlatformSdkConfig badUrl = ValidConfig();
  badUrl.serverApiUrl = "http://platform.example.invalid";
  game::PlatformSdkConfig shortToken = ValidConfig();
  shortToken.clientToken = "abc";
  // One configuration has http instead of https, the other a three-letter token. InitSdk returns
  // normally for both, and the refusal shows up at login.
  for (const auto& config : {badUrl, shortToken}) {
    LocalGamePlatform platform;
    platform.InitSdk(config);
    const auto result = Login(platform, true);
    ASSERT_TRUE(result && result->error);
    EXPECT_EQ(result->error->code, LocalGamePlatform::kInvalidClientCode);
  }
  // Without InitSdk there is no client to recognise, so the login ends with the same code as a bad
  // one.
  LocalGamePlatform unstarted;
  EXPECT_EQ(Login(unstarted, true)->error->code, LocalGamePlatform::kInvalidClientCode);
}

TEST(LocalGamePlatformAccount, TheComplianceServiceAnswersEveryCheckWithTheChosenCode) {
  for (int code : {500, 1030, 1095, 1000, 1001, 9002}) {
    SCOPED_TRACE(code);
    LocalGamePlatform::Options options;
    options.stubComplianceCode = code;
    auto platform = Started(options);
    std::vector<game::ComplianceResult> answers;
    std::vector<std::string> errors;
    platform->StartCompliance(true, "before-init");  // nobody listens yet: no answer
    platform->InitCompliance(
        {}, [&answers](game::ComplianceResult r) { answers.push_back(std::move(r)); },
        [&errors](std::string message) { errors.push_back(std::move(message)); });
    platform->StartCompliance(true, "user42");
    // Differs from the call before in both the flag and the empty user id. It reaches the error
    // callback, so answers stays at one entry and errors gets one.
    platform->StartCompliance(false, "");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, code);
    EXPECT_EQ(answers[0].userId, "user42");
    EXPECT_FALSE(answers[0].description.empty());
    // Ties the delivered text to the static lookup, so the two cannot drift apart.
    EXPECT_EQ(answers[0].description, LocalGamePlatform::ComplianceDescription(code));
    EXPECT_EQ(errors.size(), 1u);
  }
}

}  // namespace
