#pragma once

#include <cstddef>
#include <vector>

#include "game/core/manager_singleton.h"

namespace game {

class Spring;

/// Advances every registered spring once per frame by the frame time.
class SpringManager final : public ManagerSingleton<SpringManager> {
 public:
  static constexpr std::size_t kExpectedSprings = 4;

  /// Adds `spring` unless it is already registered. It stays registered until removed, so a
  /// spring removes itself before it dies.
  void RegisterSpring(Spring& spring);
  /// Removes `spring` if it is registered.
  void RemoveSpring(Spring& spring);
  void UpdateSpring();
  std::size_t SpringCount() const { return springs.size(); }

 protected:
  void OnInit() override;
  void Update() override;

 private:
  std::vector<Spring*> springs;  // borrowed: each spring leaves before it is destroyed
};

}  // namespace game
