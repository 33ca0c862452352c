#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/routine.h"

namespace engine {

class Component;

/// Engine side: runs the routines of one engine. Routines resume in the order they were
/// started; each is resumed at most once per delayed-call phase from a wait (starting and
/// finishing child routines continue at once).
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Runs `routine` up to its first wait and keeps it if it did not finish there (the handle
  /// of a routine that finished at once is not running).
  RoutineHandle Start(const Component* owner, std::string_view name, Routine routine);
  void Stop(RoutineHandle handle);
  void Stop(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  /// The delayed-call phase's routine step. Routines started during it wait for the next one.
  void RunPhase();
  /// Destroys every routine (engine shutdown).
  void Clear();
  int runningCount() const;

 private:
  struct Record {
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    std::string name;
    Routine routine;
    bool running = false;  // inside a resume: its frame must not be destroyed now
    bool stopped = false;
  };

  /// Resumes the record as far as it may go; false once it is over (finished or stopped).
  bool Advance(Record& record, bool fromStart);
  void Finish(Record& record);
  void Compact();

  std::vector<std::unique_ptr<Record>> m_Records;  // start order; stable addresses
  std::uint64_t m_NextId = 1;
  int m_PhaseDepth = 0;
  bool m_NeedsCompact = false;
};

}  // namespace engine
