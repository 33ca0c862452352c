#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "game/services/game_platform.h"
#include "game/services/local_platform_account.h"
#include "game/services/service_worker.h"

namespace game {

/// The platform of a build without a platform SDK.
///
/// Analytics events are appended, one JSON line each, to "analytics.jsonl" in the data folder:
///   {"event":"#watchAd","properties":{"#success":true},"time":12.5}
/// `time` is read from an injectable clock, by default the engine's unscaled seconds since start,
/// so a run's log is reproducible. The file is bounded: a line that would take it past
/// kAnalyticsMaxBytes first moves it to "analytics.jsonl.1" (one previous file is kept).
///
/// The account service keeps its accounts in the data folder (LocalPlatformAccount) and answers
/// like a remote one: logins and the compliance check are served by a ServiceWorker, on its own
/// thread when asked, so answers may arrive on another thread. Which answers it gives is chosen
/// by the stub codes, for testing: a login ends as chosen by `stubLoginErrorCode` and every
/// compliance check is answered with `stubComplianceCode` and that code's description.
class LocalGamePlatform final : public IGamePlatform {
 public:
  static constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
  using Clock = std::function<double()>;  // seconds

  /// Past this size the log turns over.
  static constexpr std::uint64_t kAnalyticsMaxBytes = 1024 * 1024;  // bytes

  /// Stub login answers besides a platform error code: 0 logs in.
  static constexpr int kStubLoginSuccess = 0;
  /// The service takes the request and never answers.
  static constexpr int kStubLoginNoAnswer = -1;
  /// The login ends with neither a user nor a platform error.
  static constexpr int kStubLoginFailsSilently = -2;
  /// The platform's code for a login the player cancelled.
  static constexpr int kLoginCancelledCode = 80002;
  /// A login before InitSdk, or with a client configuration the service refuses.
  static constexpr int kInvalidClientCode = 40001;

  struct Options {
    ServiceWorker::Mode mode = ServiceWorker::Mode::Inline;
    int stubLoginErrorCode = kStubLoginSuccess;
    int stubComplianceCode = 500;
  };

  LocalGamePlatform();
  explicit LocalGamePlatform(Clock clock);
  explicit LocalGamePlatform(Options options, Clock clock = {});
  ~LocalGamePlatform() override;

  /// `properties` must be a JSON object text (as AnalyticsManager makes it); it is embedded as is.
  void TrackEvent(std::string_view eventName, std::string_view properties) override;

  void InitSdk(const PlatformSdkConfig& config) override;
  void SetAnalyticsUser(std::string_view userId) override;
  void InitCompliance(const ComplianceConfig& config, ComplianceCallback onResult,
                      ComplianceErrorCallback onError) override;
  void StartCompliance(bool usePlatformLogin, std::string_view userId) override;
  void LoginAnonymously(LoginCallback done) override;
  void LoginWithPlatformAccount(LoginCallback done) override;
  void GetCurrentUser(UserCallback done) override;
  void Logout(DoneCallback done) override;

  /// The line TrackEvent appends, without its line break.
  static std::string FormatEventLine(std::string_view eventName, std::string_view properties,
                                     double time);
  /// The description the compliance service gives with `code` ("" for codes it does not know).
  static std::string_view ComplianceDescription(int code);
  /// Whether the service accepts `config`: an 18-character client identifier and a
  /// 40-character token of letters and digits, and an https address.
  static bool AcceptsClient(const PlatformSdkConfig& config);

  /// Blocks until every request made so far has been served (its callback called).
  void WaitIdleForTesting() { m_Worker.WaitIdle(); }

  std::string AnalyticsUser() const;

 private:
  void Login(bool anonymous, LoginCallback done);

  Clock m_Clock;
  Options m_Options;
  mutable std::mutex m_AnalyticsLock;
  std::string m_AnalyticsUser;
  // Service-side state: touched only by jobs of m_Worker.
  LocalPlatformAccount m_Account;
  std::optional<PlatformSdkConfig> m_Config;
  ComplianceCallback m_OnCompliance;
  ComplianceErrorCallback m_OnComplianceError;
  // Last, so it is the first to go: its pending jobs still find the state above.
  ServiceWorker m_Worker;
};

}  // namespace game
