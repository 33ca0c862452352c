#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

/// Engine side of the named delayed calls (Component::Invoke). Calls are due in scaled time and
/// run in the delayed-call phase in order of due time, then of scheduling. A call scheduled
/// while the phase runs waits for the next phase, so a 0-s call scheduled during Update runs in
/// the same tick (also at time scale 0) and one scheduled by a delayed call runs a tick later.
class Invoker {
 public:
  using Callback = std::function<void()>;

  Invoker();

  /// Negative or NaN delays count as 0.
  void Schedule(const Component* owner, std::string_view name, float seconds, Callback callback);
  /// Cancels every pending call of `owner` named `name`; returns how many.
  int Cancel(const Component* owner, std::string_view name);
  /// Cancels every pending call of `owner`; returns how many.
  int CancelAll(const Component* owner);
  bool IsInvoking(const Component* owner, std::string_view name) const;
  bool IsInvoking(const Component* owner) const;
  void RunDue();
  void Clear();
  int pendingCount() const { return static_cast<int>(m_Entries.size()); }

 private:
  struct Entry {
    double due = 0.0;
    std::uint64_t order = 0;
    const Component* owner = nullptr;
    std::string name;
    Callback callback;
  };

  std::vector<Entry> m_Entries;  // sorted by (due, order)
  std::uint64_t m_NextOrder = 1;
};

}  // namespace engine
