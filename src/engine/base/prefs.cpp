/*
 * Holds int, float and string values in a map that is filled from a JSON file on first use and
 * written back only by Save. Public calls that touch the values go through EnsureLoaded first, and
 * changes set m_Dirty until a Save succeeds or a Load starts over. Load tries the main file and
 * then its backup, with ParseInto turning JSON numbers back into the type they were stored as.
 */
#include "engine/base/prefs.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/data_folder.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Written as the shortest text that reads back as the same float, so the file shows 0.3 and
// not 0.30000001192092896.
double ShortestDouble(float value) {
  char buffer[32];
  // One byte is held back because to_chars writes no terminator and strtod needs one.
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// Whole numbers that fit an int; larger ones were not written by SetInt.
std::optional<int> AsInt(const nlohmann::json& value) {
  // The JSON library stores parsed non-negative integers as unsigned, so both forms need their own
  // range test. For example, 3000000000 exceeds 2147483647 and gives nullopt; ParseInto then drops
  // it, since it is not a float either.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return static_cast<int>(u);
  } else if (value.is_number_integer()) {
    auto i = value.get<std::int64_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
      return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

// Only records the name; the disk is not touched until a call needs the values.
Prefs::Prefs(std::string fileName) : m_FileName(std::move(fileName)) {}

Prefs& Prefs::Default() {
  static Prefs prefs;
  return prefs;
}

bool Prefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return m_Values.find(key) != m_Values.end();
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return Get<std::string>(key, std::string(fallback));
}
int Prefs::GetInt(std::string_view key, int fallback) {
  return Get<int>(key, fallback);
}
float Prefs::GetFloat(std::string_view key, float fallback) {
  return Get<float>(key, fallback);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}
void Prefs::SetInt(std::string_view key, int value) {
  Set(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Errorf("Prefs: %s: %.*s: refused a non-finite value", m_FileName.c_str(),
                static_cast<int>(key.size()), key.data());
    return;
  }
  Set(key, value);
}

void Prefs::DeleteKey(std::string_view key) {
  // Without the load the map would still be empty, and a key present in the file would survive the
  // deletion.
  EnsureLoaded();
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return;
  m_Values.erase(it);
  m_Dirty = true;
}

void Prefs::DeleteAll() {
  EnsureLoaded();
  // Tested before the clear, so emptying an already empty store does not create a pending change.
  if (!m_Values.empty()) m_Dirty = true;
  m_Values.clear();
}

template <typename T>
T Prefs::Get(std::string_view key, T fallback) {
  EnsureLoaded();
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return fallback;
  // get_if gives null when another type is held, so GetFloat on a key set with SetInt returns the
  // fallback and converts nothing.
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : fallback;
}

void Prefs::Set(std::string_view key, Value value) {
  EnsureLoaded();
  auto it = m_Values.find(key);
  if (it == m_Values.end()) {
    m_Values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  m_Dirty = true;
}

void Prefs::EnsureLoaded() {
  if (!m_Loaded) Load();
}

bool Prefs::ParseInto(std::string_view text, std::string_view sourceName, std::string* problem) {
  nlohmann::json root;
  std::string parseProblem;
  if (ParseJsonText(text, root, parseProblem) != JsonParseStatus::Ok) {
    *problem = "does not parse as JSON (" + parseProblem + ")";
    return false;
  }
  if (!root.is_object()) {
    *problem = "is not a JSON object";
    return false;
  }
  // Reached only once the text is known to be a JSON object, so a failed parse leaves the values
  // alone. Entries of an unsupported type are dropped one by one below and do not make the parse
  // fail.
  m_Values.clear();
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      m_Values.emplace(key, value.get<std::string>());
    } else if (std::optional<int> i = AsInt(value)) {
      // The spelling in the file decides the type: 3 becomes an int, while 3.0 is a JSON float and
      // falls to the next branch.
      m_Values.emplace(key, *i);
    } else if (value.is_number_float() &&
               std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()) {
      // The range test keeps the narrowing finite; 1e300 is dropped with a warning instead.
      m_Values.emplace(key, static_cast<float>(value.get<double>()));
    } else {
      Log::Warningf("Prefs: %.*s: %s: not an int, float or string (got %s); dropped",
                    static_cast<int>(sourceName.size()), sourceName.data(),
                    QuotePrefix(key).c_str(), QuoteJson(value).c_str());
    }
  }
  return true;
}

bool Prefs::Load() {
  // Set before reading, so a failed load is not repeated by EnsureLoaded on every later call.
  m_Loaded = true;
  m_Dirty = false;
  m_Values.clear();
  const std::string backupName = m_FileName + ".bak";
  bool ok = true;

  std::string problem;
  if (std::optional<std::string> text = DataFolder::ReadText(m_FileName)) {
    if (ParseInto(*text, m_FileName, &problem)) return true;
    std::optional<std::string> aside = DataFolder::MoveAside(m_FileName);
    Log::Errorf("Prefs: %s %s; moved aside to %s", m_FileName.c_str(), problem.c_str(),
                aside ? aside->c_str() : "nowhere (left in place)");
    // Stays false even if the backup then loads, because the main file was damaged. A missing main
    // file with a good backup returns true, as does having neither file, which leaves the store
    // empty.
    ok = false;
  } else if (DataFolder::Exists(m_FileName)) {
    return false;  // unreadable; ReadText said why, and the file stays for a later attempt
  }

  if (std::optional<std::string> backup = DataFolder::ReadText(backupName)) {
    if (ParseInto(*backup, backupName, &problem)) {
      Log::Warningf("Prefs: %s loaded from its backup %s", m_FileName.c_str(), backupName.c_str());
      m_Dirty = true;  // the next Save restores the main file
      return ok;
    }
    std::optional<std::string> aside = DataFolder::MoveAside(backupName);
    Log::Errorf("Prefs: %s %s; moved aside to %s", backupName.c_str(), problem.c_str(),
                aside ? aside->c_str() : "nowhere (left in place)");
    m_Values.clear();
    ok = false;
  }
  return ok;
}

bool Prefs::Save() {
  // Saving a store that was never read would otherwise replace the file with an empty object.
  EnsureLoaded();
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : m_Values) {
    if (const int* i = std::get_if<int>(&value)) {
      root[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      root[key] = ShortestDouble(*f);
    } else {
      root[key] = std::get<std::string>(value);
    }
  }
  // Replace rather than throw on text that is not valid UTF-8.
  std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text.push_back('\n');
  if (!DataFolder::WriteTextAtomic(m_FileName, text)) return false;
  // Cleared only after the write succeeded, so a failed Save can simply be tried again.
  m_Dirty = false;
  return true;
}

}  // namespace engine
