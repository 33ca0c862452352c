#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/random.h"
#include "game/services/game_platform.h"

namespace game {

/// The accounts of the local game platform, kept in "platform_account.json" in the data folder:
///   {"anonymousAccount":{"objectId":"…","nickname":"…","sessionToken":"…"},
///    "platformAccount":{…},"loggedIn":"anonymous"}
/// Either account may be missing; "loggedIn" is "anonymous", "platform" or "" and survives a
/// restart, as a real service remembers its session.
///
/// Writes are crash-safe (temporary file, backup, rename). A file that is not such a record is
/// moved aside to `name.corrupt-N` with an error in the log and its backup is tried; failing
/// both, the platform starts with no account and the next login makes a fresh one. A file that
/// cannot be read is left alone and never written over this session. Not thread-safe: the
/// platform uses it from its service thread only.
class LocalPlatformAccount {
 public:
  static constexpr std::string_view kFileName = "platform_account.json";

  LocalPlatformAccount();

  /// The account logged in now, if any.
  std::optional<PlatformUser> LoggedInUser();
  /// Logs in to the account of that kind, making it first when there is none.
  PlatformUser LogIn(bool anonymous);
  void LogOut();

  /// True when every character of `text` is an ASCII letter or digit.
  static bool IsLettersAndDigits(std::string_view text);

  /// The file text for the current accounts.
  std::string ToJsonText() const;
  /// Reads `text`; false (and nothing changed) when it is not an account record.
  bool FromJsonText(std::string_view text, std::string_view label);

 private:
  void EnsureLoaded();
  void Save();
  PlatformUser NewAccount(bool anonymous);

  std::optional<PlatformUser> m_Anonymous;
  std::optional<PlatformUser> m_Platform;
  std::string m_LoggedIn;  // "anonymous", "platform" or ""
  bool m_Loaded = false;
  bool m_ReadFailed = false;
  engine::Random m_Random;
};

}  // namespace game
