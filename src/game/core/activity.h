#pragma once

#include <cstddef>
#include <tuple>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/delegate.h"
#include "game/core/listener_list.h"
#include "game/core/tryer_delegate.h"

namespace game {

/// A state that is started and stopped, optionally guarded by a start and a stop tryer.
/// `Activity<>` takes no argument; `Activity<T>` passes a `T` to its tryers and keeps the argument
/// of the last start or forced stop in `Param()`.
///
/// The forced operations stamp their time only when callbacks ran; the tried ones always do.
template <typename... P>
class Activity {
  static_assert(sizeof...(P) <= 1, "an activity takes at most one argument");

 public:
  using ActivityTryerDelegate = Delegate<bool(P...)>;
  using Callback = Delegate<void()>;

  Activity() = default;

  void AddStartListener(Callback cb) { m_StartCallbacks.Append(cb); }
  void AddStopListener(Callback cb) { m_StopCallbacks.Append(cb); }
  void RemoveStartListener(Callback cb) { m_StartCallbacks.Remove(cb); }
  void RemoveStopListener(Callback cb) { m_StopCallbacks.Remove(cb); }

  void SetStartTryer(ActivityTryerDelegate tryer) { m_StartTryers = tryer; }
  void SetStopTryer(ActivityTryerDelegate tryer) { m_StopTryers = tryer; }

  void ForceStart(P... p) {
    if (m_Active) return;
    m_Active = true;
    m_Param = std::tuple<P...>(p...);
    if (m_StartCallbacks.Empty()) return;
    m_StartCallbacks.Invoke();
    m_LastStartTime = engine::Time::time();
  }

  void ForceStop(P... p) {
    if (!m_Active) return;
    m_Active = false;
    m_Param = std::tuple<P...>(p...);
    if (m_StopCallbacks.Empty()) return;
    m_StopCallbacks.Invoke();
    m_LastEndTime = engine::Time::time();
  }

  /// Starts if inactive and the start tryer agrees. Without a start tryer nothing starts and a
  /// warning is logged on every call.
  bool TryStart(P... p) {
    if (m_Active) return false;
    if (!m_StartTryers) {
      engine::Log::Warning("[FRCUSTOM-EVENT-ACTIVITY] Start an activity which has no tryer");
      return false;
    }
    if (!m_StartTryers(p...)) return false;
    m_Active = true;
    m_Param = std::tuple<P...>(p...);
    m_StartCallbacks.Invoke();
    m_LastStartTime = engine::Time::time();
    return true;
  }

  /// Stops if active and the stop tryer agrees; a refusal answers false and keeps the activity
  /// running. Without a stop tryer nothing stops. The parameter is left as the last start set it.
  bool TryStop(P... p) {
    if (!m_Active) return false;
    if (!m_StopTryers) return false;
    if (!m_StopTryers(p...)) return false;
    m_Active = false;
    m_StopCallbacks.Invoke();
    m_LastEndTime = engine::Time::time();
    return true;
  }

  bool Active() const { return m_Active; }
  /// The argument of the last start (or forced stop).
  const auto& Param() const requires(sizeof...(P) == 1) { return std::get<0>(m_Param); }
  /// Game clock in seconds at the last stamped start.
  float LastStartTime() const { return m_LastStartTime; }
  /// Game clock in seconds at the last stamped stop.
  float LastEndTime() const { return m_LastEndTime; }

 private:
  bool m_Active = false;
  std::tuple<P...> m_Param{};
  ActivityTryerDelegate m_StartTryers;
  ActivityTryerDelegate m_StopTryers;
  ListenerList<> m_StartCallbacks;
  ListenerList<> m_StopCallbacks;
  float m_LastStartTime = 0.f;
  float m_LastEndTime = 0.f;
};

}  // namespace game
