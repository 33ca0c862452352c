#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A widget callback list (a button's onClick, a slider's onValueChanged). Listeners run in the
/// order added; one added while the event runs waits for the next Invoke, one removed is not
/// called again.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  ListenerId AddListener(Listener listener) {
    // While invoking, the running listener lives in m_Listeners; growing it would move it.
    (m_Invoking > 0 ? m_Pending : m_Listeners).push_back({m_NextId, std::move(listener)});
    return m_NextId++;
  }
  /// False when no listener has this id.
  bool RemoveListener(ListenerId id) {
    for (auto* list : {&m_Listeners, &m_Pending}) {
      for (Entry& entry : *list) {
        if (entry.id != id || entry.removed) continue;
        entry.removed = true;
        Compact();
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (Entry& entry : m_Listeners) entry.removed = true;
    m_Pending.clear();
    Compact();
  }
  int listenerCount() const {
    int count = 0;
    for (const Entry& entry : m_Listeners) count += !entry.removed;
    count += static_cast<int>(m_Pending.size());
    return count;
  }

  void Invoke(Args... args) {
    // Listeners added meanwhile wait for the next Invoke; removed ones are only marked and
    // swept afterwards, so nobody is skipped or called twice and a listener may remove itself.
    ++m_Invoking;
    for (std::size_t i = 0; i < m_Listeners.size(); ++i) {
      if (!m_Listeners[i].removed) m_Listeners[i].listener(args...);
    }
    --m_Invoking;
    Compact();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    bool removed = false;
  };
  void Compact() {
    if (m_Invoking > 0) return;
    std::erase_if(m_Listeners, [](const Entry& entry) { return entry.removed; });
    for (Entry& entry : m_Pending) {
      if (!entry.removed) m_Listeners.push_back(std::move(entry));
    }
    m_Pending.clear();
  }

  std::vector<Entry> m_Listeners;
  std::vector<Entry> m_Pending;  // added during Invoke
  ListenerId m_NextId = 1;
  int m_Invoking = 0;
};

}  // namespace engine
