#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

/// How the local advert service answers a show: watched to the end, closed before the reward,
/// a load error, or no advert to fill the slot.
enum class StubAdvertResult { Success, Skip, Error, NoFill };

/// Values that differ between builds of the game for different stores: platform and advert
/// identifiers, and the answers the local stand-in services give on desktop and in tests
/// (`data/deployment.json`). Read once at start. The client identifier and token are secrets:
/// nothing here or in its messages writes them to the log.
struct DeploymentSettings {
  static constexpr std::string_view kFileLabel = "data/deployment.json";

  // AccountManager
  bool useAnonymously = true;
  bool useAntiAddict = false;
  // PlatformSdkManager
  std::string channel = "default";
  std::string clientId;      // 18 letters and digits; secret
  std::string clientToken;   // 40 letters and digits; secret
  std::string serverApiUrl;  // https only
  std::string versionText = "1.0.0";
  std::string region = "mainland China";
  // AdsManager
  std::string rewardVideoAdId_Android;  // an empty slot never answers, so start warns
  std::string rewardVideoAdId_IOS;
  // RewardAdsSdk
  std::string appId;
  std::string appIdIos;
  std::string appName;
  bool debugMode = false;
  std::string adUserId = "user123";
  // The local stand-in services
  StubAdvertResult stubAdvertResult = StubAdvertResult::Success;
  int stubLoginErrorCode = 0;    // 0: the login succeeds; else the platform error it fails with
  int stubComplianceCode = 500;  // 500, 1030, 1095, 1000, 1001 or 9002

  int errorCount = 0;

  /// Problems are logged as `file: key: problem`, never quoting a secret; a bad value keeps
  /// its default (empty for the identifiers, which then fail where they are used).
  static DeploymentSettings Load(const std::filesystem::path& file,
                                 std::string_view label = kFileLabel);
  static DeploymentSettings Parse(std::string_view text, std::string_view label = kFileLabel);

  /// The values the services of this run read: set once at boot (and by tests) before any
  /// service starts; until then, the defaults above.
  static const DeploymentSettings& Current();
  static void SetCurrent(DeploymentSettings settings);
};

/// "abc…" style: the first three characters and a count, for the rare log line that must say
/// which identifier was used.
std::string MaskIdentifier(std::string_view identifier);

}  // namespace game
