/*
 * Moves the player from the end of the opening video through login and the optional compliance
 * check to being let in, and starts over on logout. OnVideoEnd asks the SDK whether a user is
 * logged in. Either that answer or a successful JustLogin sends AccountMessageHub::OnLoginSuccess,
 * which this class also listens to, and which leads to the compliance check or straight to LetIn.
 * Anonymous setbacks set m_RetryAt, which Update polls. The login flags are set before the
 * messages go out, since listeners can come back into JustLogin.
 */
#include "game/services/account_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/handle.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/services/deployment_settings.h"
#include "game/services/platform_sdk_manager.h"

namespace game {

void AccountManager::Configure(const DeploymentSettings& settings) {
  useAnonymously = settings.useAnonymously;
  useAntiAddict = settings.useAntiAddict;
}

void AccountManager::Awake() {
  ManagerSingleton<AccountManager>::Awake();
  isOnLogin = false;
  isLogged = false;
  isAntiAddictPassed = false;
  m_Hubs.Listen(GlobalMessageHub::OnOpenCreditVideoEnd, {this, &AccountManager::OnVideoEnd});
  m_Hubs.Listen(AccountMessageHub::OnLoginSuccess, {this, &AccountManager::OnLoginSuccess});
  m_Hubs.Listen(AccountMessageHub::RequestLogin, {this, &AccountManager::JustLogin});
  m_Hubs.Listen(AccountMessageHub::OnLogOut, {this, &AccountManager::OnLogOut});
}

float AccountManager::RetryDelaySeconds(int setbacks) {
  if (setbacks <= 0) return 0.f;
  // Doubling stops well before the shift could overflow.
  const int doublings = std::min(setbacks - 1, 16);
  // One setback gives 1 s, two give 2 s, four give 8 s; six would give 32 s and are held at 30 s.
  return std::min(kFirstRetrySeconds * static_cast<float>(1 << doublings), kMaxRetrySeconds);
}

void AccountManager::Update() {
  if (!m_RetryAt || engine::Time::unscaledTimeAsDouble() < *m_RetryAt) return;
  // Cleared here because JustLogin can return before its own reset, and an expired time left in
  // place would call it again every frame.
  m_RetryAt.reset();
  JustLogin();
}

void AccountManager::OnVideoEnd() {
  PlatformSdkManager* sdk = PlatformSdkManager::Instance();
  if (sdk == nullptr) {
    engine::Log::Error("AccountManager: no platform SDK; the login button is offered");
    GlobalMessageHub::OpenOpenCreditPanel.Invoke(true);
    return;
  }
  // The answer may come after this manager is destroyed, so the callbacks hold a handle instead of
  // `this`.
  const engine::Handle<AccountManager> self = engine::Handle<AccountManager>::From(this);
  sdk->CheckIfPlayerLogged([self](bool logged) {
    AccountManager* manager = self.Get();
    if (manager == nullptr) return;
    manager->isLogged = logged;
    if (logged) {
      GlobalMessageHub::OpenOpenCreditPanel.Invoke(false);
      AccountMessageHub::OnLoginSuccess.Invoke();
    } else if (manager->useAnonymously) {
      GlobalMessageHub::OpenOpenCreditPanel.Invoke(false);
      manager->JustLogin();
    } else {
      GlobalMessageHub::OpenOpenCreditPanel.Invoke(true);
    }
  });
}

void AccountManager::JustLogin() {
  if (isOnLogin || isLogged) return;
  PlatformSdkManager* sdk = PlatformSdkManager::Instance();
  if (sdk == nullptr) return;
  // A login started by another route replaces the waiting retry.
  m_RetryAt.reset();
  // Set before the request, so that a callback answering at once can still clear it.
  isOnLogin = true;
  const engine::Handle<AccountManager> self = engine::Handle<AccountManager>::From(this);
  sdk->RequestLoginPlatform(
      useAnonymously,
      [self] {
        AccountManager* manager = self.Get();
        if (manager == nullptr) return;
        manager->isLogged = true;
        manager->isOnLogin = false;
        AccountMessageHub::OnLoginSuccess.Invoke();
      },
      [self] {
        AccountManager* manager = self.Get();
        if (manager == nullptr) return;
        manager->isLogged = false;
        manager->isOnLogin = false;
        // With the platform account the login button stays there for another try.
        if (manager->useAnonymously) {
          ++manager->m_Setbacks;
          manager->ScheduleRetry();
        }
      });
}

void AccountManager::ScheduleRetry() {
  const float delay = RetryDelaySeconds(m_Setbacks);
  engine::Log::Infof("AccountManager: logging in again in %.0f s", static_cast<double>(delay));
  m_RetryAt = engine::Time::unscaledTimeAsDouble() + delay;
}

void AccountManager::OnLoginSuccess() {
  if (useAntiAddict) {
    if (PlatformSdkManager* sdk = PlatformSdkManager::Instance())
      sdk->VerifyAntiAddict(useAnonymously);
    return;
  }
  LetIn();
}

void AccountManager::OnAntiAddictVerifySuccess() {
  isAntiAddictPassed = true;
  // A logout during the check clears isLogged, and a pass that arrives afterwards must not let
  // anyone in.
  if (isLogged) LetIn();
}

void AccountManager::LetIn() {
  // Reset here and not at login, so logins that succeed but are refused by the check keep
  // lengthening the pause.
  m_Setbacks = 0;
  m_WasLetIn = true;
  AccountMessageHub::OnLoginAndAntiAddictSuccess.Invoke();
}

void AccountManager::OnLogOut() {
  isLogged = false;
  isAntiAddictPassed = false;
  if (!useAnonymously) {
    AccountMessageHub::ShowLoginBtn.Invoke();
    return;
  }
  if (m_WasLetIn) {
    // Cleared so that another logout without a LetIn in between takes the delayed path below.
    m_WasLetIn = false;
    JustLogin();
    return;
  }
  ++m_Setbacks;
  ScheduleRetry();
}

}  // namespace game
