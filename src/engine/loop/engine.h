#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/async_operation.h"
#include "engine/loop/invoker.h"
#include "engine/loop/routine_scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_runtime.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class SceneManager;
class Transform;

/// The phases of one logic frame, in the order Engine::Tick runs them.
enum class EnginePhase : std::uint8_t {
  Input,         // platform events or replay, interface pointer dispatch
  Async,         // due asynchronous operations complete and call back
  FirstFrame,    // Start of components that became active since the last tick
  Physics,       // fixed 50 Hz sub-steps: FixedUpdate, then the hook, per sub-step
  Update,        // per-frame steps
  Navigation,    // agents move their objects
  DelayedCalls,  // named delayed calls that are due, then routines
  Animators,
  Tweens,
  LateUpdate,
  Teardown,  // deferred destroys, then scene unloads
  Present,   // render and mix (hooks only; none installed headless)
};
inline constexpr int kEnginePhaseCount = static_cast<int>(EnginePhase::Present) + 1;

/// The host of the scene objects and the frame loop. One engine exists at a time
/// (Engine::Current()); constructing one starts a fresh Time and an empty boot scene, which
/// becomes the active scene. Tick() runs one logic frame of the fixed step scaled by the time
/// scale. Subsystems built on top (input, physics, navigation, animators, tweens, render) join
/// the frame with AddPhaseHook. Destroying the engine shuts it down. It is the SceneRuntime the
/// scene objects call for their lifecycle while it exists.
class Engine final : public SceneRuntime {
 public:
  static constexpr float kDefaultFixedStep = 1.f / 60.f;  // seconds per tick
  static constexpr float kPhysicsStep = 1.f / 50.f;       // seconds per physics sub-step
  static constexpr int kMaxPhysicsStepsPerTick = 8;       // excess time is dropped
  using HookId = int;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine, or nullptr.
  static Engine* Current() { return s_Current; }

  /// Runs one frame: the phases of EnginePhase in order. Ignored after Shutdown or when called
  /// from inside a tick.
  void Tick();
  /// Unscaled seconds per tick; refused (logged) unless positive and finite.
  void SetFixedStep(float seconds);
  float fixedStep() const { return m_FixedStep; }

  /// The root of every random stream of this run (`--seed`); streams derive from it by name
  /// (`Random::Derive(RunSeed(), "Hitscan")`), so one seed repeats a whole run.
  void SetRunSeed(std::uint64_t seed) { m_RunSeed = seed; }
  /// The running engine's seed, or kDefaultRunSeed when none runs.
  static std::uint64_t RunSeed() {
    return s_Current != nullptr ? s_Current->m_RunSeed : kDefaultRunSeed;
  }
  static constexpr std::uint64_t kDefaultRunSeed = 1;

  /// Adds `hook` to run once per tick in `phase` (per sub-step in Physics), after the engine's
  /// own work of that phase, in the order added. A hook added while its phase runs starts with
  /// the next run. Returns an id for RemovePhaseHook.
  HookId AddPhaseHook(EnginePhase phase, std::function<void()> hook);
  /// False when no hook has this id. Safe from inside a hook.
  bool RemovePhaseHook(HookId id);

  /// True from construction until Shutdown.
  bool IsPlaying() const { return m_Playing; }
  /// Destroys every scene, the boot scene last, running OnDisable/OnDestroy; stops routines and
  /// delayed calls and drops pending operations. Called by the destructor if not called before.
  void Shutdown();

  SceneManager& sceneManager() override { return *m_SceneManager; }
  Invoker& invoker() { return m_Invoker; }
  RoutineScheduler& routines() { return m_Routines; }
  AsyncOperationQueue& asyncOperations() { return m_AsyncOperations; }
  detail::ObjectRegistry& registry() { return m_Registry; }

  /// The phase running now, or -1 between ticks.
  int currentPhase() const { return m_CurrentPhase; }
  /// Live objects and components (for tests and the developer overlay).
  int objectCount() const { return static_cast<int>(m_Objects.size()); }
  int componentCount() const { return m_ComponentCount; }

 private:
  struct Hook {
    HookId id;
    std::function<void()> function;
    bool removed = false;
  };

  void RunHooks(EnginePhase phase);
  void RunStarts();
  void RunPhysics();
  void RunComponentStep(detail::ComponentStep step);
  void LeaveStepLists(Component& component);
  void CompactStepLists();
  void RunTeardown();

  // Object lifecycle, driven from GameObject, Component and Transform.
  GameObject* CreateObject(std::string_view name, Transform* parent, Scene* scene) override;
  void AttachComponent(GameObject& object, std::unique_ptr<Component> component) override;
  void RequestDestroy(GameObject& object) override;
  void RequestDestroy(Component& component) override;
  void RefreshActivation(GameObject& object) override;
  void UpdateActiveFlags(GameObject& object, bool parentActive);
  void ReconcileHooks(GameObject& object);
  void ReconcileComponent(Component& component) override;
  bool IsPendingDestroy(const GameObject& object) const;
  void MarkDying(GameObject& object);
  void CallOnDestroy(GameObject& object);
  void DestroyObjectNow(GameObject& object) override;
  void DestroyComponentNow(Component& component);
  void ReleaseObject(GameObject& object);
  void MoveToScene(GameObject& object, Scene* scene) override;

  // Delayed calls and routines by owner, asked for by Component.
  void ScheduleInvoke(const Component* owner, std::string_view name, float seconds,
                      Callback callback) override {
    m_Invoker.Schedule(owner, name, seconds, std::move(callback));
  }
  void CancelInvoke(const Component* owner, std::string_view name) override {
    m_Invoker.Cancel(owner, name);
  }
  void CancelAllInvokes(const Component* owner) override { m_Invoker.CancelAll(owner); }
  bool IsInvoking(const Component* owner, std::string_view name) const override {
    return m_Invoker.IsInvoking(owner, name);
  }
  bool IsInvoking(const Component* owner) const override { return m_Invoker.IsInvoking(owner); }
  RoutineHandle StartRoutine(const Component* owner, std::string_view name,
                             Routine routine) override {
    return m_Routines.Start(owner, name, std::move(routine));
  }
  void StopRoutine(RoutineHandle handle) override { m_Routines.Stop(handle); }
  void StopRoutines(const Component* owner, std::string_view name) override {
    m_Routines.Stop(owner, name);
  }
  void StopAllRoutines(const Component* owner) override { m_Routines.StopAll(owner); }
  bool IsRoutineRunning(RoutineHandle handle) const override {
    return m_Routines.IsRunning(handle);
  }

  static inline Engine* s_Current = nullptr;

  detail::ObjectRegistry m_Registry;
  std::unique_ptr<SceneManager> m_SceneManager;
  Invoker m_Invoker;
  RoutineScheduler m_Routines;
  AsyncOperationQueue m_AsyncOperations;

  std::vector<std::unique_ptr<GameObject>> m_Objects;  // unordered ownership table
  // Per step, in creation order, the components that override it (or have not yet been seen
  // not to); null where one left, until the teardown closes the gaps.
  std::array<std::vector<Component*>, detail::kComponentStepCount> m_StepLists;
  int m_ComponentCount = 0;
  struct StartEntry {
    std::uint64_t serial;
    Handle<Component> component;
  };
  struct DestroyRequest {
    Handle<GameObject> object;
    Handle<Component> component;
  };
  std::vector<StartEntry> m_PendingStarts;
  std::vector<StartEntry> m_StartBatch;
  std::vector<DestroyRequest> m_DestroyRequests;  // request order

  std::array<std::vector<Hook>, kEnginePhaseCount> m_Hooks;
  std::vector<std::pair<EnginePhase, Hook>> m_HooksToAdd;
  HookId m_NextHookId = 1;

  float m_FixedStep = kDefaultFixedStep;
  std::uint64_t m_RunSeed = kDefaultRunSeed;
  double m_PhysicsAccumulator = 0.0;  // scaled seconds not yet simulated
  std::uint64_t m_NextCreationSerial = 1;
  int m_CurrentPhase = -1;
  int m_RunningHookPhase = -1;
  bool m_StepListsDirty = false;
  bool m_HooksDirty = false;
  bool m_Playing = true;
  bool m_InTick = false;
  bool m_ShuttingDown = false;
  bool m_ShutdownRequested = false;
};

}  // namespace engine
