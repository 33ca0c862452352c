#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "game/core/delegate.h"
#include "game/core/enum_values.h"
#include "game/core/listener_list.h"

namespace game::CoreFrame::FSM_Tamu {

/// Guard of a transition: the transition is taken when it returns true.
using TransitionTryer = Delegate<bool()>;

/// A state callback: act, enter or exit.
using StateCallback = Delegate<void()>;

enum class CallBackOps : std::int32_t {
  AddActCallback = 0,
  RemoveActCallback = 1,
  AddEnterCallback = 2,
  RemoveEnterCallback = 3,
  AddExitCallback = 4,
  RemoveExitCallback = 5,
};

template <typename TState>
class Transition {
 public:
  Transition(TState targetState, TransitionTryer tryer)
      : targetState(targetState), m_transitionTryer(tryer) {}

  TState TargetState() const { return targetState; }
  /// Asks the guard; an empty guard never lets the transition fire.
  bool TryTransition() const { return m_transitionTryer && m_transitionTryer(); }

 private:
  TState targetState;
  TransitionTryer m_transitionTryer;
};

/// One state of a machine: its transitions out, in the order added, and its callback lists.
/// Adding a callback removes it first, so each list holds a callback at most once and re-adding
/// moves it to the end. Callbacks may add or remove callbacks while a list is being called; the
/// change takes effect from the next call.
template <typename TState>
class State {
 public:
  explicit State(TState symbol) : curStateSymbol(symbol) {}

  TState CurStateSymbol() const { return curStateSymbol; }

  /// Every call adds a distinct entry, even for the same target and tryer.
  void AddTransition(TState targetState, TransitionTryer tryer) {
    exitTransitions.emplace_back(targetState, tryer);
  }
  const std::vector<Transition<TState>>& Transitions() const { return exitTransitions; }

  void AddActCb(StateCallback cb) { ActEvent.AddUnique(cb); }
  void RemoveActCb(StateCallback cb) { ActEvent.Remove(cb); }
  void AddEnterCb(StateCallback cb) { EnterEvent.AddUnique(cb); }
  void RemoveEnterCb(StateCallback cb) { EnterEvent.Remove(cb); }
  void AddExitCb(StateCallback cb) { ExitEvent.AddUnique(cb); }
  void RemoveExitCb(StateCallback cb) { ExitEvent.Remove(cb); }

  /// Calls the act callbacks.
  void UpdateState() { ActEvent.Invoke(); }

  /// The target of the first transition, in the order added, whose tryer agrees; later tryers
  /// are not asked. The state's own symbol when none agrees (or when a self-transition does).
  TState CheckTransition() const {
    for (std::size_t i = 0; i < exitTransitions.size(); ++i) {
      const Transition<TState>& t = exitTransitions[i];
      if (t.TryTransition()) return t.TargetState();
    }
    return curStateSymbol;
  }

  void OnEnterState() { EnterEvent.Invoke(); }
  void OnExitState() { ExitEvent.Invoke(); }

 private:
  TState curStateSymbol;
  std::vector<Transition<TState>> exitTransitions;
  ListenerList<> ActEvent;
  ListenerList<> EnterEvent;
  ListenerList<> ExitEvent;
};

/// A finite state machine keyed by `TState`, updated once per frame by its owner.
///
/// Each update calls the act callbacks of the state that was active when it began, then takes at
/// most one transition (exit callbacks of the old state, then enter callbacks of the new one).
/// Misuse is logged and skipped. States are kept in creation order and never added after
/// construction, so `CurActiveState()` pointers stay valid for the machine's life (also across a
/// move of the machine); `UpdateFSM` allocates nothing.
template <typename TState>
class FiniteStateMachine_Tamu {
 public:
  /// One state per symbol, in order; the first becomes active without its enter callbacks.
  /// A repeated symbol is skipped. An empty list leaves a machine with no states.
  explicit FiniteStateMachine_Tamu(std::span<const TState> symbols) { Build(symbols); }
  FiniteStateMachine_Tamu(std::initializer_list<TState> symbols) {
    Build(std::span<const TState>(symbols.begin(), symbols.size()));
  }

  FiniteStateMachine_Tamu(const FiniteStateMachine_Tamu&) = delete;
  FiniteStateMachine_Tamu& operator=(const FiniteStateMachine_Tamu&) = delete;
  FiniteStateMachine_Tamu(FiniteStateMachine_Tamu&&) noexcept = default;
  FiniteStateMachine_Tamu& operator=(FiniteStateMachine_Tamu&&) noexcept = default;

  /// A machine with one state per value of the enumeration, in ascending order of value, so the
  /// smallest value is active until `SetDefaultState`. Nothing (and a warning) for a type that is
  /// not an enumeration.
  static std::optional<FiniteStateMachine_Tamu> FromEnum() {
    if constexpr (!std::is_enum_v<TState>) {
      engine::Log::Warning("FSMCreate:Target Is Not Enum");
      return std::nullopt;
    } else {
      auto values = AllEnumValues<TState>();
      std::sort(values.begin(), values.end());
      return FiniteStateMachine_Tamu(std::span<const TState>(values.data(), values.size()));
    }
  }

  /// The active state, or nullptr for a machine without states.
  State<TState>* CurActiveState() const { return curActiveState; }

  /// The states in creation order.
  std::span<const State<TState>> States() const { return statesDict; }

  /// Makes `ds` active and calls its enter callbacks; the previous state is not exited.
  void SetDefaultState(TState ds) {
    State<TState>* state = Find(ds);
    if (state == nullptr) {
      engine::Log::Warning("FSM:Invalid Default Key");
      return;
    }
    curActiveState = state;
    curActiveState->OnEnterState();
  }

  void AddTransition(TState fromState, TState toState, TransitionTryer tryer) {
    State<TState>* from = Find(fromState);
    if (from == nullptr || Find(toState) == nullptr) {
      engine::Log::Warning("FSM:InvalidKey");
      return;
    }
    from->AddTransition(toState, tryer);
  }

  /// The same transition from each of `fromStates`, in order; invalid pairs are logged one by one
  /// and the valid ones still added.
  void AddMultiTransition(TState toState, TransitionTryer tryer,
                          std::span<const TState> fromStates) {
    for (const TState from : fromStates) AddTransition(from, toState, tryer);
  }
  void AddMultiTransition(TState toState, TransitionTryer tryer,
                          std::initializer_list<TState> fromStates) {
    AddMultiTransition(toState, tryer,
                       std::span<const TState>(fromStates.begin(), fromStates.size()));
  }

  /// The transition from every state, in state order, `toState` itself included. While that
  /// self-transition's tryer agrees it ends the search of `toState`'s later transitions.
  void AddAnyStateTransition(TState toState, TransitionTryer tryer) {
    AddAnyStateTransition(toState, tryer, std::span<const TState>());
  }
  /// As above, except from the states listed in `exceptions`.
  void AddAnyStateTransition(TState toState, TransitionTryer tryer,
                             std::span<const TState> exceptions) {
    if (Find(toState) == nullptr) {
      engine::Log::Warning("FSM:InvalidKey");
      return;
    }
    for (State<TState>& state : statesDict) {
      const TState symbol = state.CurStateSymbol();
      if (std::find(exceptions.begin(), exceptions.end(), symbol) != exceptions.end()) continue;
      state.AddTransition(toState, tryer);
    }
  }
  void AddAnyStateTransition(TState toState, TransitionTryer tryer,
                             std::initializer_list<TState> exceptions) {
    AddAnyStateTransition(toState, tryer,
                          std::span<const TState>(exceptions.begin(), exceptions.size()));
  }

  /// Adds (moving it to the end if present) or removes an act, enter or exit callback.
  void OperateStateCallBack(TState opStateSymbol, CallBackOps opType, StateCallback callback) {
    State<TState>* state = Find(opStateSymbol);
    if (state == nullptr) {
      engine::Log::Warning("FSM:InvalidState");
      return;
    }
    switch (opType) {
      case CallBackOps::AddActCallback:
        state->AddActCb(callback);
        break;
      case CallBackOps::RemoveActCallback:
        state->RemoveActCb(callback);
        break;
      case CallBackOps::AddEnterCallback:
        state->AddEnterCb(callback);
        break;
      case CallBackOps::RemoveEnterCallback:
        state->RemoveEnterCb(callback);
        break;
      case CallBackOps::AddExitCallback:
        state->AddExitCb(callback);
        break;
      case CallBackOps::RemoveExitCallback:
        state->RemoveExitCb(callback);
        break;
    }
  }

  /// One step: the active state's act callbacks, then at most one transition.
  void UpdateFSM() {
    if (curActiveState == nullptr) {
      engine::Log::Warning("FSM:No Default State");
      return;
    }
    curActiveState->UpdateState();
    const TState target = curActiveState->CheckTransition();
    if (target != curActiveState->CurStateSymbol()) PerformTransition(target);
  }

  /// Exits the active state and enters `targetState` now. A symbol that is not a state is logged
  /// and ignored.
  void PerformTransition(TState targetState) {
    State<TState>* target = Find(targetState);
    if (target == nullptr) {
      engine::Log::Warning("FSM:InvalidKey");
      return;
    }
    if (curActiveState != nullptr) curActiveState->OnExitState();
    curActiveState = target;
    curActiveState->OnEnterState();
  }

 private:
  void Build(std::span<const TState> symbols) {
    if (symbols.empty()) {
      engine::Log::Info("FSMCreate:Length 0");
      return;
    }
    // Reserved once: states never move, so pointers to them stay valid.
    statesDict.reserve(symbols.size());
    for (const TState symbol : symbols) {
      if (Find(symbol) == nullptr) statesDict.emplace_back(symbol);
    }
    curActiveState = &statesDict.front();
  }

  // Machines have a handful of states; a linear scan beats any map and never allocates.
  State<TState>* Find(TState symbol) {
    for (State<TState>& state : statesDict) {
      if (state.CurStateSymbol() == symbol) return &state;
    }
    return nullptr;
  }

  State<TState>* curActiveState = nullptr;
  std::vector<State<TState>> statesDict;
};

}  // namespace game::CoreFrame::FSM_Tamu
