#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "game/items/weapon_data_so.h"
#include "game/player/spring_movement.h"

namespace engine {
class Transform;
}

namespace game {

/// Moves one scene node (the handle) by the sum of its movements' offsets on top of the pose it
/// was bound in. The spring manager advances it once per frame while it is registered there.
class Spring {
 public:
  static constexpr std::size_t kMaxMovements = kSpringMovementTypeNames.size();
  static constexpr float kZeroOffsetSqr = 1e-10f;  // below this a summed offset moves nothing

  Spring() = default;
  Spring(const Spring&) = delete;
  Spring& operator=(const Spring&) = delete;
  /// Leaves the spring manager, which keeps springs by address.
  ~Spring() { OnDestroy(); }

  /// Puts the previously bound node (if it still lives) back in its bound pose, binds
  /// `newHandleT` in its current pose, forgets every movement and joins the spring manager.
  void Init(engine::Transform* newHandleT);
  /// Adds the movement for `sType` (replacing one already there) at rest.
  void RegisterSpringMovement(SpringMovementType sType, const SpringMovementSetting& spring);
  /// Advances every movement in the order added and poses the handle by their sum; a zero sum
  /// leaves it as it is.
  void UpdateSpringMovement(float dt);
  /// Presses, releases or kicks (by `coe`) the movement of `sType`. A type without a movement
  /// moves nothing and is logged once per binding.
  void IgniteSpringMovement(SpringMovementType sType, SpringState state, float coe);
  /// Leaves the spring manager, if there still is one.
  void OnDestroy();

  engine::Transform* HandleT() const;
  const glm::vec3& OriPos() const { return oriPos; }
  const glm::quat& OriRot() const { return oriRot; }
  /// The movement of `sType`, or nullptr.
  const SpringMovement* Movement(SpringMovementType sType) const;

 private:
  SpringMovement* Find(SpringMovementType sType);

  glm::vec3 oriPos{0.f};
  glm::quat oriRot{1.f, 0.f, 0.f, 0.f};
  engine::Handle<engine::Transform> handleT;
  // Kept in the order added, in place, so a frame walks them without allocating.
  std::array<std::pair<SpringMovementType, SpringMovement>, kMaxMovements> spirngDict{};
  std::size_t m_MovementCount = 0;
  std::uint32_t m_ReportedMissing = 0;  // one bit per type already logged as missing
};

}  // namespace game
