#pragma once

#include <cstddef>

#include "game/core/delegate.h"
#include "game/core/hub_trace.h"
#include "game/core/listener_list.h"

namespace game {

/// A typed event with many listeners, called synchronously in the order they were added.
///
/// A listener is present at most once: adding it again moves it to the end of the call order.
/// Listeners may add and remove listeners (themselves included) while the event is invoked; the
/// invocation in progress calls the list as it stood when it began. Constant-initialisable, so
/// events can be static members without any initialisation-order concern.
template <typename... Args>
class CustomEvent {
 public:
  using Listener = Delegate<void(Args...)>;

  constexpr CustomEvent() = default;
  /// An event a hub declares, named so a trace can say which one was raised.
  constexpr explicit CustomEvent(HubMemberName name) : m_Name(name) {}

  /// Adds `listener`, first removing it if present. An empty delegate is ignored.
  void AddListener(Listener listener) { m_Listeners.AddUnique(listener); }
  /// Removes `listener` if present; a delegate made afresh from the same object and function
  /// matches.
  void RemoveListener(Listener listener) { m_Listeners.Remove(listener); }
  void Invoke(Args... args) {
    if (g_HubTraceSink != nullptr) [[unlikely]]
      TraceHubCall(m_Name, args...);
    m_Listeners.Invoke(args...);
  }
  void Clear() { m_Listeners.Clear(); }

  const HubMemberName& name() const { return m_Name; }
  std::size_t ListenerCount() const { return m_Listeners.Count(); }
  bool HasListener(Listener listener) const { return m_Listeners.Contains(listener); }

 private:
  ListenerList<Args...> m_Listeners;
  HubMemberName m_Name;
};

}  // namespace game
