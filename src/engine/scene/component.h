#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/base/routine.h"
#include "engine/scene/handle.h"

namespace engine {

class GameObject;
class Transform;

namespace detail {
/// The per-frame steps the engine dispatches to components, one list each.
enum class ComponentStep : std::uint8_t { FixedUpdate, Update, LateUpdate };
inline constexpr int kComponentStepCount = 3;
}  // namespace detail

/// Base of every behaviour placed on a GameObject. The engine drives the hooks:
/// - `Awake` once, and `OnEnable` each time the component becomes enabled in an active object;
///   both run inside the call that caused it (AddComponent, SetActive(true), SetEnabled(true),
///   a scene's activation).
/// - `Start` once per life, in the first-frame phase of the next tick, before the first Update.
/// - `FixedUpdate`, `Update`, `LateUpdate` every tick while enabled in an active object, in
///   creation order.
/// - `OnDisable` when it stops being enabled in an active object; `OnDestroy` at teardown if it
///   was ever awake.
/// Construct components only through GameObject::AddComponent; the object and transform are
/// available from Awake on (not in the constructor).
class Component : public Trackable {
 public:
  using Callback = std::function<void()>;

  Component() = default;
  virtual ~Component() = default;

  GameObject* gameObject() const { return m_GameObject; }
  Transform* transform() const;
  Handle<Component> handle() const { return Handle<Component>::From(this); }

  bool enabled() const { return m_Enabled; }
  /// Runs OnEnable / OnDisable inside the call when the effective state changes. Routines and
  /// delayed calls keep running while only the component is disabled.
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Destroy was requested for it or its object (or an ancestor); from then on it gets no
  /// per-frame steps, routine resumptions or delayed calls.
  bool isDestroyRequested() const;

  /// First component of type T on this object (itself included), or nullptr.
  template <class T>
  T* GetComponent() const;
  /// First T on this object or the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent(bool includeInactive = true) const;
  /// First T on this object or its descendants, depth first in sibling order. Inactive objects
  /// are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  /// Clears `out` and fills it with every T on this object, in order.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;

  // Named delayed calls, in scaled time. Several calls may share a name. They run in the
  // delayed-call phase and are cancelled when the object is deactivated or destroyed (they do
  // not come back on reactivation). Scheduling on an inactive object is refused with a warning.
  void Invoke(std::string_view name, float seconds, Callback callback);
  /// Cancels every pending call of this component with this name.
  void CancelInvoke(std::string_view name);
  /// Cancels every pending call of this component.
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Routines. A started routine runs synchronously up to its first wait inside the call, then
  // resumes in the delayed-call phase. They stop on StopRoutine, on deactivation or destruction
  // of the object (not when only the component is disabled). Starting on an inactive object is
  // refused with a warning and returns a null handle.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  /// Stops every routine of this component started with this name.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine calls a per-frame step only on components that override it. These bodies
  // report that they were reached, which is how it learns which ones do not; an override
  // must not call them.
  virtual void FixedUpdate() { m_InheritedSteps |= StepBit(detail::ComponentStep::FixedUpdate); }
  virtual void Update() { m_InheritedSteps |= StepBit(detail::ComponentStep::Update); }
  virtual void LateUpdate() { m_InheritedSteps |= StepBit(detail::ComponentStep::LateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;

  static constexpr std::uint8_t StepBit(detail::ComponentStep step) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(step));
  }

  GameObject* m_GameObject = nullptr;
  std::uint64_t m_CreationSerial = 0;  // creation order across the engine
  // Position in each of the engine's per-step lists; -1 once it has left that list.
  std::array<int, detail::kComponentStepCount> m_StepSlots{-1, -1, -1};
  std::uint8_t m_InheritedSteps = 0;  // StepBit of every step it turned out not to override
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Live = false;  // OnEnable ran and OnDisable has not yet
  bool m_Started = false;
  bool m_StartQueued = false;
  bool m_DestroyRequested = false;
};

}  // namespace engine

// GameObject's templates need Component complete and Component's need GameObject complete; each
// header pulls the other in after its own class, so either may be included first.
#include "engine/scene/game_object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return m_GameObject->template GetComponent<T>();
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return m_GameObject->template GetComponentInParent<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->template GetComponentInChildren<T>(includeInactive);
}

template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  m_GameObject->template GetComponents<T>(out);
}

}  // namespace engine
