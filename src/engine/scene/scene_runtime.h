#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/base/routine.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class SceneManager;
class Transform;

/// What scene objects ask of the host that runs them: their lifecycle (creation, component
/// attachment, activation, destruction), the scene manager, and the delayed calls and routines
/// kept per component. The engine implements it and installs itself for its lifetime, so the
/// scene layer never depends on the frame loop. Scene objects call through it when they are
/// made, attached, (de)activated, reparented or destroyed and when they schedule work; nothing
/// here runs per frame.
class SceneRuntime {
 public:
  /// The installed runtime (the engine), or nullptr while none exists.
  static SceneRuntime* Current() { return s_Current; }

  virtual SceneManager& sceneManager() = 0;

 protected:
  SceneRuntime() = default;
  // Never owned or deleted through this interface.
  virtual ~SceneRuntime() = default;
  SceneRuntime(const SceneRuntime&) = delete;
  SceneRuntime& operator=(const SceneRuntime&) = delete;

  using Callback = std::function<void()>;

  static void SetCurrent(SceneRuntime* runtime) { s_Current = runtime; }

 private:
  // Only scene objects drive the lifecycle; game code goes through their public API.
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class Transform;

  /// A new object under `parent` (in its scene), else a root of `scene`, else of the scene
  /// being created into; nullptr once the runtime has shut down.
  virtual GameObject* CreateObject(std::string_view name, Transform* parent, Scene* scene) = 0;
  virtual void AttachComponent(GameObject& object, std::unique_ptr<Component> component) = 0;
  virtual void RequestDestroy(GameObject& object) = 0;
  virtual void RequestDestroy(Component& component) = 0;
  /// Recomputes activeInHierarchy below (and including) `object` and runs the hooks of every
  /// component whose effective state changed.
  virtual void RefreshActivation(GameObject& object) = 0;
  /// Runs the hooks that bring one component in line with its enabled flag and its object.
  virtual void ReconcileComponent(Component& component) = 0;
  /// Destroys `object` and its children at once (scene unloads and shutdown).
  virtual void DestroyObjectNow(GameObject& object) = 0;
  /// Marks `object` and its subtree as belonging to `scene`.
  virtual void MoveToScene(GameObject& object, Scene* scene) = 0;

  virtual void ScheduleInvoke(const Component* owner, std::string_view name, float seconds,
                              Callback callback) = 0;
  virtual void CancelInvoke(const Component* owner, std::string_view name) = 0;
  virtual void CancelAllInvokes(const Component* owner) = 0;
  virtual bool IsInvoking(const Component* owner, std::string_view name) const = 0;
  virtual bool IsInvoking(const Component* owner) const = 0;

  virtual RoutineHandle StartRoutine(const Component* owner, std::string_view name,
                                     Routine routine) = 0;
  virtual void StopRoutine(RoutineHandle handle) = 0;
  virtual void StopRoutines(const Component* owner, std::string_view name) = 0;
  virtual void StopAllRoutines(const Component* owner) = 0;
  virtual bool IsRoutineRunning(RoutineHandle handle) const = 0;

  static inline SceneRuntime* s_Current = nullptr;
};

}  // namespace engine
