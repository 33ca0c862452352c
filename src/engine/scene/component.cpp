#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

Transform* Component::transform() const {
  return m_GameObject != nullptr ? m_GameObject->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  Engine* engine = Engine::Current();
  if (engine != nullptr && m_GameObject != nullptr) engine->ReconcileComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return m_Enabled && m_GameObject != nullptr && m_GameObject->activeInHierarchy();
}

bool Component::isDestroyRequested() const {
  return m_DestroyRequested || (m_GameObject != nullptr && m_GameObject->isDestroyRequested());
}

void Component::Invoke(std::string_view name, float seconds, Callback callback) {
  Engine* engine = Engine::Current();
  if (engine == nullptr || m_GameObject == nullptr) return;
  if (!m_GameObject->activeInHierarchy()) {
    Log::Warningf("Invoke \"%.*s\" on inactive object \"%s\" is ignored",
                  static_cast<int>(name.size()), name.empty() ? "" : name.data(),
                  m_GameObject->name().c_str());
    return;
  }
  engine->invoker().Schedule(this, name, seconds, std::move(callback));
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine* engine = Engine::Current()) engine->invoker().Cancel(this, name);
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::Current()) engine->invoker().CancelAll(this);
}

bool Component::IsInvoking(std::string_view name) const {
  Engine* engine = Engine::Current();
  return engine != nullptr && engine->invoker().IsInvoking(this, name);
}

bool Component::IsInvoking() const {
  Engine* engine = Engine::Current();
  return engine != nullptr && engine->invoker().IsInvoking(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return StartRoutine({}, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine) {
  Engine* engine = Engine::Current();
  if (engine == nullptr || m_GameObject == nullptr) return {};
  if (!m_GameObject->activeInHierarchy()) {
    Log::Warningf("Routine \"%.*s\" cannot start: object \"%s\" is inactive",
                  static_cast<int>(name.size()), name.empty() ? "" : name.data(),
                  m_GameObject->name().c_str());
    return {};
  }
  return engine->routines().Start(this, name, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* engine = Engine::Current()) engine->routines().Stop(handle);
}

void Component::StopRoutine(std::string_view name) {
  if (Engine* engine = Engine::Current()) engine->routines().Stop(this, name);
}

void Component::StopAllRoutines() {
  if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  Engine* engine = Engine::Current();
  return engine != nullptr && engine->routines().IsRunning(handle);
}

}  // namespace engine
