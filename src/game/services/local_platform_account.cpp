/*
 * Keeps one anonymous and one platform account in memory, with the name of the one logged in, and
 * mirrors them to a JSON file. Login, logout and the question of who is logged in first pass
 * through EnsureLoaded, which fills the members from the file or its backup once per object. A
 * login, and a logout that ends a session, then write the whole record back through ToJsonText and
 * Save. FromJsonText reads that same form and replaces the members only once the text has been
 * accepted.
 */
#include "game/services/local_platform_account.h"

#include <cstdio>
#include <utility>

#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "game/core/json_text.h"

namespace game {

namespace {

constexpr std::string_view kAnonymous = "anonymous";
constexpr std::string_view kPlatform = "platform";
constexpr std::size_t kObjectIdChars = 24;
constexpr std::size_t kTokenChars = 32;
constexpr std::size_t kMaxFieldBytes = 64;

// IsLettersAndDigits accepts an empty text, so the length limits of 1 to 64 bytes are added here.
// The ids made by NewAccount, 24 and 32 hex digits long, fit them and can be read back.
bool IsAlphanumeric(std::string_view text) {
  return !text.empty() && text.size() <= kMaxFieldBytes &&
         LocalPlatformAccount::IsLettersAndDigits(text);
}

std::string RandomHex(engine::Random& random, std::size_t chars) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(chars, '0');
  for (char& c : out) c = kDigits[random.NextUIntBelow(16)];
  return out;
}

// One account object of the file; nullopt (with the problem reported) when it is unusable.
std::optional<PlatformUser> ReadAccount(const engine::JsonValue& object, bool anonymous) {
  // A missing account is a normal state and returns without an error, so the rest of the record
  // can still load.
  if (!object.Exists()) return std::nullopt;
  PlatformUser user;
  user.anonymous = anonymous;
  user.objectId = object.RequireString("objectId", "");
  user.nickname = object.RequireString("nickname", "");
  user.sessionToken = object.RequireString("sessionToken", "");
  object.WarnUnknownKeys({"objectId", "nickname", "sessionToken"});
  if (!IsAlphanumeric(user.objectId) || !IsAlphanumeric(user.sessionToken) ||
      user.nickname.size() > kMaxFieldBytes) {
    object.Error("must hold an objectId and sessionToken of letters and digits", false);
    return std::nullopt;
  }
  return user;
}

// Starts with a comma, so it must follow another member; ToJsonText writes "loggedIn" first for
// that reason.
void WriteAccount(std::string& out, std::string_view key, const PlatformUser& user) {
  out += ',';
  AppendJsonString(out, key);
  out += ":{\"objectId\":";
  AppendJsonString(out, user.objectId);
  out += ",\"nickname\":";
  AppendJsonString(out, user.nickname);
  out += ",\"sessionToken\":";
  AppendJsonString(out, user.sessionToken);
  out += '}';
}

}  // namespace

bool LocalPlatformAccount::IsLettersAndDigits(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!ok) return false;
  }
  return true;
}

LocalPlatformAccount::LocalPlatformAccount() : m_Random(engine::Random::FromEntropy()) {}

std::optional<PlatformUser> LocalPlatformAccount::LoggedInUser() {
  EnsureLoaded();
  if (m_LoggedIn == kAnonymous) return m_Anonymous;
  if (m_LoggedIn == kPlatform) return m_Platform;
  return std::nullopt;
}

PlatformUser LocalPlatformAccount::LogIn(bool anonymous) {
  EnsureLoaded();
  // A reference to the member, so a new account is stored there and the next login of the same
  // kind finds it again with the same objectId.
  std::optional<PlatformUser>& slot = anonymous ? m_Anonymous : m_Platform;
  if (!slot) slot = NewAccount(anonymous);
  m_LoggedIn = anonymous ? kAnonymous : kPlatform;
  Save();
  return *slot;
}

void LocalPlatformAccount::LogOut() {
  EnsureLoaded();
  if (m_LoggedIn.empty()) return;
  // Only the session ends; both accounts stay in their slots for a later login.
  m_LoggedIn.clear();
  Save();
}

PlatformUser LocalPlatformAccount::NewAccount(bool anonymous) {
  PlatformUser user;
  user.anonymous = anonymous;
  user.objectId = RandomHex(m_Random, kObjectIdChars);
  user.sessionToken = RandomHex(m_Random, kTokenChars);
  char nickname[32];
  // The number is below 10000 and padded to four digits, so 7 becomes "0007". With a two-character
  // prefix, six bytes in UTF-8, the name takes 11 of the 32 bytes, terminator included.
  std::snprintf(nickname, sizeof nickname, "%s%04u", anonymous ? "游客" : "玩家",
                m_Random.NextUIntBelow(10000));
  user.nickname = nickname;
  return user;
}

std::string LocalPlatformAccount::ToJsonText() const {
  std::string out = "{\"loggedIn\":";
  AppendJsonString(out, m_LoggedIn);
  if (m_Anonymous) WriteAccount(out, "anonymousAccount", *m_Anonymous);
  if (m_Platform) WriteAccount(out, "platformAccount", *m_Platform);
  out += '}';
  return out;
}

bool LocalPlatformAccount::FromJsonText(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  if (!document.Parse(text, label) || !document.Root().IsObject()) return false;
  const engine::JsonValue root = document.Root();
  root.WarnUnknownKeys({"loggedIn", "anonymousAccount", "platformAccount"});
  // Everything is read into locals first, so a refusal further down leaves the accounts in memory
  // untouched.
  std::optional<PlatformUser> anonymousUser = ReadAccount(root["anonymousAccount"], true);
  std::optional<PlatformUser> platformUser = ReadAccount(root["platformAccount"], false);
  std::string loggedIn = root.GetString("loggedIn", "");
  if (document.ErrorCount() > 0) return false;
  // A session with no account behind it is no session.
  if ((loggedIn == kAnonymous && !anonymousUser) || (loggedIn == kPlatform && !platformUser) ||
      (loggedIn != kAnonymous && loggedIn != kPlatform)) {
    // The record is still accepted: "platform" with only an anonymousAccount present keeps that
    // account and starts logged out.
    loggedIn.clear();
  }
  m_Anonymous = std::move(anonymousUser);
  m_Platform = std::move(platformUser);
  m_LoggedIn = std::move(loggedIn);
  return true;
}

void LocalPlatformAccount::EnsureLoaded() {
  if (m_Loaded) return;
  // Set before reading, so the files are tried once whatever comes of it, and later calls work on
  // what is in memory.
  m_Loaded = true;
  const std::string backup = std::string(kFileName) + ".bak";
  for (std::string_view name : {kFileName, std::string_view(backup)}) {
    engine::DataFolder::ReadResult read = engine::DataFolder::Read(name);
    if (read.status == engine::DataFolder::ReadStatus::Failed) {
      // Out of reach for now, not broken: writing over it could lose the account.
      m_ReadFailed = true;
      engine::Log::Errorf("%.*s: cannot be read: %s; left as it is and not written this session",
                          static_cast<int>(name.size()), name.data(), read.reason.c_str());
      return;
    }
    // Nothing to parse and nothing worth keeping aside; go on to the backup, or end with no
    // account after it.
    if (read.text.empty()) continue;
    if (FromJsonText(read.text, name)) {
      if (name != kFileName)
        engine::Log::Warningf("%s: missing; loaded its backup", backup.c_str());
      return;
    }
    // Moved away so that the next Save, which writes under kFileName, does not replace the
    // unreadable record.
    std::optional<std::string> aside = engine::DataFolder::MoveAside(name);
    engine::Log::Errorf("%.*s: not a platform account; kept as %s", static_cast<int>(name.size()),
                        name.data(), aside ? aside->c_str() : "it is (could not move it)");
  }
}

void LocalPlatformAccount::Save() {
  // Logins and logouts still change the members in this state, but those changes end with this
  // object.
  if (m_ReadFailed) return;
  // The session lives on in memory when the write fails; the data folder has said why.
  engine::DataFolder::WriteTextAtomic(kFileName, ToJsonText());
}

}  // namespace game
