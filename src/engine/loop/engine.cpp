/*
 * Drives the frame: Tick walks the phases in a fixed order, keeps the running one in
 * m_CurrentPhase and, where a phase has engine work of its own, does that before the phase's
 * hooks. Components reach Start through m_PendingStarts and their per-frame steps through
 * m_StepLists, while destroy requests collect in m_DestroyRequests until RunTeardown. Hook and
 * step lists are not shrunk while they are walked: entries are flagged or nulled and swept out
 * afterwards. A Shutdown asked for inside a tick waits until that tick ends.
 */
#include "engine/loop/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/display_rate.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/guarded_hook.h"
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
  DisplayRate::Reset();
  Time::SetFixedDeltaTime(kPhysicsStep);
  m_Objects.reserve(kReserveObjects);
  for (auto& list : m_StepLists) list.reserve(kReserveObjects);
  m_PendingStarts.reserve(kReserveQueues);
  m_StartBatch.reserve(kReserveQueues);
  m_DestroyRequests.reserve(kReserveQueues);
  for (auto& hooks : m_Hooks) hooks.reserve(8);
  // Built last, so the current pointers are set and the containers reserved before the scene
  // manager receives this engine.
  m_SceneManager.reset(new SceneManager(*this));
}

// Shutdown runs while the current pointers are still set, so OnDisable and OnDestroy hooks can
// reach the engine. Each pointer is cleared only if it still refers to this engine, because a
// second engine may have replaced it.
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
  // The negated comparison also refuses NaN, for which `seconds > 0.f` is false.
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
  // Runs after the async phase, so a component activated by a completion callback gets its Start
  // in the same tick, before its first Update.
  RunStarts();
  RunHooks(EnginePhase::FirstFrame);

  m_CurrentPhase = static_cast<int>(EnginePhase::Physics);
  // RunPhysics calls the Physics hooks itself, once per sub-step, so there is no RunHooks here.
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
  // m_InTick must already be false here, or Shutdown would only set the request again.
  if (m_ShutdownRequested) Shutdown();
}

Engine::HookId Engine::AddPhaseHook(EnginePhase phase, std::function<void()> hook) {
  const HookId id = m_NextHookId++;
  if (!hook) return id;
  // Appending to the list being run could reallocate it and move the std::function that is
  // executing, so the hook waits in m_HooksToAdd until RunHooks finishes.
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
        // Erasing now would shift the entries under RunHooks and could destroy the function that
        // is executing; the flag stops further calls and RunHooks erases the entry after its walk.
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
  // The flag is set only for the phase being run, so sweeping this one list is enough. In Physics,
  // hooks added below already run in the next sub-step of the same tick.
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
  // Start follows creation order, whatever order the components were enabled in.
  std::sort(m_StartBatch.begin(), m_StartBatch.end(),
            [](const StartEntry& a, const StartEntry& b) { return a.serial < b.serial; });
  for (const StartEntry& entry : m_StartBatch) {
    Component* component = entry.component.Get();
    if (component == nullptr) continue;
    // Cleared before the checks, so a component skipped here can be queued again by
    // ReconcileComponent.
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

// Turns tick time into whole sub-steps and carries the rest over. With ticks of 1/60 s and steps
// of 1/50 s, the first tick runs none (0.0167), the second runs one and leaves 0.0133, and the
// next four run one each, leaving 0.01, 0.0067, 0.0033 and about 0: five sub-steps in six ticks.
// The tolerance keeps rounding from delaying that last one.
void Engine::RunPhysics() {
  m_PhysicsAccumulator += Time::deltaTime();
  const double step = kPhysicsStep;
  int steps = 0;
  while (m_PhysicsAccumulator + kPhysicsTolerance >= step) {
    if (steps == kMaxPhysicsStepsPerTick) {
      // Drops the whole steps still owed but keeps the fraction. With 0.21 s accumulated, eight
      // steps leave 0.05, and fmod keeps 0.01.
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
  // The tolerance lets a step run slightly early, which can leave a tiny negative remainder.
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
  // Walks by index because a hook that attaches a component appends to this list and may
  // reallocate it.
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
    // Nulled rather than erased, so the other components' slots stay correct and a running
    // RunComponentStep keeps its place.
    m_StepLists[step][static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    m_StepListsDirty = true;
  }
}

// Closes the gaps in place and keeps the order: a list of first, null, third becomes first, third,
// and the third component's slot changes from 2 to 1. It must not run during a step walk, whose
// index would then point at the wrong entry.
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

// Checks the ancestors too, since destroying an object takes its whole subtree.
bool Engine::IsPendingDestroy(const GameObject& object) const {
  for (const Transform* t = &object.m_Transform; t != nullptr; t = t->m_Parent) {
    if (t->m_GameObject->m_DestroyRequested) return true;
  }
  return false;
}

void Engine::RunTeardown() {
  // Hooks that destroy more objects are followed for this many rounds in one teardown; a chain
  // longer than that (a hook re-creating and destroying forever) waits for the next tick.
  constexpr int kMaxTeardownPasses = 64;
  for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
    // Destroys requested by OnDisable/OnDestroy hooks run in this same teardown.
    for (std::size_t i = 0; i < m_DestroyRequests.size(); ++i) {
      // Copied, because hooks run by the destroy may append requests and reallocate the vector. A
      // target already gone, such as a child destroyed with its parent, resolves to null and is
      // skipped.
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
  // Clearing now would empty the lists that the tick is still walking.
  if (m_InTick) {
    m_ShutdownRequested = true;
    return;
  }
  m_ShuttingDown = true;
  // Goes first because its hooks may still request destroys, schedule calls or start routines; the
  // clears below drop whatever they leave behind.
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

}  // namespace engine
