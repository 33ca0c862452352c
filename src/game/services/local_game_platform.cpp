/*
 * Plays the part of a game platform locally. Analytics events become JSON lines appended to a
 * rotating file directly in the call, while account and compliance requests are posted as jobs to
 * a worker. Configuration, account and compliance callbacks are touched only by those jobs, so
 * they need no lock. A login succeeds only after InitSdk has supplied an acceptable configuration,
 * a check is answered only after InitCompliance, and the stub codes in the options choose the
 * outcome.
 */
#include "game/services/local_game_platform.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/base/data_folder.h"
#include "engine/base/time.h"
#include "game/services/anti_addiction_callback_data_code.h"
#include "game/core/json_text.h"

namespace game {

namespace {

using Code = AntiAddictionCallbackDataCode;

constexpr std::size_t kClientIdChars = 18;
constexpr std::size_t kClientTokenChars = 40;

bool IsLettersAndDigits(std::string_view text, std::size_t length) {
  return text.size() == length && LocalPlatformAccount::IsLettersAndDigits(text);
}

std::string_view LoginErrorMessage(int code) {
  switch (code) {
    case LocalGamePlatform::kLoginCancelledCode:
      return "the player cancelled the login";
    case LocalGamePlatform::kInvalidClientCode:
      return "the client is not configured for this service";
    default:
      return "the service refused the login";
  }
}

}  // namespace

std::string PlatformUser::ToString() const {
  return "PlatformUser{objectId=" + objectId + ", nickname=" + nickname +
         ", sessionToken=" + sessionToken + ", anonymous=" + (anonymous ? "true" : "false") + "}";
}

LocalGamePlatform::LocalGamePlatform()
    : LocalGamePlatform([] { return engine::Time::unscaledTimeAsDouble(); }) {}

LocalGamePlatform::LocalGamePlatform(Clock clock)
    : LocalGamePlatform(Options{}, std::move(clock)) {}

// An empty clock, as in the default argument, is replaced by the engine's unscaled time.
LocalGamePlatform::LocalGamePlatform(Options options, Clock clock)
    : m_Clock(clock ? std::move(clock) : [] { return engine::Time::unscaledTimeAsDouble(); }),
      m_Options(options),
      m_Worker(options.mode) {}

// The worker is joined first (it is the last member), so no job outlives the state it uses.
LocalGamePlatform::~LocalGamePlatform() = default;

std::string LocalGamePlatform::FormatEventLine(std::string_view eventName,
                                               std::string_view properties, double time) {
  std::string line = "{\"event\":";
  AppendJsonString(line, eventName);
  line += ",\"properties\":";
  // A key without a value would not be valid JSON, so empty properties become an empty object.
  line += properties.empty() ? std::string_view("{}") : properties;
  line += ",\"time\":";
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(time)) time = 0.0;
  // The shortest form of a double takes at most 24 characters, so 32 are enough. `to_chars` adds
  // no terminator, hence the append by range.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, time);
  line.append(buffer, error == std::errc() ? end : buffer);
  line += '}';
  return line;
}

void LocalGamePlatform::TrackEvent(std::string_view eventName, std::string_view properties) {
  std::string line = FormatEventLine(eventName, properties, m_Clock ? m_Clock() : 0.0);
  line += '\n';
  // Analytics must never disturb play: a failed append is logged by the data folder and dropped.
  engine::DataFolder::AppendTextRotating(kAnalyticsFileName, line, kAnalyticsMaxBytes);
}

std::string_view LocalGamePlatform::ComplianceDescription(int code) {
  switch (static_cast<Code>(code)) {
    case Code::CALLBACK_CODE_LOGIN_SUCCESS:
      return "防沉迷认证通过";
    case Code::CALLBACK_CODE_LOGOUT:
      return "账号已退出登录";
    case Code::CALLBACK_CODE_SWITCH_ACCOUNT:
      return "请重新登录以切换账号";
    case Code::CALLBACK_CODE_NIGHT_STRICT:
      return "当前为未成年人禁止游戏时段，请合理安排游戏时间";
    case Code::CALLBACK_CODE_OPEN_ALERT_TIP:
      return "您已被纳入防沉迷系统，请合理安排游戏时间";
    case Code::CALLBACK_CODE_REAL_NAME_STOP:
      return "实名认证未完成，暂时无法进入游戏";
  }
  return "";
}

bool LocalGamePlatform::AcceptsClient(const PlatformSdkConfig& config) {
  return IsLettersAndDigits(config.clientId, kClientIdChars) &&
         IsLettersAndDigits(config.clientToken, kClientTokenChars) &&
         config.serverApiUrl.starts_with("https://") &&
         config.serverApiUrl.size() > std::string_view("https://").size();
}

void LocalGamePlatform::InitSdk(const PlatformSdkConfig& config) {
  // The job owns a copy, since the caller's object may be gone when a worker thread runs it.
  m_Worker.Post([this, config] { m_Config = config; });
}

void LocalGamePlatform::SetAnalyticsUser(std::string_view userId) {
  // This field is reached from the calling thread rather than through the worker, hence its own
  // lock.
  std::lock_guard guard(m_AnalyticsLock);
  m_AnalyticsUser = std::string(userId);
}

std::string LocalGamePlatform::AnalyticsUser() const {
  std::lock_guard guard(m_AnalyticsLock);
  return m_AnalyticsUser;
}

void LocalGamePlatform::InitCompliance(const ComplianceConfig& config, ComplianceCallback onResult,
                                       ComplianceErrorCallback onError) {
  (void)config;
  // `mutable` lets the job move the captured callbacks out; in a const lambda std::move would only
  // copy them.
  m_Worker.Post([this, onResult = std::move(onResult), onError = std::move(onError)]() mutable {
    m_OnCompliance = std::move(onResult);
    m_OnComplianceError = std::move(onError);
  });
}

void LocalGamePlatform::StartCompliance(bool usePlatformLogin, std::string_view userId) {
  (void)usePlatformLogin;
  // The borrowed view becomes an owned string, because the job may outlive the caller's text.
  m_Worker.Post([this, userId = std::string(userId)] {
    if (userId.empty()) {
      if (m_OnComplianceError) m_OnComplianceError("no user to check");
      return;
    }
    if (!m_OnCompliance) return;  // the service was never started: nobody to answer
    const int code = m_Options.stubComplianceCode;
    m_OnCompliance({code, std::string(ComplianceDescription(code)), userId});
  });
}

void LocalGamePlatform::LoginAnonymously(LoginCallback done) {
  Login(true, std::move(done));
}

void LocalGamePlatform::LoginWithPlatformAccount(LoginCallback done) {
  Login(false, std::move(done));
}

// Without a callback the job ends before touching the account, so nobody is logged in. The
// configuration is judged before the stub code: a login ahead of InitSdk ends with
// kInvalidClientCode even if the stub code is 0.
void LocalGamePlatform::Login(bool anonymous, LoginCallback done) {
  m_Worker.Post([this, anonymous, done = std::move(done)] {
    if (!done) return;
    if (!m_Config || !AcceptsClient(*m_Config)) {
      done({std::nullopt,
            PlatformError{kInvalidClientCode, std::string(LoginErrorMessage(kInvalidClientCode))}});
      return;
    }
    const int code = m_Options.stubLoginErrorCode;
    // Both negative codes are tested before the general error branch, which would otherwise report
    // -1 or -2 as platform errors.
    if (code == kStubLoginNoAnswer) return;
    if (code == kStubLoginFailsSilently) {
      done({});
      return;
    }
    if (code != kStubLoginSuccess) {
      done({std::nullopt, PlatformError{code, std::string(LoginErrorMessage(code))}});
      return;
    }
    done({m_Account.LogIn(anonymous), std::nullopt});
  });
}

void LocalGamePlatform::GetCurrentUser(UserCallback done) {
  m_Worker.Post([this, done = std::move(done)] {
    if (done) done(m_Account.LoggedInUser());
  });
}

void LocalGamePlatform::Logout(DoneCallback done) {
  m_Worker.Post([this, done = std::move(done)] {
    // Logging out happens even without a callback, and before it, so the callback finds the
    // account already logged out.
    m_Account.LogOut();
    if (done) done();
  });
}

}  // namespace game
