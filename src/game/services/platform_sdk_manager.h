#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/manager_singleton.h"
#include "game/services/game_platform.h"

namespace game {

struct DeploymentSettings;

/// The thin wrapper around the game platform's SDK: starts it on its first frame, keeps the
/// analytics user identifier, logs in, asks who is logged in, runs the play-time compliance check
/// and logs out, turning the compliance service's answers into actions.
///
/// The platform may answer on any thread; every answer is moved to the main thread first and
/// dropped there when this manager is gone. A request the platform never answers ends after
/// kRequestTimeoutSeconds of unscaled time as a failure, so nothing waits on it for ever; an
/// answer that comes after that is dropped.
class PlatformSdkManager final : public ManagerSingleton<PlatformSdkManager> {
 public:
  static constexpr std::string_view kCustomGuidKey = "CustomGUID";
  static constexpr float kRequestTimeoutSeconds = 10.f;  // unscaled seconds
  static constexpr float kComplianceMessageSeconds = 1.f;

  /// Distribution channel given to the analytics service.
  std::string channel = "default";
  /// Object identifier of the logged-in platform user, which the compliance check is run for.
  std::string curUserId;
  bool isLogin = false;

  /// Takes the identifiers and the channel from `settings`; before the first frame.
  void Configure(const DeploymentSettings& settings);
  /// The platform to talk to; before the first frame. Without one a LocalGamePlatform is made.
  void SetPlatform(std::shared_ptr<IGamePlatform> platform);
  IGamePlatform* Platform() const { return m_Platform.get(); }

  void InitSdk();
  /// Calls exactly one of the two callbacks on the main thread, also when the platform fails
  /// without saying why or never answers.
  void RequestLoginPlatform(bool useAnonymousLogin, std::function<void()> successCb,
                            std::function<void()> errorCb);
  /// `done` receives whether a user is logged in, on the main thread (false when the platform
  /// does not answer in time).
  void CheckIfPlayerLogged(std::function<void(bool logged)> done);
  /// Starts the compliance check for `curUserId`. Only the answer to this check, for this user,
  /// can let the player in.
  void VerifyAntiAddict(bool useAnonymousLogin);
  /// Logs out; when that completes (or times out), raises AccountMessageHub.OnLogOut.
  void LogoutAndReset();

  /// Handles one answer of the compliance service (on the main thread).
  void OnAntiAddictionResult(const ComplianceResult& result);

  /// Whether a compliance check is waiting for its answer.
  bool IsComplianceCheckPending() const { return m_PendingCheckUserId.has_value(); }
  /// The analytics user identifier set at start.
  const std::string& CustomGuid() const { return m_CustomGuid; }

 protected:
  void Start() override { InitSdk(); }
  void Update() override;

 private:
  struct PendingRequest {
    std::uint64_t id = 0;
    double deadline = 0.0;  // unscaled seconds
    std::function<void()> onTimeout;
  };

  // Registers a request; its answer must be settled with Settle, or onTimeout runs.
  std::uint64_t BeginRequest(std::function<void()> onTimeout);
  // True when the request was still waiting (it is no longer); false when it had timed out.
  bool Settle(std::uint64_t id);
  // Wraps a main-thread continuation into a callback the platform may call from any thread.
  template <typename Result>
  std::function<void(Result)> Deliver(std::uint64_t id, std::function<void(Result)> then);

  void LoadCustomGuid();
  void OnLoginAnswer(const PlatformLoginResult& result, const std::function<void()>& successCb,
                     const std::function<void()>& errorCb);

  std::string m_ClientId;
  std::string m_ClientToken;
  std::string m_ServerApiUrl;
  std::string m_VersionText = "1.0.0";
  std::string m_Region = "mainland China";
  std::string m_CustomGuid;
  std::shared_ptr<IGamePlatform> m_Platform;
  std::vector<PendingRequest> m_Pending;
  std::uint64_t m_NextRequestId = 1;
  std::optional<std::string> m_PendingCheckUserId;
  bool m_SdkStarted = false;
};

}  // namespace game
