#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

/// A platform account as the platform hands it over. The text form carries the session token,
/// so it is for the platform's own diagnostics, never for our log.
struct PlatformUser {
  std::string objectId;  // the identifier the compliance check is run for
  std::string nickname;
  std::string sessionToken;  // secret
  bool anonymous = false;

  std::string ToString() const;
};

/// A failure the platform explains: its code and its message.
struct PlatformError {
  int code = 0;
  std::string message;
};

/// How a login ends: a user, a platform error, or neither (it failed without the platform
/// saying why).
struct PlatformLoginResult {
  std::optional<PlatformUser> user;
  std::optional<PlatformError> error;
};

/// What the SDK is started with. The identifiers are the application's at the platform.
struct PlatformSdkConfig {
  std::string clientId;
  std::string clientToken;
  std::string serverApiUrl;
  std::string region;
  std::string channel;      // analytics channel
  std::string versionText;  // the application's version, for analytics
  bool collectAdvertiserId = false;
};

/// How the play-time compliance service is started.
struct ComplianceConfig {
  std::string gameId;
  bool useTimeLimit = false;
  bool usePaymentLimit = false;
  bool showSwitchAccount = true;
};

/// One answer of the compliance service.
struct ComplianceResult {
  int code = 0;
  std::string description;  // the text to show the player for codes that show one
  std::string userId;       // the user the answer is about; empty when the service does not say
};

/// The game platform's services as the game uses them: analytics, the account service and the
/// play-time compliance service. Calls come from the main thread; the callbacks of the
/// asynchronous operations may come from any thread, so a caller moves them to the main thread
/// itself. A platform without an account service keeps the defaults: every login fails with
/// kNoAccountServiceCode, nobody is logged in, logging out completes and no compliance check
/// ever answers.
class IGamePlatform {
 public:
  static constexpr int kNoAccountServiceCode = -1;

  using LoginCallback = std::function<void(PlatformLoginResult result)>;
  using UserCallback = std::function<void(std::optional<PlatformUser> user)>;
  using DoneCallback = std::function<void()>;
  using ComplianceCallback = std::function<void(ComplianceResult result)>;
  using ComplianceErrorCallback = std::function<void(std::string message)>;

  virtual ~IGamePlatform() = default;

  /// Hands one analytics event to the platform: its name and its properties as a JSON object
  /// text. Both are borrowed for the call.
  virtual void TrackEvent(std::string_view eventName, std::string_view properties) = 0;

  virtual void InitSdk(const PlatformSdkConfig& config) { (void)config; }
  virtual void SetAnalyticsUser(std::string_view userId) { (void)userId; }

  /// `onResult` receives every later answer of the service; `onError` its own failures.
  virtual void InitCompliance(const ComplianceConfig& config, ComplianceCallback onResult,
                              ComplianceErrorCallback onError) {
    (void)config, (void)onResult, (void)onError;
  }
  /// Starts a check for `userId`; its answer goes to the callback given to InitCompliance.
  virtual void StartCompliance(bool usePlatformLogin, std::string_view userId) {
    (void)usePlatformLogin, (void)userId;
  }

  virtual void LoginAnonymously(LoginCallback done) { FailLogin(std::move(done)); }
  virtual void LoginWithPlatformAccount(LoginCallback done) { FailLogin(std::move(done)); }
  /// The user logged in now, if any (also one logged in by an earlier run).
  virtual void GetCurrentUser(UserCallback done) {
    if (done) done(std::nullopt);
  }
  virtual void Logout(DoneCallback done) {
    if (done) done();
  }

 private:
  static void FailLogin(LoginCallback done) {
    if (done) done({std::nullopt, PlatformError{kNoAccountServiceCode, "no account service"}});
  }
};

}  // namespace game
