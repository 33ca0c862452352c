#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/delegate.h"

namespace game {

/// An ordered list of listeners that may be changed while it is being invoked.
///
/// An invocation calls the listeners that stood when it began: one added during the call is first
/// called by the next invocation, and one removed during the call (by itself or by an earlier
/// listener) is still called by the invocation in progress. Nested invocations see the list as it
/// stood when each of them began.
///
/// Nothing is copied per invocation: a removal made while an invocation runs only stamps the
/// entry with the change counter, and the stamped entries are dropped once the outermost
/// invocation returns. Invoking, adding within the reserved capacity and removing never allocate.
template <typename... Args>
class ListenerList {
 public:
  using Listener = Delegate<void(Args...)>;

  constexpr ListenerList() = default;
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;
  // Moving is for building owners, never for a list that is being invoked.
  ListenerList(ListenerList&& other) noexcept
      : m_Entries(std::move(other.m_Entries)), m_Sequence(other.m_Sequence) {
    other.m_Entries.clear();
    other.m_Sequence = 0;
    Compact();
  }
  ListenerList& operator=(ListenerList&& other) noexcept {
    if (this != &other) {
      m_Entries = std::move(other.m_Entries);
      m_Sequence = other.m_Sequence;
      other.m_Entries.clear();
      other.m_Sequence = 0;
      Compact();
    }
    return *this;
  }

  ~ListenerList() {
    // A listener may destroy the list's owner; the invocations still on the stack must then stop
    // without touching the freed list.
    for (Frame* f = m_Frames; f != nullptr; f = f->outer) f->listDestroyed = true;
  }

  /// Appends `listener`; a listener added twice is called twice.
  void Append(const Listener& listener) {
    if (!listener) return;
    m_Entries.push_back({listener, 0});
  }

  /// Removes `listener` if present, then appends it: it is present at most once, at the end.
  void AddUnique(const Listener& listener) {
    if (!listener) return;
    Remove(listener);
    m_Entries.push_back({listener, 0});
  }

  /// Removes the last occurrence of `listener`; returns false when it was not present.
  bool Remove(const Listener& listener) {
    for (std::size_t i = m_Entries.size(); i-- > 0;) {
      Entry& e = m_Entries[i];
      if (e.removedAt != 0 || !(e.listener == listener)) continue;
      if (m_Frames != nullptr) {
        e.removedAt = ++m_Sequence;
      } else {
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return true;
    }
    return false;
  }

  /// Removes every listener. Invocations in progress still finish their own snapshot.
  void Clear() {
    if (m_Frames == nullptr) {
      m_Entries.clear();
      return;
    }
    const std::uint32_t stamp = ++m_Sequence;
    for (Entry& e : m_Entries) {
      if (e.removedAt == 0) e.removedAt = stamp;
    }
  }

  /// Number of listeners present (counting duplicates), as the next invocation would see it.
  std::size_t Count() const {
    if (m_Frames == nullptr) return m_Entries.size();
    return static_cast<std::size_t>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                                  [](const Entry& e) { return e.removedAt == 0; }));
  }
  bool Empty() const { return Count() == 0; }

  /// Whether `listener` is present.
  bool Contains(const Listener& listener) const {
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const Entry& e) { return e.removedAt == 0 && e.listener == listener; });
  }

  /// Reserves room for `count` listeners so later additions do not allocate.
  void Reserve(std::size_t count) { m_Entries.reserve(count); }

  /// Calls the listeners in list order with the snapshot rule above.
  void Invoke(Args... args) {
    if (m_Entries.empty()) return;
    Frame frame(*this);
    const std::uint32_t startSequence = m_Sequence;
    const std::size_t count = m_Entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t removedAt = m_Entries[i].removedAt;
      if (removedAt != 0 && removedAt <= startSequence) continue;
      // Called from a copy: the listener may add to the list and move its storage.
      const Listener listener = m_Entries[i].listener;
      listener(args...);
      if (frame.listDestroyed) return;
    }
  }

 private:
  struct Entry {
    Listener listener;
    // 0 while present; otherwise the change counter at removal. An invocation that began at
    // counter S still calls entries removed after S.
    std::uint32_t removedAt;
  };

  // One per invocation on the stack, linked innermost first. Entries are never erased while a
  // frame exists, so the count taken at the start of an invocation stays in range.
  struct Frame {
    explicit Frame(ListenerList& list) : owner(list), outer(list.m_Frames) { list.m_Frames = this; }
    ~Frame() {
      if (listDestroyed) return;
      owner.m_Frames = outer;
      if (outer == nullptr) owner.Compact();
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    ListenerList& owner;
    Frame* outer;
    bool listDestroyed = false;
  };

  void Compact() {
    if (m_Sequence == 0) return;
    std::erase_if(m_Entries, [](const Entry& e) { return e.removedAt != 0; });
    // With no invocation left, no stamp is compared any more and the counter can start over.
    m_Sequence = 0;
  }

  std::vector<Entry> m_Entries;
  std::uint32_t m_Sequence = 0;
  Frame* m_Frames = nullptr;
};

}  // namespace game
