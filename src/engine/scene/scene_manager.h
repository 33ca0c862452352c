#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/async_operation.h"
#include "engine/scene/scene.h"

namespace engine {

class Engine;
class SceneRuntime;

/// The boot scene (never unloaded) plus scenes loaded additively by name. A scene is built by
/// the builder registered under its name; loading is asynchronous and deterministic: a load
/// requested in tick N is loaded (progress 0.9) at the asynchronous phase of tick N+1 and, if
/// activation is allowed, activated there too: the builder runs, then every new object's Awake
/// and OnEnable, all before any of their Starts (first-frame phase of the same tick). Unloading
/// destroys the scene's objects at the teardown phase and completes at the next asynchronous
/// phase. Reach it through Engine::Current()->sceneManager().
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static constexpr std::string_view kBootSceneName = "Boot";
  static constexpr float kLoadedProgress = 0.9f;  // a loaded scene waiting for activation

  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  /// Registers (or replaces) the builder for scene `name`.
  void RegisterSceneBuilder(std::string name, Builder builder);
  bool HasSceneBuilder(std::string_view name) const;

  /// Starts loading scene `name` additively. Its `allowSceneActivation` starts true; set it
  /// false before the next tick to hold the loaded scene at progress 0.9. An unknown name, a
  /// scene already loaded or loading, or the boot scene's name is logged as an error and
  /// answered with an operation that is done and failed.
  AsyncOperation LoadSceneAsync(std::string_view name);
  /// Lets a scene loaded without activation activate at the next asynchronous phase; returns
  /// its load operation (done once activated), or a failed one if no such load is pending.
  AsyncOperation ActivateSceneAsync(std::string_view name);
  /// Starts unloading scene `name` (a pending load is abandoned and reports failure). The boot
  /// scene and unknown names are refused with an error and a failed operation.
  AsyncOperation UnloadSceneAsync(std::string_view name);

  /// The scene new root objects go to.
  Scene& GetActiveScene() const { return *m_Active; }
  /// Refused (false, logged) for a scene that is not loaded.
  bool SetActiveScene(Scene& scene);
  /// The scene with this name (loaded, or still loading), or nullptr.
  Scene* GetSceneByName(std::string_view name) const;
  Scene& bootScene() const { return *m_Scenes.front(); }
  /// Number of loaded scenes, the boot scene included.
  int sceneCount() const;
  /// Loaded scene `index` in load order (0 is the boot scene), or nullptr.
  Scene* GetSceneAt(int index) const;
  bool IsLoaded(std::string_view name) const;

 private:
  friend class Engine;

  struct PendingLoad {
    Scene* scene;
    AsyncOperation operation;
  };

  explicit SceneManager(SceneRuntime& runtime);

  /// Where GameObject::Create puts a new root.
  Scene& CreationScene() const;
  bool StepLoad(Scene& scene, AsyncOperation& operation);
  void Activate(Scene& scene);
  /// Teardown phase: destroys the objects of scenes being unloaded and drops them.
  void RunUnloads();
  /// Engine shutdown: destroys every scene's objects, the boot scene last.
  void DestroyAll();
  void RemoveScene(Scene& scene);

  SceneRuntime& m_Runtime;
  std::vector<std::unique_ptr<Scene>> m_Scenes;  // load order; the boot scene first
  std::vector<std::pair<std::string, Builder>> m_Builders;
  std::vector<PendingLoad> m_PendingLoads;
  std::vector<std::pair<Scene*, AsyncOperation>> m_PendingUnloads;
  Scene* m_Active = nullptr;
  Scene* m_Building = nullptr;  // the scene whose builder is running
};

}  // namespace engine
