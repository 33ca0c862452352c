// The engine's side of scene objects: creating, attaching, activating and destroying them, as
// the scene runtime the objects call into.
#include "engine/loop/engine.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/loop/guarded_hook.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace engine {

GameObject* Engine::CreateObject(std::string_view name, Transform* parent, Scene* scene) {
  if (!m_Playing) {
    Log::Error("GameObject: the engine has shut down; nothing is created");
    return nullptr;
  }
  // A parent's scene overrides the one passed in, so a child is in the same scene as its parent.
  if (parent != nullptr) scene = parent->m_GameObject->m_Scene;
  if (scene == nullptr) scene = &m_SceneManager->CreationScene();
  std::unique_ptr<GameObject> owned(new GameObject(name, scene));
  GameObject* object = owned.get();
  m_Registry.Register(object);
  m_Registry.Register(&object->m_Transform);
  // The object's position in m_Objects, which lets ReleaseObject remove it without a search.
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

// Takes ownership and may run Awake and OnEnable before returning, if the component is enabled and
// the object active. Everything above the final call must be in place by then: the hooks can look
// the component up on its object, and queuing Start needs its handle.
void Engine::AttachComponent(GameObject& object, std::unique_ptr<Component> owned) {
  Component* component = owned.get();
  component->m_GameObject = &object;
  component->m_CreationSerial = m_NextCreationSerial++;
  // Joins every step list, since which steps it overrides is not known yet; RunComponentStep takes
  // it out of a list after a call that shows the step is inherited.
  for (std::size_t step = 0; step < m_StepLists.size(); ++step) {
    component->m_StepSlots[step] = static_cast<int>(m_StepLists[step].size());
    m_StepLists[step].push_back(component);
  }
  ++m_ComponentCount;
  m_Registry.Register(component);
  object.m_Components.push_back(std::move(owned));
  ReconcileComponent(*component);
}

// Only flags and queues: the object stays in place until RunTeardown, but RunStarts and
// RunComponentStep skip its subtree from now on. The flag also keeps a repeated request from being
// queued twice.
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

// Works in two passes, flags for the whole subtree and then hooks, so the first OnEnable or
// OnDisable already sees the final active state of the objects below.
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
  // A dying object counts as inactive whatever its parent says, so a hook cannot reactivate it
  // during its destruction.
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

// Brings one component in line with its enabled flag and its object's active state. Each state
// flag is set before its hook is called, so a hook that disables or enables the component
// re-enters here with the current state instead of repeating itself.
void Engine::ReconcileComponent(Component& component) {
  const GameObject& object = *component.m_GameObject;
  bool wanted = component.m_Enabled && object.m_ActiveInHierarchy;
  if (wanted && !component.m_Awoken) {
    component.m_Awoken = true;
    CallGuarded(component, &Component::Awake, "Awake");
    // Awake may have disabled the component or deactivated its object, in which case OnEnable must
    // not follow.
    wanted = component.m_Enabled && object.m_ActiveInHierarchy;
  }
  if (wanted && !component.m_Live) {
    component.m_Live = true;
    // Enabling, disabling and enabling again before the next RunStarts leaves a single entry,
    // since m_StartQueued stays set until the batch reaches it.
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

// Marks the whole subtree before any hook runs, so destroy requests that hooks make for objects in
// it are ignored.
void Engine::MarkDying(GameObject& object) {
  object.m_Dying = true;
  for (Transform* child : object.m_Transform.m_Children) MarkDying(*child->m_GameObject);
}

void Engine::CallOnDestroy(GameObject& object) {
  for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
    Component& component = *object.m_Components[i];
    m_Invoker.CancelAll(&component);
    m_Routines.StopAll(&component);
    // A component that never ran Awake gets no OnDestroy.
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
  // Read before the flags change. If the object was already inactive, so was everything below it,
  // and there is no OnDisable to run.
  const bool before = object.m_ActiveInHierarchy;
  UpdateActiveFlags(object, false);
  if (before) ReconcileHooks(object);
  CallOnDestroy(object);

  Transform& transform = object.m_Transform;
  // Unlinked only after the hooks, so OnDisable and OnDestroy still find the parent and scene.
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
  // Must come before the erase below, or the step lists would keep a pointer to a deleted
  // component.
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
    // OnDestroy hooks may have scheduled work since CallOnDestroy cancelled it. Entries hold a raw
    // owner pointer that Invoker::RunDue dereferences, so none may outlive the component.
    m_Invoker.CancelAll(component);
    m_Routines.StopAll(component);
    m_Registry.Unregister(component);
    LeaveStepLists(*component);
    --m_ComponentCount;
  }
  m_Registry.Unregister(&object.m_Transform);
  m_Registry.Unregister(&object);
  // Read only after the children are released, because their removals can move this object within
  // m_Objects.
  const std::size_t index = static_cast<std::size_t>(object.m_OwnerIndex);
  if (index + 1 != m_Objects.size()) {
    // Fills the gap with the last entry: removing index 1 of five moves entry 4 to index 1 and
    // updates its m_OwnerIndex. The table's order therefore means nothing.
    std::swap(m_Objects[index], m_Objects.back());
    m_Objects[index]->m_OwnerIndex = static_cast<int>(index);
  }
  m_Objects.pop_back();  // deletes the object and its components
}

// Rewrites the scene pointer of the whole subtree only; root lists and active flags are left to
// the caller.
void Engine::MoveToScene(GameObject& object, Scene* scene) {
  object.m_Scene = scene;
  for (Transform* child : object.m_Transform.m_Children) MoveToScene(*child->m_GameObject, scene);
}

}  // namespace engine
