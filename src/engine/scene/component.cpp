/*
 * Relays delayed calls and routines to the SceneRuntime that is current at the time of the call,
 * so a component holds none of that state itself. Without a runtime, requests are dropped and
 * IsInvoking and IsRoutineRunning answer false. Scheduling and starting also need an owning object
 * that is active in the hierarchy, while cancelling, stopping and asking need only the runtime.
 */
#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_runtime.h"

namespace engine {

Transform* Component::transform() const {
  return m_GameObject != nullptr ? m_GameObject->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  // Stored before the runtime is told, so that ReconcileComponent finds the new value. With no
  // object or no runtime, this write is all that happens.
  m_Enabled = enabled;
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime != nullptr && m_GameObject != nullptr) runtime->ReconcileComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return m_Enabled && m_GameObject != nullptr && m_GameObject->activeInHierarchy();
}

bool Component::isDestroyRequested() const {
  // The component's own flag covers a request for it alone; the object's check walks up its
  // ancestors, so destroying a grandparent counts too.
  return m_DestroyRequested || (m_GameObject != nullptr && m_GameObject->isDestroyRequested());
}

void Component::Invoke(std::string_view name, float seconds, Callback callback) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr || m_GameObject == nullptr) return;
  if (!m_GameObject->activeInHierarchy()) {
    // The view may lack a terminating zero, so its length is passed as the precision; an empty one
    // may hold a null pointer, hence the literal.
    Log::Warningf("Invoke \"%.*s\" on inactive object \"%s\" is ignored",
                  static_cast<int>(name.size()), name.empty() ? "" : name.data(),
                  m_GameObject->name().c_str());
    return;
  }
  runtime->ScheduleInvoke(this, name, seconds, std::move(callback));
}

void Component::CancelInvoke(std::string_view name) {
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->CancelInvoke(this, name);
}

void Component::CancelInvoke() {
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->CancelAllInvokes(this);
}

bool Component::IsInvoking(std::string_view name) const {
  SceneRuntime* runtime = SceneRuntime::Current();
  return runtime != nullptr && runtime->IsInvoking(this, name);
}

bool Component::IsInvoking() const {
  SceneRuntime* runtime = SceneRuntime::Current();
  return runtime != nullptr && runtime->IsInvoking(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return StartRoutine({}, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr || m_GameObject == nullptr) return {};
  if (!m_GameObject->activeInHierarchy()) {
    Log::Warningf("Routine \"%.*s\" cannot start: object \"%s\" is inactive",
                  static_cast<int>(name.size()), name.empty() ? "" : name.data(),
                  m_GameObject->name().c_str());
    return {};
  }
  return runtime->StartRoutine(this, name, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  // Only the handle is passed on, not this component, unlike the overload that stops by name.
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->StopRoutine(handle);
}

void Component::StopRoutine(std::string_view name) {
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->StopRoutines(this, name);
}

void Component::StopAllRoutines() {
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->StopAllRoutines(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  SceneRuntime* runtime = SceneRuntime::Current();
  return runtime != nullptr && runtime->IsRoutineRunning(handle);
}

}  // namespace engine
