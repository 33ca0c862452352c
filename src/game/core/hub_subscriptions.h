#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/value.h"

namespace game {

/// Every listener and handler one owner put on the hubs, undone in reverse order when the owner
/// is torn down (or on `Clear`). An owner holds one as a member and registers through it, so no
/// registration needs a hand-written removal that could be forgotten and leave a listener
/// pointing at a destroyed object.
///
/// A handler set with `Answer` is reset only while it is still the owner's: a later owner that
/// replaced it keeps its own. Undoing a listener that is already gone is harmless.
///
/// Registering reserves a little memory; undoing allocates nothing.
class HubSubscriptions {
 public:
  HubSubscriptions() = default;
  ~HubSubscriptions() { Clear(); }
  HubSubscriptions(const HubSubscriptions&) = delete;
  HubSubscriptions& operator=(const HubSubscriptions&) = delete;

  template <typename... Args>
  void Listen(CustomEvent<Args...>& event, typename CustomEvent<Args...>::Listener listener) {
    event.AddListener(listener);
    Record(event, listener, [](void* hub, const void* bytes) {
      static_cast<CustomEvent<Args...>*>(hub)->RemoveListener(
          Restore<typename CustomEvent<Args...>::Listener>(bytes));
    });
  }

  template <typename... Ts>
  void Answer(CustomFunc<Ts...>& query, typename CustomFunc<Ts...>::Handler handler) {
    query.Set(handler);
    Record(query, handler, [](void* hub, const void* bytes) {
      auto* func = static_cast<CustomFunc<Ts...>*>(hub);
      if (func->Holds(Restore<typename CustomFunc<Ts...>::Handler>(bytes))) func->Reset();
    });
  }

  template <typename T>
  void Watch(Value<T>& value, typename Value<T>::ChangeListener listener) {
    value.AddChangeListener(listener);
    Record(value, listener, [](void* hub, const void* bytes) {
      static_cast<Value<T>*>(hub)->RemoveChangeListener(
          Restore<typename Value<T>::ChangeListener>(bytes));
    });
  }

  /// Undoes everything, most recent first.
  void Clear() {
    while (!m_Entries.empty()) {
      const Entry entry = m_Entries.back();
      m_Entries.pop_back();
      entry.undo(entry.hub, entry.callable);
    }
  }

  std::size_t Count() const { return m_Entries.size(); }

 private:
  // Delegates are small and trivially copyable, so an entry keeps a byte copy of one; they all
  // have one size whatever their signature.
  static constexpr std::size_t kCallableBytes = sizeof(Delegate<void()>);
  using Undo = void (*)(void* hub, const void* callable);

  struct Entry {
    void* hub;
    Undo undo;
    alignas(void*) unsigned char callable[kCallableBytes];
  };

  template <typename D>
  static D Restore(const void* bytes) {
    D callable;
    std::memcpy(static_cast<void*>(&callable), bytes, sizeof(D));
    return callable;
  }

  template <typename Hub, typename D>
  void Record(Hub& hub, const D& callable, Undo undo) {
    static_assert(std::is_trivially_copyable_v<D> && sizeof(D) <= kCallableBytes,
                  "hub callables are small delegates");
    Entry entry{&hub, undo, {}};
    std::memcpy(entry.callable, static_cast<const void*>(&callable), sizeof(D));
    m_Entries.push_back(entry);
  }

  std::vector<Entry> m_Entries;
};

}  // namespace game
