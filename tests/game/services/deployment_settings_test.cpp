/*
 * Checks how deployment.json becomes a DeploymentSettings, through Load for a path and Parse for
 * text. Two helpers build a complete file text around the parts a test varies. Problems do not
 * stop the reading: they are counted in errorCount and logged, which is why the tests check the
 * count, the message and the remaining fields. Log lines are also searched for pieces of the
 * refused values, which must not appear there.
 */
#include "game/services/deployment_settings.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace game {
namespace {

// Forty letters and digits, the form the token check asks for.
constexpr std::string_view kToken = "abcdefghij0123456789abcdefghij0123456789";

// Both arguments are pasted in as raw JSON, so each must be a complete object. The default stubs
// object is empty and sets none of the stub keys.
std::string File(std::string_view platform, std::string_view stubs = R"({})") {
  return std::string(R"({"AccountManager": {"useAnonymously": false, "useAntiAddict": true},
    "PlatformSdkManager": )") +
         std::string(platform) + R"(,
    "AdsManager": {"rewardVideoAdId_Android": "slot7"},
    "RewardAdsSdk": {"debugMode": true},
    "stubs": )" + std::string(stubs) + "}";
}

// The arguments land between quotes without escaping, so one holding a quote or backslash would
// break the JSON rather than test the field.
std::string Platform(std::string_view id, std::string_view token, std::string_view url) {
  return std::string(R"({"channel": "web", "clientId": ")") + std::string(id) +
         R"(", "clientToken": ")" + std::string(token) + R"(", "serverApiUrl": ")" +
         std::string(url) + R"(", "versionText": "2.1", "region": "mainland China"})";
}

TEST(DeploymentSettings, TheShippedFileHoldsThePlaceholdersWithoutProblems) {
  const DeploymentSettings settings =
      DeploymentSettings::Load(std::string(EXFIL_SOURCE_DATA_DIR) + "/deployment.json");
  EXPECT_EQ(settings.errorCount, 0);
  EXPECT_TRUE(settings.useAnonymously);
  EXPECT_FALSE(settings.useAntiAddict);
  // Comparing lengths instead of the values keeps the identifiers out of a failure message.
  EXPECT_EQ(settings.clientId.size(), 18u);
  EXPECT_EQ(settings.clientToken.size(), 40u);
  EXPECT_EQ(settings.serverApiUrl, "https://platform.example.invalid");
  EXPECT_EQ(settings.rewardVideoAdId_Android, "reward_slot_placeholder");
  EXPECT_EQ(settings.adUserId, "user123");
  EXPECT_EQ(settings.stubAdvertResult, StubAdvertResult::Success);
  EXPECT_EQ(settings.stubLoginErrorCode, 0);
  EXPECT_EQ(settings.stubComplianceCode, 500);
}

TEST(DeploymentSettings, ReadsEverySection) {
  // The stub texts are translated on the way in: "noFill" becomes an enum value, and "error 80002"
  // is reduced to the number 80002.
  const DeploymentSettings settings = DeploymentSettings::Parse(
      File(Platform("ABCDEFGHIJ01234567", kToken, "https://x.example"),
           R"({"advertResult": "noFill", "loginResult": "error 80002", "complianceCode": 1030})"));
  EXPECT_EQ(settings.errorCount, 0);
  EXPECT_FALSE(settings.useAnonymously);
  EXPECT_TRUE(settings.useAntiAddict);
  EXPECT_EQ(settings.channel, "web");
  EXPECT_EQ(settings.clientId, "ABCDEFGHIJ01234567");
  EXPECT_EQ(settings.clientToken, kToken);
  EXPECT_EQ(settings.versionText, "2.1");
  EXPECT_EQ(settings.rewardVideoAdId_Android, "slot7");
  EXPECT_TRUE(settings.debugMode);
  EXPECT_EQ(settings.stubAdvertResult, StubAdvertResult::NoFill);
  EXPECT_EQ(settings.stubLoginErrorCode, 80002);
  EXPECT_EQ(settings.stubComplianceCode, 1030);
}

// A malformed secret is refused without its text reaching the log, since the same file is
// where the real values live.
TEST(DeploymentSettings, BadValuesAreRefusedAndSecretsNeverQuoted) {
  struct Case {
    // Each case spoils one of these four and keeps the other three acceptable; expectedProblem is
    // a fragment the error line must contain.
    std::string id, token, url, stubs;
    std::string_view expectedProblem;
  };
  const std::string goodId = "ABCDEFGHIJ01234567";
  // The dashes break the letters-and-digits rule, and the readable start gives the log search
  // below something distinct to look for.
  const std::string leakyToken = "SECRET-TOKEN-WITH-DASHES-xxxxxxxxxxxxxxx";
  const Case cases[] = {
      {"short1", std::string(kToken), "https://x", "{}", "18 letters and digits"},
      {goodId, leakyToken, "https://x", "{}", "40 letters and digits"},
      {goodId, std::string(kToken), "http://plain.example", "{}", "https://"},
      {goodId, std::string(kToken), "https://x", R"({"advertResult": "maybe"})", "noFill"},
      {goodId, std::string(kToken), "https://x", R"({"loginResult": "error x1"})", "error <code>"},
      {goodId, std::string(kToken), "https://x", R"({"complianceCode": 404})", "9002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedProblem);
    testing_support::LogCapture log;
    const DeploymentSettings settings =
        DeploymentSettings::Parse(File(Platform(c.id, c.token, c.url), c.stubs));
    // Exactly one, so a bad field must not cause complaints about its neighbours.
    EXPECT_EQ(settings.errorCount, 1);
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"deployment.json", c.expectedProblem}));
    // Goes through the whole capture, not just the matching error, since another line could quote
    // the value as well.
    for (const auto& line : log.Lines()) {
      EXPECT_EQ(line.text.find("short1"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("SECRET-TOKEN"), std::string::npos) << line.text;
    }
  }
}

TEST(DeploymentSettings, AnUnreadableFileCountsAsBrokenWithoutQuotingIt) {
  testing_support::LogCapture log;
  const DeploymentSettings settings =
      DeploymentSettings::Parse(R"({"PlatformSdkManager": {"clientToken": "TOPSECRET1)");
  EXPECT_EQ(settings.errorCount, 1);
  EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"deployment.json", "does not parse"}));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("TOPSECRET"), std::string::npos) << line.text;
  }
  // A file that cannot be opened counts as one error too, the same as one that does not parse.
  EXPECT_EQ(DeploymentSettings::Load("/nonexistent/deployment.json").errorCount, 1);
  // These look at the result of Parse above: nothing from the cut-off text may end up in the
  // settings.
  EXPECT_TRUE(settings.rewardVideoAdId_Android.empty());
  EXPECT_TRUE(settings.clientToken.empty());
}

TEST(DeploymentSettings, MaskIdentifierShowsOnlyAPrefixAndTheLength) {
  // Of 18 characters the first three stay, followed by stars and the length. A four-character
  // value would be mostly revealed by such a prefix, so it becomes stars alone, and an empty one
  // stays empty.
  EXPECT_EQ(MaskIdentifier("ABCDEFGHIJ01234567"), "ABC***(18)");
  EXPECT_EQ(MaskIdentifier("abcd"), "****");
  EXPECT_EQ(MaskIdentifier(""), "");
}

}  // namespace
}  // namespace game
