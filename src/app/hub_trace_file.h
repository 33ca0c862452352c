#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "game/core/hub_trace.h"

namespace app {

/// Writes one JSON line per hub event raised and per hub query called while it lives
/// (`--trace FILE`): `{"frame":12,"hub":"UIMessageHub_Ingame","member":"OnPlayerHitHostile",
/// "args":[true]}`. Numbers that are not finite go out as null, so every line parses.
class HubTraceFile final : public game::HubTraceSink {
 public:
  /// Opens `file` for writing and installs the trace; null with a one-line `error` when the
  /// path is a folder or cannot be written.
  static std::unique_ptr<HubTraceFile> Open(const std::string& file, std::string& error);

  ~HubTraceFile() override;
  HubTraceFile(const HubTraceFile&) = delete;
  HubTraceFile& operator=(const HubTraceFile&) = delete;

  void Record(const game::HubMemberName& name, std::span<const game::HubTraceArg> args) override;

  /// Stops tracing and closes the file; false when any line could not be written (a full disk),
  /// so a run with a cut trace does not end as a clean one.
  bool Close();

  std::int64_t linesWritten() const { return m_Lines; }

 private:
  explicit HubTraceFile(std::FILE* file);

  std::FILE* m_File;
  // Loading may raise events from a worker; lines must not interleave.
  std::mutex m_Mutex;
  std::string m_Line;  // reused, so a traced run does not allocate per line once it has grown
  std::int64_t m_Lines = 0;
  bool m_WriteOk = true;
};

}  // namespace app
