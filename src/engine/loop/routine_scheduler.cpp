#include "engine/loop/routine_scheduler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Float steps accumulate rounding; a wait ending within this much of now has ended.
constexpr double kDueToleranceSeconds = 1e-5;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineHandle RoutineScheduler::Start(const Component* owner, std::string_view name,
                                      Routine routine) {
  if (!routine.valid() || routine.done()) return {};
  auto record = std::make_unique<Record>();
  record->id = m_NextId++;
  record->owner = owner;
  record->name = name;
  record->routine = std::move(routine);
  Record& started = *record;
  m_Records.push_back(std::move(record));
  const RoutineHandle handle{started.id};
  if (!Advance(started, true)) Finish(started);
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& record : m_Records) {
    if (record->id == handle.id && !record->stopped) {
      record->stopped = true;
      if (!record->running) Finish(*record);
    }
  }
}

void RoutineScheduler::Stop(const Component* owner, std::string_view name) {
  for (auto& record : m_Records) {
    if (record->owner == owner && record->name == name && !record->stopped) {
      record->stopped = true;
      if (!record->running) Finish(*record);
    }
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& record : m_Records) {
    if (record->owner == owner && !record->stopped) {
      record->stopped = true;
      if (!record->running) Finish(*record);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle) return false;
  return std::any_of(m_Records.begin(), m_Records.end(), [&](const auto& record) {
    return record->id == handle.id && !record->stopped;
  });
}

int RoutineScheduler::runningCount() const {
  return static_cast<int>(std::count_if(m_Records.begin(), m_Records.end(),
                                        [](const auto& record) { return !record->stopped; }));
}

void RoutineScheduler::RunPhase() {
  ++m_PhaseDepth;
  // Routines started by the ones resumed here have already run their first step.
  const std::size_t count = m_Records.size();
  for (std::size_t i = 0; i < count; ++i) {
    Record& record = *m_Records[i];
    if (record.stopped || record.running) continue;
    // Its teardown will stop it; until then it must not act for an object already gone.
    if (record.owner != nullptr && record.owner->isDestroyRequested()) continue;
    if (!Advance(record, false)) Finish(record);
  }
  --m_PhaseDepth;
  if (m_PhaseDepth == 0) Compact();
}

bool RoutineScheduler::Advance(Record& record, bool fromStart) {
  using CoroutineHandle = Routine::CoroutineHandle;
  const CoroutineHandle root = record.routine.m_Handle;
  record.running = true;
  // Only one resumption from a wait per call, so a routine that waits 0 s in a loop advances
  // once per phase instead of spinning; the start counts as that resumption.
  bool resumedFromWait = fromStart;
  bool alive = true;
  while (!record.stopped) {
    CoroutineHandle leaf = root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    Routine::promise_type& promise = leaf.promise();

    if (leaf.done()) {
      if (leaf == root) {
        if (promise.exception) {
          try {
            std::rethrow_exception(promise.exception);
          } catch (const std::exception& error) {
            Log::Errorf("Routine \"%s\" on \"%s\" ended by an exception: %s", record.name.c_str(),
                        record.owner != nullptr && record.owner->gameObject() != nullptr
                            ? record.owner->gameObject()->name().c_str()
                            : "",
                        error.what());
          } catch (...) {
            Log::Errorf("Routine \"%s\" ended by an exception", record.name.c_str());
          }
        }
        alive = false;
        break;
      }
      // A child finished: its parent continues now (and rethrows the child's exception).
      CoroutineHandle parent = promise.parent;
      parent.promise().child = {};
      parent.promise().wait = Routine::WaitKind::None;
      parent.resume();
      continue;
    }

    bool ready = false;
    switch (promise.wait) {
      case Routine::WaitKind::None:
        // Not started yet (the root at start, or a child just awaited): free to run.
        leaf.resume();
        continue;
      case Routine::WaitKind::Child:
        break;  // unreachable: a waiting parent is never the leaf
      case Routine::WaitKind::NextFrame:
        ready = Time::frameCount() > promise.frame;
        break;
      case Routine::WaitKind::Seconds:
        ready = Time::timeAsDouble() + kDueToleranceSeconds >= promise.until;
        break;
      case Routine::WaitKind::Realtime:
        ready = Time::unscaledTimeAsDouble() + kDueToleranceSeconds >= promise.until;
        break;
      case Routine::WaitKind::Until:
        if (resumedFromWait) break;
        try {
          ready = !promise.predicate || promise.predicate();
        } catch (const std::exception& error) {
          Log::Errorf("Routine \"%s\": a wait condition threw (%s); the routine ends",
                      record.name.c_str(), error.what());
          alive = false;
        }
        break;
      case Routine::WaitKind::Operation:
        ready = promise.operation.isDone();
        break;
    }
    if (!alive || !ready || resumedFromWait) break;
    resumedFromWait = true;
    promise.wait = Routine::WaitKind::None;
    promise.predicate = nullptr;
    promise.operation = AsyncOperation();
    leaf.resume();
  }
  record.running = false;
  return alive && !record.stopped;
}

void RoutineScheduler::Finish(Record& record) {
  record.stopped = true;
  record.running = false;
  // Destroying the root frame destroys the child routines it owns.
  record.routine = Routine();
  // Records are dropped only at the end of a phase, never under a caller's loop.
  m_NeedsCompact = true;
}

void RoutineScheduler::Compact() {
  if (!m_NeedsCompact) return;
  m_NeedsCompact = false;
  std::erase_if(m_Records, [](const auto& record) { return record->stopped && !record->running; });
}

void RoutineScheduler::Clear() {
  for (auto& record : m_Records) {
    record->stopped = true;
    // Clear runs only outside the routines (shutdown), so every frame may go.
    record->routine = Routine();
  }
  m_Records.clear();
  m_NeedsCompact = false;
}

}  // namespace engine
