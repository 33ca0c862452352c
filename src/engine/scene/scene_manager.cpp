/*
 * Takes named scenes from request to removal beside a permanent boot scene. A load adds an
 * unactivated Scene at once; its operation's callback, StepLoad, later runs the registered builder
 * through Activate, which then has the runtime wake the roots. An unload only marks and queues the
 * scene, and RunUnloads later destroys its objects and frees it. m_Scenes owns the scenes, so the
 * raw pointers in the pending lists, m_Active and m_Building depend on its entries.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_runtime.h"

namespace engine {

SceneManager::SceneManager(SceneRuntime& runtime) : m_Runtime(runtime) {
  m_Scenes.push_back(std::unique_ptr<Scene>(new Scene(kBootSceneName, true)));
  m_Scenes.front()->m_Activated = true;
  m_Active = m_Scenes.front().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterSceneBuilder(std::string name, Builder builder) {
  for (auto& [existing, current] : m_Builders) {
    if (existing == name) {
      current = std::move(builder);
      return;
    }
  }
  m_Builders.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::HasSceneBuilder(std::string_view name) const {
  return std::any_of(m_Builders.begin(), m_Builders.end(),
                     [&](const auto& entry) { return entry.first == name; });
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) {
  if (name == kBootSceneName) {
    Log::Error("SceneManager: the boot scene is always loaded");
    return AsyncOperation::Failed();
  }
  if (!HasSceneBuilder(name)) {
    Log::Errorf("SceneManager: no scene named \"%.*s\"", static_cast<int>(name.size()),
                name.data());
    return AsyncOperation::Failed();
  }
  // A scene on its way out is not found here, so its name can be loaded again before RunUnloads
  // has removed the old one.
  if (GetSceneByName(name) != nullptr) {
    Log::Errorf("SceneManager: scene \"%.*s\" is already loaded or loading",
                static_cast<int>(name.size()), name.data());
    return AsyncOperation::Failed();
  }
  m_Scenes.push_back(std::unique_ptr<Scene>(new Scene(name, false)));
  Scene* scene = m_Scenes.back().get();
  // The callback keeps a raw Scene pointer, which stays put when m_Scenes grows because the vector
  // holds unique_ptrs.
  AsyncOperation operation = AsyncOperation::Create(
      [this, scene](AsyncOperation& self) { return StepLoad(*scene, self); });
  m_PendingLoads.push_back({scene, operation});
  return operation;
}

AsyncOperation SceneManager::ActivateSceneAsync(std::string_view name) {
  for (PendingLoad& load : m_PendingLoads) {
    if (load.scene->name() == name) {
      load.operation.SetAllowSceneActivation(true);
      return load.operation;
    }
  }
  Log::Errorf("SceneManager: no load of \"%.*s\" is waiting for activation",
              static_cast<int>(name.size()), name.data());
  return AsyncOperation::Failed();
}

bool SceneManager::StepLoad(Scene& scene, AsyncOperation& operation) {
  operation.SetProgress(kLoadedProgress);
  if (!operation.allowSceneActivation()) return false;
  // Taken off the list before the builder runs, so an unload requested from a hook does not treat
  // this load as abandoned and complete it as failed.
  std::erase_if(m_PendingLoads, [&](const PendingLoad& load) { return load.scene == &scene; });
  Activate(scene);
  return true;
}

void SceneManager::Activate(Scene& scene) {
  // A copy, because the builder may itself register builders and so move or replace the stored
  // function while it runs.
  Builder builder;
  for (const auto& [name, registered] : m_Builders) {
    if (name == scene.name()) builder = registered;
  }
  // While the builder runs the scene is not activated, so its objects stay inactive in the
  // hierarchy and no hook runs until everything is built.
  Scene* previous = m_Building;
  m_Building = &scene;
  if (builder) {
    try {
      builder(scene);
    } catch (const std::exception& error) {
      Log::Errorf("SceneManager: building scene \"%s\" threw (%s); it activates as built",
                  scene.name().c_str(), error.what());
    }
  }
  // Restoring the earlier value instead of null keeps an outer builder's target when activations
  // nest.
  m_Building = previous;
  scene.m_Activated = true;
  // Indexed, with the size read again each time, since activation hooks may add roots and
  // reallocate the vector.
  for (std::size_t i = 0; i < scene.m_Roots.size(); ++i) {
    m_Runtime.RefreshActivation(*scene.m_Roots[i]);
  }
}

AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
  if (name == kBootSceneName) {
    Log::Error("SceneManager: the boot scene is never unloaded");
    return AsyncOperation::Failed();
  }
  Scene* scene = GetSceneByName(name);
  if (scene == nullptr) {
    for (auto& [unloading, operation] : m_PendingUnloads) {
      if (unloading->name() == name) return operation;  // already on its way out
    }
    Log::Errorf("SceneManager: cannot unload \"%.*s\": no such scene is loaded",
                static_cast<int>(name.size()), name.data());
    return AsyncOperation::Failed();
  }
  for (auto it = m_PendingLoads.begin(); it != m_PendingLoads.end(); ++it) {
    if (it->scene == scene) {
      it->operation.Complete(false);  // the abandoned load reports failure
      m_PendingLoads.erase(it);
      break;
    }
  }
  // Set before the search below, so isLoaded() already rules this scene out as the next active
  // one.
  scene->m_Unloading = true;
  if (m_Active == scene) {
    m_Active = &bootScene();
    // The latest loaded scene takes over: with Boot, A and B loaded, unloading an active B makes A
    // active.
    for (auto it = m_Scenes.rbegin(); it != m_Scenes.rend(); ++it) {
      if ((*it)->isLoaded()) {
        m_Active = it->get();
        break;
      }
    }
  }
  AsyncOperation operation = AsyncOperation::Create();
  m_PendingUnloads.emplace_back(scene, operation);
  return operation;
}

bool SceneManager::SetActiveScene(Scene& scene) {
  if (!scene.isLoaded()) {
    Log::Errorf("SceneManager: scene \"%s\" is not loaded and cannot be the active scene",
                scene.name().c_str());
    return false;
  }
  m_Active = &scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& scene : m_Scenes) {
    if (scene->name() == name && !scene->m_Unloading) return scene.get();
  }
  return nullptr;
}

int SceneManager::sceneCount() const {
  return static_cast<int>(std::count_if(m_Scenes.begin(), m_Scenes.end(),
                                        [](const auto& scene) { return scene->isLoaded(); }));
}

Scene* SceneManager::GetSceneAt(int index) const {
  for (const auto& scene : m_Scenes) {
    if (!scene->isLoaded()) continue;
    // Only loaded scenes use up the index: with Boot, A still loading and B loaded, index 1 gives
    // B.
    if (index-- == 0) return scene.get();
  }
  return nullptr;
}

bool SceneManager::IsLoaded(std::string_view name) const {
  const Scene* scene = GetSceneByName(name);
  return scene != nullptr && scene->isLoaded();
}

Scene& SceneManager::CreationScene() const {
  // A running builder's roots land in its own scene even while another scene is the active one.
  return m_Building != nullptr ? *m_Building : *m_Active;
}

void SceneManager::RunUnloads() {
  // Destroy hooks may queue further unloads and reallocate the list; indexing picks those up in
  // the same run.
  for (std::size_t i = 0; i < m_PendingUnloads.size(); ++i) {
    Scene* scene = m_PendingUnloads[i].first;
    // OnDestroy hooks may create objects under dying ones; keep going until the scene is empty.
    while (!scene->m_Roots.empty()) m_Runtime.DestroyObjectNow(*scene->m_Roots.front());
    m_PendingUnloads[i].second.Complete(true);
    RemoveScene(*scene);
  }
  m_PendingUnloads.clear();
}

void SceneManager::DestroyAll() {
  m_PendingLoads.clear();
  m_PendingUnloads.clear();
  // A hook fired in one scene may create objects in a scene already emptied, so passes repeat
  // until one destroys nothing, eight at most.
  for (int pass = 0; pass < 8; ++pass) {
    bool any = false;
    for (auto it = m_Scenes.rbegin(); it != m_Scenes.rend(); ++it) {
      Scene& scene = **it;
      while (!scene.m_Roots.empty()) {
        m_Runtime.DestroyObjectNow(*scene.m_Roots.front());
        any = true;
      }
    }
    if (!any) break;
  }
  m_Scenes.erase(m_Scenes.begin() + 1, m_Scenes.end());
  m_Active = m_Scenes.front().get();
  m_Building = nullptr;
}

void SceneManager::RemoveScene(Scene& scene) {
  // m_Active has to move off the scene before erase_if frees it.
  if (m_Active == &scene) m_Active = &bootScene();
  std::erase_if(m_Scenes, [&](const auto& owned) { return owned.get() == &scene; });
}

}  // namespace engine
