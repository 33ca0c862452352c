#pragma once

#include <string>
#include <string_view>

#include "engine/base/routine.h"
#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/items/item_types.h"
#include "game/raid/raid_types.h"

namespace engine {
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

/// A crack (hack) target. Sight picking starts the crack; it then counts down its crack time
/// while the player stays within its crack range and reports itself cracked to the mission,
/// which pays its bounty. Leaving the range loses the progress.
class CrackObj_Mission final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "CrackObj_Mission";
  static constexpr std::string_view kCrackRoutine = "CrackRoutine";
  static constexpr float kRangeCheckSeconds = 0.1f;

  engine::Handle<engine::Transform> m_transform;  // where the target is; its own by default
  std::string displayName;
  float crackTime = 12.f;  // seconds
  float crackRange = 6.f;  // metres

  /// Builds the level's targets from their parameters, with a greybox terminal to look at.
  static void Register(engine::PrefabRegistry& prefabs);

  engine::Transform* Transform() const;
  glm::vec3 TargetPosition() const;
  const std::string& DisplayName() const { return displayName; }
  CrackingStateE CurCrackState() const { return curCrackState; }

  PickStateE CheckIfCanCrack() const;
  /// Starts the crack; ignored unless the target is still uncracked.
  void StartCracking();

 protected:
  void Start() override;

 private:
  engine::Routine CrackRoutine();

  CrackingStateE curCrackState = CrackingStateE::unCracked;
  engine::RoutineHandle crackRoutine;
};

}  // namespace game
