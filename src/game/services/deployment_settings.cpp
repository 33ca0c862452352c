/*
 * Turns the deployment file into a DeploymentSettings, section by section, and holds the one copy
 * the running game uses. Load reads the text and passes it to Parse, which first tests the syntax
 * with a probe and then lets Read call one reader for each group of sections. The readers write
 * into a struct that already holds the defaults, so a rejected value leaves a usable setting
 * behind. Problems are counted in errorCount instead of stopping the load.
 */
#include "game/services/deployment_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/data_files.h"
#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace game {
namespace {

using engine::JsonValue;

constexpr std::array<engine::EnumName<StubAdvertResult>, 4> kAdvertResultNames{{
    {StubAdvertResult::Success, "success"},
    {StubAdvertResult::Skip, "skip"},
    {StubAdvertResult::Error, "error"},
    {StubAdvertResult::NoFill, "noFill"},
}};

// The error text in ReadStubs spells these codes out again, so the two must change together.
constexpr std::array<int, 6> kComplianceCodes{500, 1030, 1095, 1000, 1001, 9002};

// Empty text passes this test; ReadSecret relies on its length check to refuse it. The lambda
// takes unsigned char because isalnum is undefined for negative values.
bool IsLettersAndDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Secrets are checked by shape only: no message may quote what the file holds.
std::string ReadSecret(const JsonValue& section, std::string_view key, std::size_t length) {
  const JsonValue value = section[key];
  if (!value.Exists()) {
    section.Error(std::string("missing \"") + std::string(key) + "\"", false);
    return {};
  }
  if (!value.IsString()) {
    value.Error("must be a string", false);
    return {};
  }
  std::string text = value.AsString("");
  // The length is exact, and a value of the wrong shape is replaced by an empty string, so no part
  // of it is kept.
  if (text.size() != length || !IsLettersAndDigits(text)) {
    value.Error("must be " + std::to_string(length) + " letters and digits", false);
    return {};
  }
  return text;
}

void ReadAccount(const JsonValue& root, DeploymentSettings& out) {
  const JsonValue section = root.RequireObject("AccountManager");
  // A section that is not an object leaves its defaults untouched, and the readers after this one
  // still run.
  if (!section.IsObject()) return;
  section.WarnUnknownKeys({"useAnonymously", "useAntiAddict"});
  out.useAnonymously = section.RequireBool("useAnonymously", out.useAnonymously);
  out.useAntiAddict = section.RequireBool("useAntiAddict", out.useAntiAddict);
}

void ReadPlatform(const JsonValue& root, DeploymentSettings& out) {
  const JsonValue section = root.RequireObject("PlatformSdkManager");
  if (!section.IsObject()) return;
  section.WarnUnknownKeys(
      {"channel", "clientId", "clientToken", "serverApiUrl", "versionText", "region"});
  out.channel = section.RequireString("channel", out.channel);
  out.clientId = ReadSecret(section, "clientId", 18);
  out.clientToken = ReadSecret(section, "clientToken", 40);
  const std::string url = section.RequireString("serverApiUrl", "");
  if (url.rfind("https://", 0) == 0 && url.size() > 8) {
    out.serverApiUrl = url;
  } else if (section["serverApiUrl"].Exists()) {
    section["serverApiUrl"].Error("must be an https:// address", false);
  }
  out.versionText = section.RequireString("versionText", out.versionText);
  out.region = section.RequireString("region", out.region);
}

void ReadAdverts(const JsonValue& root, DeploymentSettings& out) {
  const JsonValue ads = root.RequireObject("AdsManager");
  if (ads.IsObject()) {
    ads.WarnUnknownKeys({"rewardVideoAdId_Android", "rewardVideoAdId_IOS"});
    out.rewardVideoAdId_Android = ads.RequireString("rewardVideoAdId_Android", "");
    out.rewardVideoAdId_IOS = ads.GetString("rewardVideoAdId_IOS", "");
  }
  // Read apart from the section above, so a broken AdsManager section does not lose these values.
  const JsonValue sdk = root.RequireObject("RewardAdsSdk");
  if (sdk.IsObject()) {
    sdk.WarnUnknownKeys({"appId", "appIdIos", "appName", "debugMode", "userId"});
    out.appId = sdk.GetString("appId", "");
    out.appIdIos = sdk.GetString("appIdIos", "");
    out.appName = sdk.GetString("appName", "");
    out.debugMode = sdk.GetBool("debugMode", out.debugMode);
    out.adUserId = sdk.GetString("userId", out.adUserId);
  }
}

void ReadStubs(const JsonValue& root, DeploymentSettings& out) {
  const JsonValue section = root["stubs"];
  if (!section.Exists()) return;  // the stand-ins then answer as a real service would at best
  if (!section.IsObject()) {
    section.Error("must be an object");
    return;
  }
  section.WarnUnknownKeys({"advertResult", "loginResult", "complianceCode"});
  if (section["advertResult"].Exists()) {
    const std::string name = section.GetString("advertResult", "success");
    // An unknown name reports an error and leaves the default result in place.
    if (const auto found = engine::ValueNamed(kAdvertResultNames, name)) {
      out.stubAdvertResult = *found;
    } else {
      section["advertResult"].Error("must be success, skip, error or noFill");
    }
  }
  if (section["loginResult"].Exists()) {
    const std::string text = section.GetString("loginResult", "success");
    constexpr std::string_view kErrorPrefix = "error ";
    int code = 0;
    bool valid = text == "success";
    // For "error 42" the prefix takes 6 characters and the digits give code 42. At most nine
    // digits are allowed, so the largest value, 999999999, fits a 32-bit int and std::stoi cannot
    // go out of range.
    if (!valid && text.rfind(kErrorPrefix, 0) == 0 && text.size() > kErrorPrefix.size() &&
        text.size() <= kErrorPrefix.size() + 9) {
      const std::string digits = text.substr(kErrorPrefix.size());
      valid = std::all_of(digits.begin(), digits.end(),
                          [](unsigned char c) { return std::isdigit(c) != 0; });
      if (valid) code = std::stoi(digits);
      // Zero is refused because a stored 0 means that the login succeeds; "success" itself leaves
      // code at 0.
      valid = valid && code != 0;
    }
    if (valid) {
      out.stubLoginErrorCode = code;
    } else {
      section["loginResult"].Error("must be \"success\" or \"error <code>\"");
    }
  }
  if (section["complianceCode"].Exists()) {
    const int code = section.GetInt("complianceCode", out.stubComplianceCode);
    if (std::find(kComplianceCodes.begin(), kComplianceCodes.end(), code) !=
        kComplianceCodes.end()) {
      out.stubComplianceCode = code;
    } else {
      section["complianceCode"].Error("must be 500, 1030, 1095, 1000, 1001 or 9002");
    }
  }
}

DeploymentSettings Read(const engine::JsonDocument& document, bool read) {
  DeploymentSettings settings;
  if (!read) {
    // Nothing was read, so the defaults go back with one error, which lets the caller tell this
    // from a file that simply matches them.
    settings.errorCount = 1;
    return settings;
  }
  const JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object", false);
  } else {
    root.WarnUnknownKeys(
        {"AccountManager", "PlatformSdkManager", "AdsManager", "RewardAdsSdk", "stubs"});
    ReadAccount(root, settings);
    ReadPlatform(root, settings);
    ReadAdverts(root, settings);
    ReadStubs(root, settings);
  }
  // Taken last, because each reader above may add errors to the document.
  settings.errorCount = document.ErrorCount();
  return settings;
}

}  // namespace

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& file,
                                            std::string_view label) {
  std::string reason;
  const std::optional<std::string> text = engine::DataFiles::ReadText(file, reason);
  if (!text) {
    engine::Log::Error(std::string(label) +
                       ": cannot be read; platform and advert services stay unconfigured");
    DeploymentSettings settings;
    settings.errorCount = 1;
    return settings;
  }
  return Parse(*text, label);
}

DeploymentSettings DeploymentSettings::Parse(std::string_view text, std::string_view label) {
  // The parser's own message quotes the text near the fault, which here may be a secret:
  // say where it broke and nothing of what is there.
  nlohmann::json probe;
  std::string problem;
  if (engine::ParseJsonText(text, probe, problem) != engine::JsonParseStatus::Ok) {
    // Everything from "; last read" on is cut, which keeps the position of the fault but not the
    // text around it.
    if (const std::size_t quote = problem.find("; last read"); quote != std::string::npos) {
      problem.erase(quote);
    }
    engine::Log::Error(std::string(label) + ": does not parse (" + problem +
                       "); platform and advert services stay unconfigured");
    DeploymentSettings settings;
    settings.errorCount = 1;
    return settings;
  }
  engine::JsonDocument document;
  // The text is parsed a second time here; the probe comes first so that text with broken syntax
  // never reaches this call.
  const bool read = document.Parse(text, label);
  return Read(document, read);
}

namespace {
DeploymentSettings& CurrentSettings() {
  // Built with the defaults on the first call, so Current works even before SetCurrent.
  static DeploymentSettings settings;
  return settings;
}
}  // namespace

const DeploymentSettings& DeploymentSettings::Current() {
  return CurrentSettings();
}

void DeploymentSettings::SetCurrent(DeploymentSettings settings) {
  // Assigns into the same object, so references obtained earlier from Current see the new values.
  CurrentSettings() = std::move(settings);
}

std::string MaskIdentifier(std::string_view identifier) {
  constexpr std::size_t kShown = 3;
  // Up to six characters are hidden completely, since showing three would give away half or more.
  // "abcdef" becomes "******", while "abcdefgh" becomes "abc***(8)".
  if (identifier.size() <= kShown * 2) return std::string(identifier.size(), '*');
  std::string masked(identifier.substr(0, kShown));
  masked += "***(";
  masked += std::to_string(identifier.size());
  masked += ")";
  return masked;
}

}  // namespace game
