/*
 * Stands between the game and the platform SDK, and turns answers that may come late, twice or
 * never into one outcome per request. BeginRequest enters each login, user query and logout in a
 * list with a deadline; then either the answer, wrapped by Deliver, or Update on timeout takes the
 * entry out, and whoever removes it decides the result. Compliance answers go outside that list:
 * they are matched against curUserId and the pending check, and either let the player in or log
 * the user out. The bookkeeping runs on the main thread, so it needs no lock.
 */
#include "game/services/platform_sdk_manager.h"

#include <algorithm>
#include <utility>

#include "engine/base/guid.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/message_info.h"
#include "game/core/thread_util.h"
#include "game/services/account_manager.h"
#include "game/services/anti_addiction_callback_data_code.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_game_platform.h"

namespace game {

namespace {

using Code = AntiAddictionCallbackDataCode;

bool IsPass(int code) {
  return code == static_cast<int>(Code::CALLBACK_CODE_LOGIN_SUCCESS) ||
         code == static_cast<int>(Code::CALLBACK_CODE_OPEN_ALERT_TIP);
}

// Codes outside the four listed, unknown numbers included, are no refusal, so an unexpected answer
// does not log anyone out.
bool IsRefusal(int code) {
  switch (static_cast<Code>(code)) {
    case Code::CALLBACK_CODE_LOGOUT:
    case Code::CALLBACK_CODE_SWITCH_ACCOUNT:
    case Code::CALLBACK_CODE_NIGHT_STRICT:
    case Code::CALLBACK_CODE_REAL_NAME_STOP:
      return true;
    default:
      return false;
  }
}

// Holds one refusal and one pass: the night code shows its text before the logout, the alert tip
// before the player is let in. Other codes act without a message.
bool ShowsDescription(int code) {
  return code == static_cast<int>(Code::CALLBACK_CODE_NIGHT_STRICT) ||
         code == static_cast<int>(Code::CALLBACK_CODE_OPEN_ALERT_TIP);
}

}  // namespace

void PlatformSdkManager::Configure(const DeploymentSettings& settings) {
  channel = settings.channel;
  m_ClientId = settings.clientId;
  m_ClientToken = settings.clientToken;
  m_ServerApiUrl = settings.serverApiUrl;
  m_VersionText = settings.versionText;
  m_Region = settings.region;
}

void PlatformSdkManager::SetPlatform(std::shared_ptr<IGamePlatform> platform) {
  m_Platform = std::move(platform);
}

void PlatformSdkManager::InitSdk() {
  // Start and each request method may come here first, so a request made before the first frame
  // starts the SDK itself and Start then does nothing.
  if (m_SdkStarted) return;
  m_SdkStarted = true;
  if (!m_Platform) m_Platform = std::make_shared<LocalGamePlatform>();
  // The identifiers stay out of the log: they are the application's credentials.
  engine::Log::Infof("PlatformSdkManager: starting the platform SDK (channel %s, version %s)",
                     engine::QuotePrefix(channel).c_str(),
                     engine::QuotePrefix(m_VersionText).c_str());
  PlatformSdkConfig config;
  config.clientId = m_ClientId;
  config.clientToken = m_ClientToken;
  config.serverApiUrl = m_ServerApiUrl;
  config.region = m_Region;
  config.channel = channel;
  config.versionText = m_VersionText;
  config.collectAdvertiserId = false;
  m_Platform->InitSdk(config);

  // Must come before SetAnalyticsUser, which passes on the identifier chosen here.
  LoadCustomGuid();
  m_Platform->SetAnalyticsUser(m_CustomGuid);

  ComplianceConfig compliance;
  compliance.gameId = m_ClientId;
  compliance.useTimeLimit = false;
  compliance.usePaymentLimit = false;
  compliance.showSwitchAccount = true;
  // The platform may keep the callback longer than this manager lives, so it holds a handle that
  // is looked up again on the main thread, not a plain pointer.
  const engine::Handle<PlatformSdkManager> self = engine::Handle<PlatformSdkManager>::From(this);
  m_Platform->InitCompliance(
      compliance,
      [self](ComplianceResult result) {
        ThreadUtil::RunInMainThread([self, result = std::move(result)] {
          if (PlatformSdkManager* manager = self.Get()) manager->OnAntiAddictionResult(result);
        });
      },
      [](std::string) {});  // the service's own failures change nothing for the player
}

void PlatformSdkManager::LoadCustomGuid() {
  engine::Prefs& prefs = engine::Prefs::Default();
  std::string stored = prefs.GetString(kCustomGuidKey);
  if (!stored.empty() && engine::Guid::Parse(stored)) {
    m_CustomGuid = std::move(stored);
    return;
  }
  // An empty value gets a new identifier silently; only a text that does not parse is worth a
  // warning.
  if (!stored.empty()) {
    engine::Log::Warning(
        "PlatformSdkManager: the stored analytics user is not an identifier; "
        "a new one is made");
  }
  engine::Random random = engine::Random::FromEntropy();
  m_CustomGuid = engine::Guid::New(random).ToString();
  // Stored and saved at once, so the next start finds the same identifier.
  prefs.SetString(kCustomGuidKey, m_CustomGuid);
  prefs.Save();
}

// A request begun at 12.0 unscaled seconds gets the deadline 22.0, and the first Update at or
// after that time ends it. The ids count up from 1, so a late answer cannot match a newer request.
std::uint64_t PlatformSdkManager::BeginRequest(std::function<void()> onTimeout) {
  const std::uint64_t id = m_NextRequestId++;
  m_Pending.push_back(
      {id, engine::Time::unscaledTimeAsDouble() + kRequestTimeoutSeconds, std::move(onTimeout)});
  return id;
}

bool PlatformSdkManager::Settle(std::uint64_t id) {
  auto it = std::find_if(m_Pending.begin(), m_Pending.end(),
                         [id](const PendingRequest& request) { return request.id == id; });
  if (it == m_Pending.end()) return false;
  m_Pending.erase(it);
  return true;
}

// Because `then` runs only after the manager has been found alive and the request settled,
// continuations may capture `this`. A second answer to the same request finds no entry in Settle
// and is dropped.
template <typename Result>
std::function<void(Result)> PlatformSdkManager::Deliver(std::uint64_t id,
                                                        std::function<void(Result)> then) {
  const engine::Handle<PlatformSdkManager> self = engine::Handle<PlatformSdkManager>::From(this);
  return [self, id, then = std::move(then)](Result result) {
    // `then` is copied, not moved, because the platform holds a std::function that it could call
    // more than once.
    ThreadUtil::RunInMainThread([self, id, then, result = std::move(result)] {
      PlatformSdkManager* manager = self.Get();
      if (manager == nullptr || !manager->Settle(id)) return;
      then(result);
    });
  };
}

void PlatformSdkManager::Update() {
  if (m_Pending.empty()) return;
  const double now = engine::Time::unscaledTimeAsDouble();
  // Timed-out requests leave the list before their fallbacks run, which may start new ones.
  std::vector<std::function<void()>> expired;
  for (auto it = m_Pending.begin(); it != m_Pending.end();) {
    if (it->deadline <= now) {
      // Moved out before the erase, which destroys the entry. Running it inside this loop could
      // add to m_Pending and invalidate the iterator.
      expired.push_back(std::move(it->onTimeout));
      it = m_Pending.erase(it);
    } else {
      ++it;
    }
  }
  for (std::function<void()>& fallback : expired) {
    if (fallback) fallback();
  }
}

void PlatformSdkManager::RequestLoginPlatform(bool useAnonymousLogin,
                                              std::function<void()> successCb,
                                              std::function<void()> errorCb) {
  if (!m_SdkStarted) InitSdk();
  // errorCb is copied here and again into the answer below, since either path may have to report
  // the failure. Both paths check it for null.
  const std::uint64_t id = BeginRequest([errorCb] {
    engine::Log::Error("PlatformSdkManager: the login got no answer in time; treated as failed");
    if (errorCb) errorCb();
  });
  auto answer = Deliver<PlatformLoginResult>(
      id, [this, successCb = std::move(successCb), errorCb](const PlatformLoginResult& result) {
        OnLoginAnswer(result, successCb, errorCb);
      });
  if (useAnonymousLogin) {
    m_Platform->LoginAnonymously(std::move(answer));
  } else {
    m_Platform->LoginWithPlatformAccount(std::move(answer));
  }
}

void PlatformSdkManager::OnLoginAnswer(const PlatformLoginResult& result,
                                       const std::function<void()>& successCb,
                                       const std::function<void()>& errorCb) {
  // A user decides the matter: an error that comes along with one is not looked at.
  if (result.user) {
    // The user's text form carries its session; only a masked identifier is logged.
    engine::Log::Infof("login success:%s", MaskIdentifier(result.user->objectId).c_str());
    // Set before successCb runs, so a compliance check started from there uses the new user.
    curUserId = result.user->objectId;
    // A check still out for whoever was here before cannot speak for this user.
    m_PendingCheckUserId.reset();
    if (successCb) successCb();
    return;
  }
  if (result.error) {
    engine::Log::Errorf("encounter exception:%d message:%s", result.error->code,
                        engine::QuotePrefix(result.error->message).c_str());
    if (result.error->code == LocalGamePlatform::kLoginCancelledCode) {
      engine::Log::Info("登录取消");
    }
  } else {
    // Left unanswered, the login flag would stay set and the login button dead.
    engine::Log::Error("PlatformSdkManager: the login failed without a platform error");
  }
  // Reached with or without a platform error, so each answer that brings no user ends in errorCb.
  if (errorCb) errorCb();
}

void PlatformSdkManager::CheckIfPlayerLogged(std::function<void(bool logged)> done) {
  if (!m_SdkStarted) InitSdk();
  const std::uint64_t id = BeginRequest([done] {
    engine::Log::Error("PlatformSdkManager: no answer on the current user in time");
    if (done) done(false);
  });
  m_Platform->GetCurrentUser(Deliver<std::optional<PlatformUser>>(
      id, [this, done](const std::optional<PlatformUser>& user) {
        if (user) {
          engine::Log::Info("当前已登录");
          // Taken over here because a user remembered by the platform never passes through
          // OnLoginAnswer. When nobody is logged in, curUserId is left as it was.
          curUserId = user->objectId;
        } else {
          engine::Log::Info("当前未登录");
        }
        if (done) done(user.has_value());
      }));
}

void PlatformSdkManager::VerifyAntiAddict(bool useAnonymousLogin) {
  if (!m_SdkStarted) InitSdk();
  // Noted before the call, so that even an immediate answer finds its check pending. A new check
  // replaces an earlier one.
  m_PendingCheckUserId = curUserId;
  m_Platform->StartCompliance(!useAnonymousLogin, curUserId);
}

void PlatformSdkManager::LogoutAndReset() {
  if (!m_SdkStarted) InitSdk();
  // Whatever was asked for the user who leaves no longer lets anyone in.
  m_PendingCheckUserId.reset();
  // Shared by the answer and the timeout, so the game is logged out either way. curUserId is
  // cleared before OnLogOut is raised, and its handlers see no user.
  auto finish = [this] {
    curUserId.clear();
    AccountMessageHub::OnLogOut.Invoke();
  };
  const std::uint64_t id = BeginRequest([finish] {
    engine::Log::Error("PlatformSdkManager: the logout got no answer in time; logged out here");
    finish();
  });
  // Logout reports back without a value while Deliver wraps callbacks that take one, so a bool
  // that `finish` ignores fills the gap.
  m_Platform->Logout(
      [deliver = Deliver<bool>(id, [finish](bool) { finish(); })] { deliver(true); });
}

void PlatformSdkManager::OnAntiAddictionResult(const ComplianceResult& result) {
  // An answer about someone else (an earlier user) speaks for nobody here.
  if (!result.userId.empty() && result.userId != curUserId) {
    engine::Log::Warningf("PlatformSdkManager: compliance answer %d for an earlier user ignored",
                          result.code);
    return;
  }
  // A pass needs a pending check for the current user. If "a1" asked and "b2" logs in before the
  // answer, a pass naming "a1" stops at the test above; one naming nobody stops here, as the login
  // cleared the check.
  if (IsPass(result.code)) {
    if (!m_PendingCheckUserId || *m_PendingCheckUserId != curUserId || curUserId.empty()) {
      engine::Log::Warningf("PlatformSdkManager: compliance pass %d with no check pending ignored",
                            result.code);
      return;
    }
    // Cleared before the account manager is told, so a repeated pass does not let the player in
    // twice.
    m_PendingCheckUserId.reset();
    if (ShowsDescription(result.code)) {
      GlobalMessageHub::ShowTheMessage.Invoke(
          MessageInfo(result.description, kComplianceMessageSeconds));
    }
    if (AccountManager* account = AccountManager::Instance()) account->OnAntiAddictVerifySuccess();
    return;
  }
  // With nobody logged in there is nobody to send away.
  if (!IsRefusal(result.code) || curUserId.empty()) return;
  if (ShowsDescription(result.code)) {
    GlobalMessageHub::ShowTheMessage.Invoke(
        MessageInfo(result.description, kComplianceMessageSeconds));
  }
  LogoutAndReset();
}

}  // namespace game
