#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// A small typed key-value store kept as a JSON object in a file of the data folder
/// (`prefs.json` by default). Each value keeps the type it was set with: int, float or string.
///
/// The file is read on the first call that needs it (or by Load) and written only by Save,
/// crash-safely. A file that does not parse is never overwritten: it is moved aside to
/// `name.corrupt-N` with an error in the log, and the backup `name.bak` is tried before
/// starting empty. A missing file with a backup present loads the backup. Main thread only.
class Prefs {
 public:
  explicit Prefs(std::string fileName = "prefs.json");

  /// The application's store in `prefs.json`.
  static Prefs& Default();

  bool HasKey(std::string_view key);
  /// The value under `key`, or `fallback` when it is missing or holds another type.
  std::string GetString(std::string_view key, std::string_view fallback = {});
  int GetInt(std::string_view key, int fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0.f);
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  /// Non-finite values cannot be stored in JSON; they are refused with an error in the log.
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// (Re)reads the file, dropping unsaved changes. False when it had to be moved aside or
  /// could not be read; the store then holds the backup's values or none.
  bool Load();
  /// Writes every value to the file. False (logged) when the write failed; the previous file
  /// is then intact and the changes stay pending.
  bool Save();
  bool HasUnsavedChanges() const { return m_Dirty; }

 private:
  using Value = std::variant<int, float, std::string>;

  void EnsureLoaded();
  bool ParseInto(std::string_view text, std::string_view sourceName, std::string* problem);
  template <typename T>
  T Get(std::string_view key, T fallback);
  void Set(std::string_view key, Value value);

  std::string m_FileName;
  std::map<std::string, Value, std::less<>> m_Values;
  bool m_Loaded = false;
  bool m_Dirty = false;
};

}  // namespace engine
