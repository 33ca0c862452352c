/*
 * Holds back the writes of the save files and carries them out, with one row per store key. Adopt
 * takes over what loading found, Request marks a row pending, and Run passes the due rows to
 * Write, which sets the original aside before it calls the row's writer. Rows must be added first,
 * since Adopt and Request ignore an unknown key. A failure stays on its row until a later write
 * succeeds.
 */
#include "game/save/save_write_schedule.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace game {

void SaveWriteSchedule::AddRow(std::string_view storeKey, WriteRecord write, double realTimeDelay) {
  Row row;
  row.storeKey = storeKey;
  row.write = std::move(write);
  row.realTimeDelay = realTimeDelay;
  m_Rows.push_back(std::move(row));
}

void SaveWriteSchedule::Adopt(std::string_view storeKey, SaveLoadResult& load) {
  Row* row = Find(storeKey);
  if (row == nullptr) return;
  row->neverWrite = load.readFailed;
  // Defaults have nothing of the player's to keep; a file that is already aside is safe too.
  if (!load.repairs.Any() || load.text.empty()) return;
  engine::Log::Warningf(
      "%.*s: repaired on load (%s); its original is kept as %.*s.corrupt-N before it is first "
      "written over",
      static_cast<int>(storeKey.size()), storeKey.data(), load.repairs.Joined().c_str(),
      static_cast<int>(storeKey.size()), storeKey.data());
  // Moved, not copied, so the caller must not rely on load.text afterwards.
  row->original = std::move(load.text);
}

void SaveWriteSchedule::Request(std::string_view storeKey) {
  Row* row = Find(storeKey);
  if (row == nullptr || row->pending) return;  // the pending write will carry this change too
  row->pending = true;
  row->requestFrame = engine::Time::frameCount();
  // Counted from the first request; later ones do not push it back. With a delay of 2 seconds,
  // requests at 10.0 and 11.5 give one write due at 12.0.
  row->dueUnscaledTime = engine::Time::unscaledTimeAsDouble() + row->realTimeDelay;
}

bool SaveWriteSchedule::IsPending(std::string_view storeKey) const {
  const Row* row = Find(storeKey);
  return row != nullptr && row->pending;
}

bool SaveWriteSchedule::AnyFailed() const {
  for (const Row& row : m_Rows) {
    if (row.failed) return true;
  }
  return false;
}

SaveWriteSchedule::Row* SaveWriteSchedule::Find(std::string_view storeKey) {
  for (Row& row : m_Rows) {
    if (row.storeKey == storeKey) return &row;
  }
  return nullptr;
}

const SaveWriteSchedule::Row* SaveWriteSchedule::Find(std::string_view storeKey) const {
  for (const Row& row : m_Rows) {
    if (row.storeKey == storeKey) return &row;
  }
  return nullptr;
}

void SaveWriteSchedule::Run(bool flushAll) {
  const std::int64_t frame = engine::Time::frameCount();
  const double now = engine::Time::unscaledTimeAsDouble();
  for (Row& row : m_Rows) {
    bool due = false;
    if (flushAll) {
      // A flush ignores delays and also retries rows whose last write failed, even with no new
      // request.
      due = row.pending || row.failed;
    } else if (row.pending) {
      // Without a delay the row waits for a later frame, so changes made in frame 100 share one
      // write in frame 101.
      due = row.realTimeDelay > 0.0 ? now >= row.dueUnscaledTime : frame > row.requestFrame;
    }
    if (due) Write(row);
  }
}

bool SaveWriteSchedule::Write(Row& row) {
  const std::string_view key = row.storeKey;
  // Cleared before the outcome is known, so a failing row is not retried on each ordinary Run; it
  // waits for the next Request or a flush.
  row.pending = false;
  if (row.neverWrite) {
    // The disk is behind the session from now on, and the run must say so at its end.
    row.failed = true;
    if (!row.toldNeverWrite) {
      engine::Log::Errorf(
          "PlayerSaveDataManager: %.*s not written: it could not be read at start, so its "
          "changes stay in memory this session",
          static_cast<int>(key.size()), key.data());
      row.toldNeverWrite = true;
    }
    return false;
  }
  // Must come before the writer, which replaces the file the original came from.
  if (!KeepOriginal(row)) return false;
  const bool ok = row.write(key);
  row.failed = !ok;
  if (!ok) {
    engine::Log::Errorf(
        "PlayerSaveDataManager: %.*s not written; the profile stays in memory "
        "and is written again with the next change",
        static_cast<int>(key.size()), key.data());
  }
  return ok;
}

bool SaveWriteSchedule::KeepOriginal(Row& row) {
  if (!row.original) return true;
  const std::string_view key = row.storeKey;
  std::optional<std::string> kept = JsonSaveUtils::KeepOriginal(key, *row.original);
  if (!kept) {
    // row.original is left in place, so the next attempt tries to keep it again.
    row.failed = true;
    engine::Log::Errorf(
        "PlayerSaveDataManager: %.*s not written: its original could not be kept aside; "
        "tried again with the next change",
        static_cast<int>(key.size()), key.data());
    return false;
  }
  engine::Log::Warningf("%.*s: original kept as %s", static_cast<int>(key.size()), key.data(),
                        kept->c_str());
  // Dropped once kept, so the original is set aside a single time even if the write that follows
  // fails.
  row.original.reset();
  return true;
}

}  // namespace game
