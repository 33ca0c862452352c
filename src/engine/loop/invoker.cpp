#include "engine/loop/invoker.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/component.h"

namespace engine {
namespace {

// Float steps accumulate rounding; a call due within this much of now is due now.
constexpr double kDueToleranceSeconds = 1e-5;

}  // namespace

Invoker::Invoker() {
  m_Entries.reserve(64);
}

void Invoker::Schedule(const Component* owner, std::string_view name, float seconds,
                       Callback callback) {
  if (!callback) return;
  const double delay = std::isnan(seconds) || seconds < 0.f ? 0.0 : static_cast<double>(seconds);
  Entry entry;
  entry.due = Time::timeAsDouble() + delay;
  entry.order = m_NextOrder++;
  entry.owner = owner;
  entry.name = name;
  entry.callback = std::move(callback);
  // Later orders go after equal due times, keeping schedule order among them.
  auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry.due,
                             [](double due, const Entry& e) { return due < e.due; });
  m_Entries.insert(at, std::move(entry));
}

int Invoker::Cancel(const Component* owner, std::string_view name) {
  return static_cast<int>(
      std::erase_if(m_Entries, [&](const Entry& e) { return e.owner == owner && e.name == name; }));
}

int Invoker::CancelAll(const Component* owner) {
  return static_cast<int>(
      std::erase_if(m_Entries, [&](const Entry& e) { return e.owner == owner; }));
}

bool Invoker::IsInvoking(const Component* owner, std::string_view name) const {
  return std::any_of(m_Entries.begin(), m_Entries.end(),
                     [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

bool Invoker::IsInvoking(const Component* owner) const {
  return std::any_of(m_Entries.begin(), m_Entries.end(),
                     [&](const Entry& e) { return e.owner == owner; });
}

void Invoker::RunDue() {
  const std::uint64_t scheduledBefore = m_NextOrder;
  const double now = Time::timeAsDouble() + kDueToleranceSeconds;
  for (;;) {
    // Callbacks may schedule or cancel calls, so find the next due call afresh each time.
    auto next = m_Entries.end();
    for (auto it = m_Entries.begin(); it != m_Entries.end() && it->due <= now; ++it) {
      // A call of a component whose destroy is pending stays until its teardown cancels it.
      if (it->order < scheduledBefore &&
          (it->owner == nullptr || !it->owner->isDestroyRequested())) {
        next = it;
        break;
      }
    }
    if (next == m_Entries.end()) return;
    Callback callback = std::move(next->callback);
    m_Entries.erase(next);
    try {
      callback();
    } catch (const std::exception& error) {
      Log::Errorf("Invoke: a delayed call threw (%s)", error.what());
    }
  }
}

void Invoker::Clear() {
  m_Entries.clear();
}

}  // namespace engine
