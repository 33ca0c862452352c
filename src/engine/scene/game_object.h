#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace engine {

class Component;
class Scene;

/// A scene object: a name, an active flag, a layer, a tag, a Transform and owned components.
/// Objects are created with Create and destroyed with Destroy (deferred to the teardown phase of
/// the tick); the engine owns them. Keep Handle<GameObject> across frames, never the pointer.
class GameObject final : public Trackable {
 public:
  static constexpr std::string_view kUntagged = "Untagged";

  /// Creates an active object at the origin of `parent` (last child, in the parent's scene), or
  /// as the last root of the active scene (of the scene being built, inside a scene builder).
  /// Requires a running Engine (logs an error and returns nullptr otherwise).
  static GameObject* Create(std::string_view name, Transform* parent = nullptr);
  /// Requests destruction of the object and its children at the next teardown phase (this
  /// tick's, when called during a tick). Per-frame steps of the object stop at once; handles
  /// read null after the teardown. A second request is harmless; nullptr is ignored.
  static void Destroy(GameObject* object);
  /// Requests destruction of one component at the teardown phase.
  static void Destroy(Component* component);
  /// Moves the object's root to the boot scene, which is never unloaded.
  static void DontDestroyOnLoad(GameObject* object);
  /// First active object with this name, searching every loaded scene's hierarchy in load and
  /// sibling order; nullptr when none. Walks the hierarchy: not for per-frame use.
  static GameObject* Find(std::string_view name);

  const std::string& name() const { return m_Name; }
  void SetName(std::string_view name) { m_Name = name; }

  bool activeSelf() const { return m_ActiveSelf; }
  /// Active itself, every ancestor active, and its scene activated.
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  /// Runs Awake/OnEnable (activation) or OnDisable (deactivation) of the affected components,
  /// children included, inside the call. Deactivation also stops their routines and delayed
  /// calls.
  void SetActive(bool active);

  /// Layer index 0..31 (see Layers); out-of-range values are refused with an error.
  int layer() const { return m_Layer; }
  void SetLayer(int layer);

  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string_view tag) { m_Tag = tag; }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

  Transform* transform() { return &m_Transform; }
  const Transform* transform() const { return &m_Transform; }
  Scene* scene() const { return m_Scene; }
  Handle<GameObject> handle() const { return Handle<GameObject>::From(this); }
  /// True from Destroy (of it or an ancestor) until the object is gone.
  bool isDestroyRequested() const;

  /// Adds a component constructed from `args`. On an active object its Awake and OnEnable run
  /// inside the call; its Start follows in the next tick's first-frame phase.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes Component types");
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : m_Components) {
      if (T* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }

  /// Clears `out` and fills it with every T on this object, in order.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& component : m_Components) {
      if (T* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
  }

  /// First T on this object or the nearest ancestor that has one; ancestors that are inactive
  /// are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInParent(bool includeInactive = true) const {
    for (const Transform* t = &m_Transform; t != nullptr; t = t->parent()) {
      const GameObject* object = t->gameObject();
      if (!includeInactive && !object->activeInHierarchy()) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  /// First T on this object or its descendants, depth first in sibling order; inactive objects
  /// (and what lies below them) are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (int i = 0; i < m_Transform.childCount(); ++i) {
      if (T* found =
              m_Transform.GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) {
        return found;
      }
    }
    return nullptr;
  }

  /// Appends every T on this object and its descendants (depth first) to `out`, which is not
  /// cleared; inactive objects are skipped unless `includeInactive`.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& component : m_Components) {
      if (T* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
    for (int i = 0; i < m_Transform.childCount(); ++i) {
      m_Transform.GetChild(i)->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
  }

  int componentCount() const { return static_cast<int>(m_Components.size()); }
  Component* GetComponentAt(int index) const;

  ~GameObject();

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  friend class SceneManager;

  GameObject(std::string_view name, Scene* scene);

  void Attach(std::unique_ptr<Component> component);

  std::string m_Name;
  std::string m_Tag{kUntagged};
  Transform m_Transform;
  std::vector<std::unique_ptr<Component>> m_Components;  // in the order added
  Scene* m_Scene;
  int m_Layer = 0;
  int m_OwnerIndex = -1;  // position in the engine's object table
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;
  bool m_DestroyRequested = false;  // Destroy was called on this object itself
  bool m_Dying = false;             // inside its teardown
};

}  // namespace engine

// See component.h: the two headers complete each other.
#include "engine/scene/component.h"
