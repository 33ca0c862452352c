#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// The drawable components that are enabled in an active object right now. Components join in
/// OnEnable and leave in OnDisable, so the renderer never walks the hierarchy and never sees a
/// destroyed component. Lists keep the order components were enabled in.
class RenderRegistry {
 public:
  /// Room each list has from the start: effects that come and go in play (a pooled flash, a
  /// splash) join without growing it.
  static constexpr std::size_t kInitialCapacity = 256;

  // One list per type, shared by every translation unit (an inline function's static).
  template <class T>
  static std::vector<T*>& List() {
    static std::vector<T*> list = [] {
      std::vector<T*> reserved;
      reserved.reserve(kInitialCapacity);
      return reserved;
    }();
    return list;
  }

  template <class T>
  static void Add(T* item) {
    List<T>().push_back(item);
  }
  template <class T>
  static void Remove(T* item) {
    auto& list = List<T>();
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }
};

}  // namespace engine
