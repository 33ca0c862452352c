#pragma once

#include "engine/base/time.h"
#include "game/core/delegate.h"
#include "game/core/listener_list.h"
#include "game/core/tryer_delegate.h"

namespace game {

/// An action that may be refused. `Attempt<T>` and `Attempt<T1, T2>` pass their arguments to the
/// tryer and the listeners and fail while no tryer is set; `Attempt<>` (below) succeeds then.
/// A listener is present at most once; adding it again moves it to the end.
template <typename... P>
class Attempt {
  static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 2, "an attempt takes up to two arguments");

 public:
  using GenericTryerDelegate = Delegate<bool(P...)>;
  using Listener = Delegate<void(P...)>;

  void SetTryer(GenericTryerDelegate tryer) { m_Tryer = tryer; }
  void AddListener(Listener listener) { m_Listeners.AddUnique(listener); }
  void RemoveListener(Listener listener) { m_Listeners.Remove(listener); }

  bool Try(P... args) {
    if (!m_Tryer || !m_Tryer(args...)) return false;
    const bool hadListeners = !m_Listeners.Empty();
    m_Listeners.Invoke(args...);
    if (hadListeners) m_LastExecutionTime = engine::Time::time();
    return true;
  }

  /// Game clock in seconds of the last successful try that had listeners.
  float LastExecutionTime() const { return m_LastExecutionTime; }

 private:
  GenericTryerDelegate m_Tryer;
  ListenerList<P...> m_Listeners;
  float m_LastExecutionTime = 0.f;
};

/// The argument-free attempt: with no tryer set it always succeeds.
template <>
class Attempt<> {
 public:
  using Listener = Delegate<void()>;

  void SetTryer(TryerDelegate tryer) { m_Tryers = tryer; }
  void AddListener(Listener listener) { m_Listeners.AddUnique(listener); }
  void RemoveListener(Listener listener) { m_Listeners.Remove(listener); }

  bool Try() {
    if (m_Tryers && !m_Tryers()) return false;
    const bool hadListeners = !m_Listeners.Empty();
    m_Listeners.Invoke();
    if (hadListeners) m_LastExecutionTime = engine::Time::time();
    return true;
  }

  /// Game clock in seconds of the last successful try that had listeners.
  float LastExecutionTime() const { return m_LastExecutionTime; }

 private:
  float m_LastExecutionTime = 0.f;
  TryerDelegate m_Tryers;
  ListenerList<> m_Listeners;
};

}  // namespace game
