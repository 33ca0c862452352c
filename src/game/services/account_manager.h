#pragma once

#include <optional>

#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"

namespace game {

struct DeploymentSettings;

/// Holds the login state and leads the player from the end of the opening video to the game:
/// decides whether the title screen needs a login button, starts logins, runs the compliance
/// check after one and announces AccountMessageHub.OnLoginAndAntiAddictSuccess when the player
/// may enter. Logins go through PlatformSdkManager.
///
/// An anonymous login that fails is tried again after a pause that doubles from
/// kFirstRetrySeconds up to kMaxRetrySeconds, so a service that is down is not hammered; the
/// pauses start over once the player is let in. A logout after the player was let in logs in
/// again at once; one that sends away a player who never got in (a compliance refusal) waits
/// like a failed login.
class AccountManager final : public ManagerSingleton<AccountManager> {
 public:
  static constexpr float kFirstRetrySeconds = 1.f;  // unscaled seconds
  static constexpr float kMaxRetrySeconds = 30.f;   // unscaled seconds

  /// Run the compliance check after login.
  bool useAntiAddict = false;
  /// Log in anonymously instead of with the platform account.
  bool useAnonymously = true;

  /// Takes useAnonymously and useAntiAddict from `settings`.
  void Configure(const DeploymentSettings& settings);

  bool UseAnonymouslyLogin() const { return useAnonymously; }
  bool IsLogged() const { return isLogged; }
  bool IsAntiAddictPassed() const { return isAntiAddictPassed; }
  bool IsOnLogin() const { return isOnLogin; }
  /// Unscaled time of the next anonymous login attempt, when one is waiting.
  std::optional<double> NextRetryTime() const { return m_RetryAt; }

  /// Starts a login unless one is in flight or a user is logged in.
  void JustLogin();
  /// The compliance check passed (codes 500 and 1095).
  void OnAntiAddictVerifySuccess();

  /// The pause before the anonymous retry that follows `setbacks` failures in a row (1, 2, …).
  static float RetryDelaySeconds(int setbacks);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroyIns() override { m_Hubs.Clear(); }

 private:
  void OnVideoEnd();
  void OnLoginSuccess();
  void OnLogOut();
  void ScheduleRetry();
  void LetIn();

  bool isLogged = false;
  bool isAntiAddictPassed = false;
  bool isOnLogin = false;

  int m_Setbacks = 0;
  bool m_WasLetIn = false;
  std::optional<double> m_RetryAt;  // unscaled seconds
  HubSubscriptions m_Hubs;
};

}  // namespace game
