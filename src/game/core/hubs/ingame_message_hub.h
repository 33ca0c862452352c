#pragma once

#include <string_view>

#include "engine/base/vector.h"
#include "engine/scene/handle.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_trace.h"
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

  static constexpr std::string_view kHubName = "IngameMessageHub";

  using TransformHandle = engine::Handle<engine::Transform>;

  // (the entity's own transform, the entity)
  static inline constinit CustomEvent<TransformHandle, Entity*> EXFIL_HUB_MEMBER(EntityBorn);
  // (transform of the entity hit, the hit); the resolver scales its own copy of the hit.
  static inline constinit CustomEvent<TransformHandle, Damage> EXFIL_HUB_MEMBER(SomeoneGetHurt);
  static inline constinit CustomEvent<engine::Handle<engine::GameObject>> EXFIL_HUB_MEMBER(
      SomeoneInBadShit);
  static inline constinit CustomEvent<TransformHandle> EXFIL_HUB_MEMBER(BroadcastPlayerTransform);
  static inline constinit CustomEvent<glm::vec3> EXFIL_HUB_MEMBER(
      GunShotOccurs);  // where the shot was fired

  static inline constinit CustomEvent<CrackObj_Mission*> EXFIL_HUB_MEMBER(RegisterCrackObj);
  static inline constinit CustomEvent<CrackObj_Mission*> EXFIL_HUB_MEMBER(OnObjectiveCracked);
  // Squared distance in square metres. Unowned it answers 0, which is inside every range, so
  // callers must not act on it while no battle manager is loaded.
  static inline constinit CustomFunc<TransformHandle, float> EXFIL_HUB_MEMBER(
      CheckDistanceFromPlayer);
  static inline constinit CustomEvent<ExtractionPoint_Mission*> EXFIL_HUB_MEMBER(
      RegisterExtractionPoint);

  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestPauseGame);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestResumeGame);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(RequestForceExitGame);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(OnPlayerDie);
  static inline constinit CustomEvent<> EXFIL_HUB_MEMBER(CallPlayerRevive);

  // (the pickable's transform, the pickable)
  static inline constinit CustomEvent<TransformHandle, ItemPickable*> EXFIL_HUB_MEMBER(
      RegisterCullingItempickable);
  static inline constinit CustomEvent<TransformHandle, ItemPickable*> EXFIL_HUB_MEMBER(
      UnregisterCullingItempickable);

  static inline constinit CustomEvent<int> EXFIL_HUB_MEMBER(OnKillBountyGet);  // coins
  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(CheckIfCreditReviveTimeRest);
  static inline constinit CustomFunc<int> EXFIL_HUB_MEMBER(CheckIfAdReviveTimeRest);
  static inline constinit CustomFunc<HandEquipState> EXFIL_HUB_MEMBER(GetCurEquipState);
  static inline constinit CustomFunc<MovementState> EXFIL_HUB_MEMBER(GetCurMovementState);
};

}  // namespace game
