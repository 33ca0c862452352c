#include "engine/loop/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

constexpr std::size_t kReserveObjects = 2048;
constexpr std::size_t kReserveQueues = 256;
// Sub-step accounting works in float steps; this absorbs their rounding.
constexpr double kPhysicsTolerance = 1e-7;

void CallGuarded(Component& component, void (Component::*hook)(), const char* hookName) {
  try {
    (component.*hook)();
  } catch (const std::exception& error) {
    const GameObject* object = component.gameObject();
    Log::Errorf("%s on \"%s\" threw: %s", hookName, object ? object->name().c_str() : "",
                error.what());
  } catch (...) {
    Log::Errorf("%s threw a non-standard exception", hookName);
  }
}

}  // namespace

Engine::Engine() {
  if (s_Current != nullptr) {
    Log::Error("Engine: a second engine was created while one runs; it replaces the first");
  }
  s_Current = this;
  SceneRuntime::SetCurrent(this);
  AsyncOperationQueue::SetCurrent(&m_AsyncOperations);
  detail::ObjectRegistry::SetCurrent(&m_Registry);
  Time::Reset();
  Time::SetFixedDeltaTime(kPhysicsStep);
  m_Objects.reserve(kReserveObjects);
  for (auto& list : m_StepLists) list.reserve(kReserveObjects);
  m_PendingStarts.reserve(kReserveQueues);
  m_StartBatch.reserve(kReserveQueues);
  m_DestroyRequests.reserve(kReserveQueues);
  for (auto& hooks : m_Hooks) hooks.reserve(8);
  m_SceneManager.reset(new SceneManager(*this));
}

Engine::~Engine() {
  Shutdown();
  m_SceneManager.reset();
  if (detail::ObjectRegistry::Current() == &m_Registry) detail::ObjectRegistry::SetCurrent(nullptr);
  if (AsyncOperationQueue::Current() == &m_AsyncOperations) {
    AsyncOperationQueue::SetCurrent(nullptr);
  }
  if (SceneRuntime::Current() == this) SceneRuntime::SetCurrent(nullptr);
  if (s_Current == this) s_Current = nullptr;
}

void Engine::SetFixedStep(float seconds) {
  if (!(seconds > 0.f) || !std::isfinite(seconds)) {
    Log::Errorf("Engine: fixed step must be a positive number of seconds (got %g)", seconds);
    return;
  }
  m_FixedStep = seconds;
}

void Engine::Tick() {
  if (!m_Playing || m_InTick) return;
  m_InTick = true;
  Time::BeginTick(m_FixedStep);

  m_CurrentPhase = static_cast<int>(EnginePhase::Input);
  RunHooks(EnginePhase::Input);

  m_CurrentPhase = static_cast<int>(EnginePhase::Async);
  m_AsyncOperations.RunPhase();
  RunHooks(EnginePhase::Async);

  m_CurrentPhase = static_cast<int>(EnginePhase::FirstFrame);
  RunStarts();
  RunHooks(EnginePhase::FirstFrame);

  m_CurrentPhase = static_cast<int>(EnginePhase::Physics);
  RunPhysics();

  m_CurrentPhase = static_cast<int>(EnginePhase::Update);
  RunComponentStep(detail::ComponentStep::Update);
  RunHooks(EnginePhase::Update);

  m_CurrentPhase = static_cast<int>(EnginePhase::Navigation);
  RunHooks(EnginePhase::Navigation);

  m_CurrentPhase = static_cast<int>(EnginePhase::DelayedCalls);
  m_Invoker.RunDue();
  m_Routines.RunPhase();
  RunHooks(EnginePhase::DelayedCalls);

  m_CurrentPhase = static_cast<int>(EnginePhase::Animators);
  RunHooks(EnginePhase::Animators);

  m_CurrentPhase = static_cast<int>(EnginePhase::Tweens);
  RunHooks(EnginePhase::Tweens);

  m_CurrentPhase = static_cast<int>(EnginePhase::LateUpdate);
  RunComponentStep(detail::ComponentStep::LateUpdate);
  RunHooks(EnginePhase::LateUpdate);

  m_CurrentPhase = static_cast<int>(EnginePhase::Teardown);
  RunTeardown();
  RunHooks(EnginePhase::Teardown);

  m_CurrentPhase = static_cast<int>(EnginePhase::Present);
  RunHooks(EnginePhase::Present);

  m_CurrentPhase = -1;
  m_InTick = false;
  if (m_ShutdownRequested) Shutdown();
}

Engine::HookId Engine::AddPhaseHook(EnginePhase phase, std::function<void()> hook) {
  const HookId id = m_NextHookId++;
  if (!hook) return id;
  if (m_RunningHookPhase == static_cast<int>(phase)) {
    m_HooksToAdd.push_back({phase, Hook{id, std::move(hook)}});
  } else {
    m_Hooks[static_cast<std::size_t>(phase)].push_back(Hook{id, std::move(hook)});
  }
  return id;
}

bool Engine::RemovePhaseHook(HookId id) {
  for (std::size_t phase = 0; phase < m_Hooks.size(); ++phase) {
    auto& hooks = m_Hooks[phase];
    for (std::size_t i = 0; i < hooks.size(); ++i) {
      if (hooks[i].id != id || hooks[i].removed) continue;
      if (m_RunningHookPhase == static_cast<int>(phase)) {
        hooks[i].removed = true;
        m_HooksDirty = true;
      } else {
        hooks.erase(hooks.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return true;
    }
  }
  auto pending = std::find_if(m_HooksToAdd.begin(), m_HooksToAdd.end(),
                              [id](const auto& entry) { return entry.second.id == id; });
  if (pending == m_HooksToAdd.end()) return false;
  m_HooksToAdd.erase(pending);
  return true;
}

void Engine::RunHooks(EnginePhase phase) {
  auto& hooks = m_Hooks[static_cast<std::size_t>(phase)];
  if (hooks.empty()) return;
  const int previous = m_RunningHookPhase;
  m_RunningHookPhase = static_cast<int>(phase);
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    if (hooks[i].removed) continue;
    try {
      hooks[i].function();
    } catch (const std::exception& error) {
      Log::Errorf("Engine: a phase hook threw: %s", error.what());
    }
  }
  m_RunningHookPhase = previous;
  if (m_HooksDirty) {
    m_HooksDirty = false;
    std::erase_if(hooks, [](const Hook& hook) { return hook.removed; });
  }
  if (!m_HooksToAdd.empty()) {
    for (auto& [addPhase, hook] : m_HooksToAdd) {
      m_Hooks[static_cast<std::size_t>(addPhase)].push_back(std::move(hook));
    }
    m_HooksToAdd.clear();
  }
}

void Engine::RunStarts() {
  if (m_PendingStarts.empty()) return;
  // Components that become active during these Starts are queued for the next tick.
  m_StartBatch.swap(m_PendingStarts);
  std::sort(m_StartBatch.begin(), m_StartBatch.end(),
            [](const StartEntry& a, const StartEntry& b) { return a.serial < b.serial; });
  for (const StartEntry& entry : m_StartBatch) {
    Component* component = entry.component.Get();
    if (component == nullptr) continue;
    component->m_StartQueued = false;
    if (component->m_Started || !component->m_Live || component->m_DestroyRequested ||
        IsPendingDestroy(*component->m_GameObject)) {
      continue;  // re-queued by its next OnEnable if it is still to start
    }
    component->m_Started = true;
    CallGuarded(*component, &Component::Start, "Start");
  }
  m_StartBatch.clear();
}

void Engine::RunPhysics() {
  m_PhysicsAccumulator += Time::deltaTime();
  const double step = kPhysicsStep;
  int steps = 0;
  while (m_PhysicsAccumulator + kPhysicsTolerance >= step) {
    if (steps == kMaxPhysicsStepsPerTick) {
      m_PhysicsAccumulator = std::fmod(m_PhysicsAccumulator, step);
      break;
    }
    m_PhysicsAccumulator -= step;
    ++steps;
    Time::SetInFixedStep(true);
    RunComponentStep(detail::ComponentStep::FixedUpdate);
    RunHooks(EnginePhase::Physics);
    Time::SetInFixedStep(false);
  }
  if (m_PhysicsAccumulator < 0.0) m_PhysicsAccumulator = 0.0;
}

void Engine::RunComponentStep(detail::ComponentStep step) {
  struct StepHook {
    void (Component::*function)();
    const char* name;
  };
  static constexpr std::array<StepHook, detail::kComponentStepCount> kHooks{{
      {&Component::FixedUpdate, "FixedUpdate"},
      {&Component::Update, "Update"},
      {&Component::LateUpdate, "LateUpdate"},
  }};
  const auto index = static_cast<std::size_t>(step);
  const StepHook& hook = kHooks[index];
  const std::uint8_t bit = Component::StepBit(step);
  std::vector<Component*>& list = m_StepLists[index];
  // Components added during the step sit past `count` and have not started: they wait.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = list[i];
    if (component == nullptr || !component->m_Started || !component->m_Live ||
        component->m_DestroyRequested) {
      continue;
    }
    // Only an object whose destroy is pending skips; in steady state nothing is pending.
    if (!m_DestroyRequests.empty() && IsPendingDestroy(*component->m_GameObject)) continue;
    CallGuarded(*component, hook.function, hook.name);
    // The slot still holding it means it is still alive to ask.
    if (list[i] == component && (component->m_InheritedSteps & bit) != 0) {
      list[i] = nullptr;
      component->m_StepSlots[index] = -1;
      m_StepListsDirty = true;
    }
  }
}

void Engine::LeaveStepLists(Component& component) {
  for (std::size_t step = 0; step < m_StepLists.size(); ++step) {
    int& slot = component.m_StepSlots[step];
    if (slot < 0) continue;
    m_StepLists[step][static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    m_StepListsDirty = true;
  }
}

void Engine::CompactStepLists() {
  if (!m_StepListsDirty) return;
  m_StepListsDirty = false;
  for (std::size_t step = 0; step < m_StepLists.size(); ++step) {
    std::vector<Component*>& list = m_StepLists[step];
    std::size_t kept = 0;
    for (Component* component : list) {
      if (component == nullptr) continue;
      component->m_StepSlots[step] = static_cast<int>(kept);
      list[kept++] = component;
    }
    list.resize(kept);
  }
}

bool Engine::IsPendingDestroy(const GameObject& object) const {
  for (const Transform* t = &object.m_Transform; t != nullptr; t = t->m_Parent) {
    if (t->m_GameObject->m_DestroyRequested) return true;
  }
  return false;
}

void Engine::RunTeardown() {
  for (int pass = 0; pass < 64; ++pass) {
    // Destroys requested by OnDisable/OnDestroy hooks run in this same teardown.
    for (std::size_t i = 0; i < m_DestroyRequests.size(); ++i) {
      const DestroyRequest request = m_DestroyRequests[i];
      if (Component* component = request.component.Get()) {
        DestroyComponentNow(*component);
      } else if (GameObject* object = request.object.Get()) {
        DestroyObjectNow(*object);
      }
    }
    m_DestroyRequests.clear();
    m_SceneManager->RunUnloads();
    if (m_DestroyRequests.empty()) break;
  }
  CompactStepLists();
}

void Engine::Shutdown() {
  if (!m_Playing) return;
  if (m_InTick) {
    m_ShutdownRequested = true;
    return;
  }
  m_ShuttingDown = true;
  m_SceneManager->DestroyAll();
  m_DestroyRequests.clear();
  m_Routines.Clear();
  m_Invoker.Clear();
  m_AsyncOperations.Clear();
  for (auto& hooks : m_Hooks) hooks.clear();
  m_HooksToAdd.clear();
  m_PendingStarts.clear();
  for (auto& list : m_StepLists) list.clear();
  m_StepListsDirty = false;
  m_Playing = false;
  // A stopped engine takes no new operations.
  if (AsyncOperationQueue::Current() == &m_AsyncOperations) {
    AsyncOperationQueue::SetCurrent(nullptr);
  }
  m_ShuttingDown = false;
}

GameObject* Engine::CreateObject(std::string_view name, Transform* parent, Scene* scene) {
  if (!m_Playing) {
    Log::Error("GameObject: the engine has shut down; nothing is created");
    return nullptr;
  }
  if (parent != nullptr) scene = parent->m_GameObject->m_Scene;
  if (scene == nullptr) scene = &m_SceneManager->CreationScene();
  std::unique_ptr<GameObject> owned(new GameObject(name, scene));
  GameObject* object = owned.get();
  m_Registry.Register(object);
  m_Registry.Register(&object->m_Transform);
  object->m_OwnerIndex = static_cast<int>(m_Objects.size());
  m_Objects.push_back(std::move(owned));
  bool parentActive;
  if (parent != nullptr) {
    object->m_Transform.m_Parent = parent;
    parent->m_Children.push_back(&object->m_Transform);
    object->m_Transform.MarkDirty();
    parentActive = parent->m_GameObject->m_ActiveInHierarchy;
  } else {
    scene->m_Roots.push_back(object);
    parentActive = scene->m_Activated;
  }
  object->m_ActiveInHierarchy = parentActive;  // no components yet: no hooks to run
  return object;
}

void Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> owned) {
  Component* component = owned.get();
  component->m_GameObject = &object;
  component->m_CreationSerial = m_NextCreationSerial++;
  for (std::size_t step = 0; step < m_StepLists.size(); ++step) {
    component->m_StepSlots[step] = static_cast<int>(m_StepLists[step].size());
    m_StepLists[step].push_back(component);
  }
  ++m_ComponentCount;
  m_Registry.Register(component);
  object.m_Components.push_back(std::move(owned));
  ReconcileComponent(*component);
}

void Engine::RequestDestroy(GameObject& object) {
  if (object.m_DestroyRequested || object.m_Dying) return;
  object.m_DestroyRequested = true;
  m_DestroyRequests.push_back({object.handle(), {}});
}

void Engine::RequestDestroy(Component& component) {
  if (component.m_DestroyRequested) return;
  component.m_DestroyRequested = true;
  m_DestroyRequests.push_back({{}, component.handle()});
}

void Engine::RefreshActivation(GameObject& object) {
  const Transform* parent = object.m_Transform.m_Parent;
  const bool parentActive = parent != nullptr
                                ? parent->m_GameObject->m_ActiveInHierarchy
                                : object.m_Scene != nullptr && object.m_Scene->m_Activated;
  const bool before = object.m_ActiveInHierarchy;
  UpdateActiveFlags(object, parentActive);
  if (before != object.m_ActiveInHierarchy) ReconcileHooks(object);
}

void Engine::UpdateActiveFlags(GameObject& object, bool parentActive) {
  const bool active = parentActive && object.m_ActiveSelf && !object.m_Dying;
  if (active == object.m_ActiveInHierarchy) return;  // the subtree below is unchanged too
  object.m_ActiveInHierarchy = active;
  if (!active) {
    // Deactivation ends routines and delayed calls for good; reactivation does not restore them.
    for (const auto& component : object.m_Components) {
      m_Invoker.CancelAll(component.get());
      m_Routines.StopAll(component.get());
    }
  }
  for (std::size_t i = 0; i < object.m_Transform.m_Children.size(); ++i) {
    UpdateActiveFlags(*object.m_Transform.m_Children[i]->m_GameObject, active);
  }
}

void Engine::ReconcileHooks(GameObject& object) {
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
    ReconcileComponent(*object.m_Components[i]);
  }
  for (std::size_t i = 0; i < object.m_Transform.m_Children.size(); ++i) {
    ReconcileHooks(*object.m_Transform.m_Children[i]->m_GameObject);
  }
}

void Engine::ReconcileComponent(Component& component) {
  const GameObject& object = *component.m_GameObject;
  bool wanted = component.m_Enabled && object.m_ActiveInHierarchy;
  if (wanted && !component.m_Awoken) {
    component.m_Awoken = true;
    CallGuarded(component, &Component::Awake, "Awake");
    wanted = component.m_Enabled && object.m_ActiveInHierarchy;
  }
  if (wanted && !component.m_Live) {
    component.m_Live = true;
    if (!component.m_Started && !component.m_StartQueued) {
      component.m_StartQueued = true;
      m_PendingStarts.push_back({component.m_CreationSerial, component.handle()});
    }
    CallGuarded(component, &Component::OnEnable, "OnEnable");
  } else if (!wanted && component.m_Live) {
    component.m_Live = false;
    CallGuarded(component, &Component::OnDisable, "OnDisable");
  }
}

void Engine::MarkDying(GameObject& object) {
  object.m_Dying = true;
  for (Transform* child : object.m_Transform.m_Children) MarkDying(*child->m_GameObject);
}

void Engine::CallOnDestroy(GameObject& object) {
  for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
    Component& component = *object.m_Components[i];
    m_Invoker.CancelAll(&component);
    m_Routines.StopAll(&component);
    if (component.m_Awoken) {
      component.m_Awoken = false;  // OnDestroy runs once
      CallGuarded(component, &Component::OnDestroy, "OnDestroy");
    }
  }
  for (std::size_t i = 0; i < object.m_Transform.m_Children.size(); ++i) {
    CallOnDestroy(*object.m_Transform.m_Children[i]->m_GameObject);
  }
}

void Engine::DestroyObjectNow(GameObject& object) {
  if (object.m_Dying) return;
  // Parent first, then children: every OnDisable of the subtree, then every OnDestroy.
  MarkDying(object);
  const bool before = object.m_ActiveInHierarchy;
  UpdateActiveFlags(object, false);
  if (before) ReconcileHooks(object);
  CallOnDestroy(object);

  Transform& transform = object.m_Transform;
  if (transform.m_Parent != nullptr) {
    auto& siblings = transform.m_Parent->m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
    transform.m_Parent = nullptr;
  } else if (object.m_Scene != nullptr) {
    auto& roots = object.m_Scene->m_Roots;
    auto it = std::find(roots.begin(), roots.end(), &object);
    if (it != roots.end()) roots.erase(it);
  }
  ReleaseObject(object);
}

void Engine::DestroyComponentNow(Component& component) {
  m_Invoker.CancelAll(&component);
  m_Routines.StopAll(&component);
  if (component.m_Live) {
    component.m_Live = false;
    CallGuarded(component, &Component::OnDisable, "OnDisable");
  }
  if (component.m_Awoken) {
    component.m_Awoken = false;
    CallGuarded(component, &Component::OnDestroy, "OnDestroy");
  }
  // Hooks above may have scheduled work again; it goes with the component.
  m_Invoker.CancelAll(&component);
  m_Routines.StopAll(&component);
  m_Registry.Unregister(&component);
  LeaveStepLists(component);
  --m_ComponentCount;
  auto& owned = component.m_GameObject->m_Components;
  auto it = std::find_if(owned.begin(), owned.end(),
                         [&](const auto& entry) { return entry.get() == &component; });
  if (it != owned.end()) owned.erase(it);  // deletes the component
}

void Engine::ReleaseObject(GameObject& object) {
  // Children first; each removes nothing from our list, which goes with us.
  for (Transform* child : object.m_Transform.m_Children) {
    child->m_Parent = nullptr;
    ReleaseObject(*child->m_GameObject);
  }
  object.m_Transform.m_Children.clear();
  for (const auto& owned : object.m_Components) {
    Component* component = owned.get();
    m_Invoker.CancelAll(component);
    m_Routines.StopAll(component);
    m_Registry.Unregister(component);
    LeaveStepLists(*component);
    --m_ComponentCount;
  }
  m_Registry.Unregister(&object.m_Transform);
  m_Registry.Unregister(&object);
  const std::size_t index = static_cast<std::size_t>(object.m_OwnerIndex);
  if (index + 1 != m_Objects.size()) {
    std::swap(m_Objects[index], m_Objects.back());
    m_Objects[index]->m_OwnerIndex = static_cast<int>(index);
  }
  m_Objects.pop_back();  // deletes the object and its components
}

void Engine::MoveToScene(GameObject& object, Scene* scene) {
  object.m_Scene = scene;
  for (Transform* child : object.m_Transform.m_Children) MoveToScene(*child->m_GameObject, scene);
}

}  // namespace engine
