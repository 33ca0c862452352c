/*
 * Plays the game platform for tests by recording what it is asked and keeping the callbacks it is
 * handed. Logins and compliance results wait until the test replies through AnswerLogin, Answer or
 * a stored callback, while GetCurrentUser and Logout call back before they return. The compliance
 * callback arrives with InitCompliance, so that call has to come before Answer.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/game_platform.h"

namespace services_test {

/// A platform whose answers the test gives by hand, when it likes, or never.
class ScriptedPlatform final : public game::IGamePlatform {
 public:
  void TrackEvent(std::string_view, std::string_view) override {}
  void InitSdk(const game::PlatformSdkConfig& config) override { sdkConfig = config; }
  void SetAnalyticsUser(std::string_view userId) override { analyticsUser = std::string(userId); }
  void InitCompliance(const game::ComplianceConfig& config, ComplianceCallback onResult,
                      ComplianceErrorCallback) override {
    complianceConfig = config;
    onCompliance = std::move(onResult);
  }
  void StartCompliance(bool usePlatformLogin, std::string_view userId) override {
    checks.emplace_back(usePlatformLogin, std::string(userId));
  }
  void LoginAnonymously(LoginCallback done) override { logins.push_back(std::move(done)); }
  void LoginWithPlatformAccount(LoginCallback done) override {
    platformLogins.push_back(std::move(done));
  }
  void GetCurrentUser(UserCallback done) override {
    if (done) done(currentUser);
  }
  void Logout(DoneCallback done) override {
    ++logouts;
    if (done) done();
  }

  /// Answers the oldest unanswered anonymous login.
  void AnswerLogin(game::PlatformLoginResult result) {
    // The callback leaves the vector and the index moves on before the call, so a login started
    // from inside the callback can grow the vector without disturbing the one running. With
    // nothing left to answer, at() throws.
    LoginCallback done = std::move(logins.at(answered++));
    done(std::move(result));
  }
  void Answer(int code, std::string userId, std::string description = "") {
    // The callback is kept rather than moved out, so one InitCompliance can be answered several
    // times.
    onCompliance({code, std::move(description), std::move(userId)});
  }

  static game::PlatformUser User(std::string id) {
    return {std::move(id), "玩家0042", "deadbeefdeadbeefdeadbeefdeadbeef", false};
  }

  std::optional<game::PlatformSdkConfig> sdkConfig;
  std::optional<game::ComplianceConfig> complianceConfig;
  std::string analyticsUser;
  ComplianceCallback onCompliance;
  std::vector<std::pair<bool, std::string>> checks;
  std::vector<LoginCallback> logins;
  std::vector<LoginCallback> platformLogins;
  // Index of the next login to answer. Answered entries keep their slot, so logins.size() counts
  // every request made.
  std::size_t answered = 0;
  std::optional<game::PlatformUser> currentUser;
  int logouts = 0;
};

}  // namespace services_test
