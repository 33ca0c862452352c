#pragma once

#include "engine/base/vector.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/entities/entity_types.h"
#include "game/player/player_types.h"
#include "game/raid/raid_types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Combat and raid traffic between entities and the raid managers.
///
/// Transforms identify scene objects and travel as handles, since listeners keep them across
/// frames. Components travel as borrowed pointers.
struct IngameMessageHub {
  IngameMessageHub() = delete;

  using TransformHandle = engine::Handle<engine::Transform>;

  // (the entity's own transform, the entity)
  static inline constinit CustomEvent<TransformHandle, Entity*> EntityBorn;
  // (transform of the entity hit, the hit); the resolver scales its own copy of the hit.
  static inline constinit CustomEvent<TransformHandle, Damage> SomeoneGetHurt;
  static inline constinit CustomEvent<engine::Handle<engine::GameObject>> SomeoneInBadShit;
  static inline constinit CustomEvent<TransformHandle> BroadcastPlayerTransform;
  static inline constinit CustomEvent<glm::vec3> GunShotOccurs;  // where the shot was fired

  static inline constinit CustomEvent<CrackObj_Mission*> RegisterCrackObj;
  static inline constinit CustomEvent<CrackObj_Mission*> OnObjectiveCracked;
  // Squared distance in square metres. Unowned it answers 0, which is inside every range, so
  // callers must not act on it while no battle manager is loaded.
  static inline constinit CustomFunc<TransformHandle, float> CheckDistanceFromPlayer;
  static inline constinit CustomEvent<ExtractionPoint_Mission*> RegisterExtractionPoint;

  static inline constinit CustomEvent<> RequestPauseGame;
  static inline constinit CustomEvent<> RequestResumeGame;
  static inline constinit CustomEvent<> RequestForceExitGame;
  static inline constinit CustomEvent<> OnPlayerDie;
  static inline constinit CustomEvent<> CallPlayerRevive;

  // (the pickable's transform, the pickable)
  static inline constinit CustomEvent<TransformHandle, ItemPickable*> RegisterCullingItempickable;
  static inline constinit CustomEvent<TransformHandle, ItemPickable*> UnregisterCullingItempickable;

  static inline constinit CustomEvent<int> OnKillBountyGet;  // coins
  static inline constinit CustomFunc<int> CheckIfCreditReviveTimeRest;
  static inline constinit CustomFunc<int> CheckIfAdReviveTimeRest;
  static inline constinit CustomFunc<HandEquipState> GetCurEquipState;
  static inline constinit CustomFunc<MovementState> GetCurMovementState;
};

}  // namespace game
