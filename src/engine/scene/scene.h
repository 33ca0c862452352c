#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// A set of root objects loaded and unloaded together. The boot scene lives as long as the
/// engine; other scenes are built by registered builders and loaded additively (SceneManager).
/// Objects of a scene that is still loading are inactive in the hierarchy until it activates.
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return m_Name; }
  /// Activated and not yet unloaded.
  bool isLoaded() const { return m_Activated && !m_Unloading; }
  bool isBoot() const { return m_Boot; }
  int rootCount() const { return static_cast<int>(m_Roots.size()); }
  /// Root objects in sibling order. Borrow only: the list changes as objects come and go.
  const std::vector<GameObject*>& roots() const { return m_Roots; }
  /// Clears `out` and fills it with the root objects in sibling order.
  void GetRootGameObjects(std::vector<GameObject*>& out) const { out = m_Roots; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;

  Scene(std::string_view name, bool boot) : m_Name(name), m_Boot(boot) {}

  std::string m_Name;
  std::vector<GameObject*> m_Roots;
  bool m_Boot;
  bool m_Activated = false;
  bool m_Unloading = false;
};

}  // namespace engine
