/*
 * Hands creation, destruction, activation and component attachment to the current SceneRuntime,
 * but answers name searches and the destroy query itself by walking transforms. Moving a root to
 * the boot scene combines both: the scenes' root lists are edited here, then the runtime updates
 * the moved tree.
 */
#include "engine/scene/game_object.h"

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_runtime.h"

namespace engine {
namespace {

// Tests the object before its children, so a parent wins over a child of the same name. An
// inactive object ends the search of its branch, since nothing below it can be active in the
// hierarchy.
GameObject* FindActiveIn(GameObject& object, std::string_view name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.name() == name) return &object;
  Transform* transform = object.transform();
  for (int i = 0; i < transform->childCount(); ++i) {
    if (GameObject* found = FindActiveIn(*transform->GetChild(i)->gameObject(), name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

GameObject::GameObject(std::string_view name, Scene* scene)
    : m_Name(name), m_Transform(this), m_Scene(scene) {}

// Defined where Component is complete, as destroying m_Components requires. Members go in reverse
// order of declaration, so the components are destroyed while m_Transform still exists.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr) {
    Log::Error("GameObject: no engine is running; nothing is created");
    return nullptr;
  }
  return runtime->CreateObject(name, parent, nullptr);
}

void GameObject::Destroy(GameObject* object) {
  if (object == nullptr) return;
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->RequestDestroy(*object);
}

void GameObject::Destroy(Component* component) {
  if (component == nullptr) return;
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->RequestDestroy(*component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (object == nullptr || runtime == nullptr) return;
  GameObject* root = object->transform()->Root()->gameObject();
  if (root != object) {
    Log::Warningf("GameObject: \"%s\" is not a root; its root \"%s\" survives scene loads instead",
                  object->name().c_str(), root->name().c_str());
  }
  Scene& boot = runtime->sceneManager().bootScene();
  // A root that is already there is left alone, so a repeated call does not list it twice.
  if (root->m_Scene == &boot) return;
  if (Scene* from = root->m_Scene) {
    auto& roots = from->m_Roots;
    auto it = std::find(roots.begin(), roots.end(), root);
    if (it != roots.end()) roots.erase(it);
  }
  boot.m_Roots.push_back(root);
  runtime->MoveToScene(*root, &boot);
  // An object counts as active only if its scene is activated, so this is worked out again after
  // the move.
  runtime->RefreshActivation(*root);
}

GameObject* GameObject::Find(std::string_view name) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr) return nullptr;
  SceneManager& scenes = runtime->sceneManager();
  for (int s = 0; s < scenes.sceneCount(); ++s) {
    Scene* scene = scenes.GetSceneAt(s);
    for (std::size_t i = 0; i < scene->roots().size(); ++i) {
      if (GameObject* found = FindActiveIn(*scene->roots()[i], name)) return found;
    }
  }
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  if (SceneRuntime* runtime = SceneRuntime::Current()) runtime->RefreshActivation(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) {
    Log::Errorf("GameObject: layer %d of \"%s\" is outside 0..31", layer, m_Name.c_str());
    return;
  }
  if (m_Layer == layer) return;
  // A layer change is announced like a pose change: NotePoseChange before the write, the watchers
  // after it, so a watcher that reads the layer gets the new one.
  Transform::NotePoseChange();
  m_Layer = layer;
  m_Transform.NotifyPoseWatchers();
}

bool GameObject::isDestroyRequested() const {
  // A request marks the object it was made for, not its children, so the walk goes up to the root:
  // for a grandchild of a marked object, the third step finds it.
  for (const Transform* t = &m_Transform; t != nullptr; t = t->parent()) {
    if (t->gameObject()->m_DestroyRequested || t->gameObject()->m_Dying) return true;
  }
  return false;
}

Component* GameObject::GetComponentAt(int index) const {
  if (index < 0 || index >= componentCount()) return nullptr;
  return m_Components[static_cast<std::size_t>(index)].get();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  SceneRuntime* runtime = SceneRuntime::Current();
  if (runtime == nullptr) {
    Log::Error("GameObject: no engine is running; the component is dropped");
    return;
  }
  runtime->AttachComponent(*this, std::move(component));
}

}  // namespace engine
