#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/save/save_records.h"
#include "game/save/save_repairs.h"

namespace game {

/// Where a loaded record came from.
enum class SaveLoadSource {
  Default,  // no usable file: a newly constructed record
  File,     // the file itself
  Backup,   // the file was missing, empty or not a record and its ".bak" was read instead
};

/// What loading found for one save file.
struct SaveLoadResult {
  SaveLoadSource source = SaveLoadSource::Default;
  /// The file or its backup held something, even unusable text, or could not be read: a
  /// profile has lived here, so defaults must not make it a new one.
  bool hadContent = false;
  /// The file or its backup is there but could not be read (permission, I/O error, a folder in
  /// its place). Nothing may write over it this session; the next start tries again.
  bool readFailed = false;
  /// The text the record was read from; "" for defaults.
  std::string text;
  /// What reading that text had to default or leave out.
  SaveRepairs repairs;
};

/// Reads and writes the four save records as compact JSON files in the data folder.
///
/// Writes are crash-safe (temporary file, backup, rename). A file whose text is not a record is
/// never overwritten: it is moved aside to `name.corrupt-N` and its backup is tried before the
/// defaults. A file that cannot be read at all is not corrupt: it stays where it is and defaults
/// are used. Reading is faithful to the file: keys missing or of the wrong type keep the field's
/// default and are noted as repairs, unknown keys are noted and left out, and values are not
/// range-checked here (the save-data manager repairs what it loads).
class JsonSaveUtils {
 public:
  JsonSaveUtils() = delete;

  /// The data folder followed by "/".
  static std::string readWritePath();

  /// The record stored in `jsonName`, or a new one when there is none.
  template <typename T>
  static T LoadJson(std::string_view jsonName) {
    T record;
    Load(jsonName, record);
    return record;
  }

  static SaveLoadResult Load(std::string_view jsonName, PlayerStatsSaveData& out);
  static SaveLoadResult Load(std::string_view jsonName, ItemSaveData& out);
  static SaveLoadResult Load(std::string_view jsonName, WeaponStorageSaveData& out);
  static SaveLoadResult Load(std::string_view jsonName, PlayerSettingSaveData& out);

  /// Replaces `jsonName` with the record's JSON text. False (logged) when the write failed; the
  /// previous file is then left as it was.
  template <typename T>
  static bool SaveJson(std::string_view jsonName, const T& content) {
    return WriteText(jsonName, ToJsonText(content));
  }

  /// The whole text of `path` in the data folder, or "" when there is no such file.
  static std::string ReadText(std::string_view path);
  /// Replaces `path` in the data folder crash-safely. False (logged) on failure.
  static bool WriteText(std::string_view path, std::string_view content);
  /// Keeps `text` as `jsonName.corrupt-N` (first unused N) without touching `jsonName`, so a
  /// repaired file's original survives the writes over it. The new name, or nullopt (logged).
  static std::optional<std::string> KeepOriginal(std::string_view jsonName, std::string_view text);
  /// Save files live directly in the data folder, so this only makes sure the folder exists.
  static bool CreateDirectoryByFilePath(std::string_view path);

  // The exact file texts: keys in field order, no white space, floats in their shortest form
  // that reads back as the same 32-bit value.
  static std::string ToJsonText(const PlayerStatsSaveData& record);
  static std::string ToJsonText(const ItemSaveData& record);
  static std::string ToJsonText(const WeaponStorageSaveData& record);
  static std::string ToJsonText(const PlayerSettingSaveData& record);

  /// Parses `text` into `out` (reset to its defaults first). False when the text is not a JSON
  /// object; `label` names the file in messages. Keys that were missing, of the wrong type or
  /// unknown are added to `repairs` when given.
  static bool FromJsonText(std::string_view text, std::string_view label, PlayerStatsSaveData& out,
                           SaveRepairs* repairs = nullptr);
  static bool FromJsonText(std::string_view text, std::string_view label, ItemSaveData& out,
                           SaveRepairs* repairs = nullptr);
  static bool FromJsonText(std::string_view text, std::string_view label,
                           WeaponStorageSaveData& out, SaveRepairs* repairs = nullptr);
  static bool FromJsonText(std::string_view text, std::string_view label,
                           PlayerSettingSaveData& out, SaveRepairs* repairs = nullptr);

  /// Replaces the file write for tests (full storage, interrupted writes); an empty function
  /// restores the data folder's own write.
  using WriteFunction = std::function<bool(std::string_view fileName, std::string_view text)>;
  static void SetWriteFunctionForTesting(WriteFunction write);

 private:
  using ParseFunction =
      std::function<bool(std::string_view text, std::string_view label, SaveRepairs& repairs)>;
  static SaveLoadResult LoadWith(std::string_view jsonName, const ParseFunction& parse);
  template <typename T>
  static SaveLoadResult LoadRecord(std::string_view jsonName, T& out);
};

}  // namespace game
