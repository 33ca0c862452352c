#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/json_save_utils.h"

namespace game {

/// The save files of one profile, one row each: the file's name, how its record is written, how
/// long a change waits before it is written, and whether a write waits. A change that arrives
/// while its file's write is pending rides along with it, so a burst of changes makes one write.
///
/// A file that could not be read at start is never written that session. A file that loading
/// repaired has its original bytes set aside before the first write over it. A failed write
/// leaves the previous file as it was and is tried again with the next change or the flush.
class SaveWriteSchedule {
 public:
  /// Writes a row's record to `storeKey`; false when the write failed.
  using WriteRecord = std::function<bool(std::string_view storeKey)>;

  /// Adds the row of `storeKey` for `record`, which must outlive the schedule. A
  /// `realTimeDelay` of 0 writes in the next frame, whatever the time scale; otherwise the write
  /// waits that many seconds of real time, so a paused world does not hold it back.
  template <typename T>
  void Add(std::string_view storeKey, const T& record, double realTimeDelay) {
    AddRow(
        storeKey, [&record](std::string_view key) { return JsonSaveUtils::SaveJson(key, record); },
        realTimeDelay);
  }
  void AddRow(std::string_view storeKey, WriteRecord write, double realTimeDelay);

  /// Takes over what loading found for the file: whether it may be written at all this session,
  /// and the original text to keep aside when loading repaired it.
  void Adopt(std::string_view storeKey, SaveLoadResult& load);

  /// Marks the file changed. A file with no row is ignored.
  void Request(std::string_view storeKey);
  /// Writes every file whose wait is over.
  void RunDue() { Run(false); }
  /// Writes every pending or previously failed file now.
  void Flush() { Run(true); }

  bool IsPending(std::string_view storeKey) const;
  /// Whether the last write of any file failed, so the profile on disk is behind this one.
  bool AnyFailed() const;

 private:
  struct Row {
    std::string_view storeKey;
    WriteRecord write;
    double realTimeDelay = 0.0;  // seconds; 0: the next frame
    bool pending = false;
    bool failed = false;            // the last write failed; retried with the next change or flush
    std::int64_t requestFrame = 0;  // written in a later frame
    double dueUnscaledTime = 0.0;   // rows with a real-time delay only
    // The file could not be read at start: what it holds is unknown, so it is never written
    // over this session.
    bool neverWrite = false;
    bool toldNeverWrite = false;
    // Loading repaired the file: its text as read, set aside before the first write over it.
    std::optional<std::string> original;
  };

  Row* Find(std::string_view storeKey);
  const Row* Find(std::string_view storeKey) const;
  void Run(bool flushAll);
  static bool Write(Row& row);
  static bool KeepOriginal(Row& row);

  std::vector<Row> m_Rows;
};

}  // namespace game
