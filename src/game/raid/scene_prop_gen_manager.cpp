/*
 * Drops items from the backpack near the player and stops drawing pickables that are far away.
 * OnInit subscribes the handlers to the message hubs, through which the player's transform, the
 * drop requests and the pickables to cull arrive. A drop goes from item name to guid, to a spot
 * found by raycast, to a pooled object, and ends silently at the first step that fails. Culling
 * runs from Update on a timer, and both jobs need the player's transform to have been announced.
 */
#include "game/raid/scene_prop_gen_manager.h"

#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/loop/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/raid/item_pickable.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"

namespace game {
namespace {

// GenDropPos also uses this squared, against a squared length.
constexpr float kMinDirection = 1e-5f;  // a shorter drop direction counts as none

bool Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"cullDistance"});
  auto* manager = root.AddComponent<ScenePropGenManager>();
  // The member's own initial value serves as the default. The range matters because culling
  // squares the distance, so -30 would act just like 30.
  manager->cullDistance =
      params.GetFloat("cullDistance", manager->cullDistance, engine::JsonRange::GreaterThan(0));
  return true;
}

}  // namespace

void ScenePropGenManager::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &Build);
}

void ScenePropGenManager::OnInit() {
  // Seeded from the run's seed, so the order of the draws in GenDropPos is part of the result:
  // adding or moving one changes where items land for a given seed.
  m_DropRng = engine::Random::Derive(engine::Engine::RunSeed(), "ScenePropGen");
  HubSubscriptions& hubs = m_Subscriptions;
  hubs.Listen(IngameMessageHub::BroadcastPlayerTransform,
              {this, &ScenePropGenManager::FetchPlayerTransform});
  hubs.Listen(ItemOperationMessageHub::PlayerGenDropItem,
              {this, &ScenePropGenManager::GenDropItemOnPlayerPos});
  hubs.Listen(IngameMessageHub::RegisterCullingItempickable,
              {this, &ScenePropGenManager::RegisterItemPickable});
  hubs.Listen(IngameMessageHub::UnregisterCullingItempickable,
              {this, &ScenePropGenManager::UnregisterItemPickable});
}

void ScenePropGenManager::Update() {
  // Should more than one manager exist, only the one Instance() returns does the culling.
  if (Instance() != this) return;
  CheckForCullItemInUpdate();
}

void ScenePropGenManager::FetchPlayerTransform(TransformHandle player) {
  playerTransform = player;
}

void ScenePropGenManager::RegisterItemPickable(TransformHandle key, ItemPickable* pickable) {
  if (key.Get() == nullptr || pickable == nullptr) return;
  // Registering a transform again replaces its entry.
  itemPickableDict[key] = engine::Handle<ItemPickable>::From(pickable);
}

void ScenePropGenManager::UnregisterItemPickable(TransformHandle key, ItemPickable*) {
  itemPickableDict.erase(key);
}

void ScenePropGenManager::GenDropItemOnPlayerPos(ItemNameE itemName, int count) {
  const engine::Transform* player = playerTransform.Get();
  if (player == nullptr) return;
  // The units have left the backpack already; without a pool or a floor they are gone.
  const std::string* guid = ItemOperationMessageHub::RequestItemGuid.Invoke(itemName);
  if (guid == nullptr || guid->empty()) return;
  glm::vec3 dropPos{0.f};
  glm::quat dropRot = engine::Quat::kIdentity;
  // The spot is found before anything is requested from the pool, so a ray that misses leaves no
  // pooled object taken out and unplaced.
  if (!GenDropPos(*player, dropPos, dropRot)) return;
  PoolManager* pools = PoolManager::Instance();
  PoolableObject* po = pools != nullptr ? pools->RequestFromPool(*guid) : nullptr;
  if (po == nullptr) return;
  po->SetPosRot(dropPos, dropRot);
  // A pooled object whose component is not an ItemPickable is still placed, but the count is not
  // passed on.
  if (auto* pickable = dynamic_cast<ItemPickable*>(po->MonoComp())) pickable->Init(count);
}

// Casts a ray forward and down from the player and returns a pose on the obstacle it hits. On
// false, the outputs hold the origin and the identity rotation and must not be used as a place.
bool ScenePropGenManager::GenDropPos(const engine::Transform& dropT, glm::vec3& dropPos,
                                     glm::quat& dropRot) {
  dropPos = glm::vec3(0.f);
  dropRot = engine::Quat::kIdentity;
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (physics == nullptr) return false;
  const glm::vec3 up = dropT.Up();
  const float angle = m_DropRng.Range(-kDropSpread, kDropSpread);
  // Facing (0, 0, 1) with up (0, 1, 0) and no spread gives (0, -1, 1), a ray 45 degrees below the
  // horizon; the random angle swings it left or right.
  glm::vec3 dir = engine::Quat::AngleAxis(angle, up) * dropT.Forward() - up;
  const float length = glm::length(dir);
  dir = length > kMinDirection ? dir / length : glm::vec3(0.f);
  engine::RaycastHit hit;
  const glm::vec3 origin = dropT.position() + glm::vec3(0.f, kDropRayLift, 0.f);
  // The mask holds the obstacle layer alone, so colliders on other layers do not stop the ray.
  if (!physics->Raycast(origin, dir, kDropRayLength, hit, 1u << GameLayers::kObstacle)) {
    return false;
  }
  dropPos = hit.point + hit.normal * m_DropRng.Range(kDropLiftMin, kDropLiftMax);
  // The random vector becomes a heading within the surface, and the normal serves as up in
  // LookRotation, so the item lies along a slope instead of cutting into it. A normal of almost no
  // length defines no plane, so the vector is then used as it is.
  const glm::vec3 random = m_DropRng.InsideUnitSphere();
  const bool flatNormal =
      engine::Vector3::SqrMagnitude(hit.normal) < std::numeric_limits<float>::epsilon();
  glm::vec3 forward = flatNormal ? random : engine::Vector3::ProjectOnPlane(random, hit.normal);
  // A random vector along the normal leaves nothing to face; the player's facing serves.
  if (engine::Vector3::SqrMagnitude(forward) < kMinDirection * kMinDirection) {
    forward = engine::Vector3::ProjectOnPlane(dropT.Forward(), hit.normal);
  }
  dropRot = engine::Quat::LookRotation(forward, hit.normal);
  return true;
}

void ScenePropGenManager::CheckForCullItemInUpdate() {
  itemCullCounter += engine::Time::deltaTime();
  if (itemCullCounter <= kCullSeconds) return;
  // Reset before the player is looked up, so without a player the next try waits a full interval.
  // The overshoot is dropped, so checks are always more than kCullSeconds apart.
  itemCullCounter = 0.f;
  const engine::Transform* player = playerTransform.Get();
  if (player == nullptr) return;
  const glm::vec3 at = player->position();
  // Squared distances are compared to spare a root for each item: with a limit of 30, an item 18 m
  // along x and 24 m along z gives 324 + 576 = 900 and is still drawn.
  const float limit = cullDistance * cullDistance;
  for (const auto& [key, handle] : itemPickableDict) {
    const engine::Transform* t = key.Get();
    ItemPickable* pickable = handle.Get();
    // Entries whose object is gone are skipped, not erased, since erasing the current one would
    // break the range loop; UnregisterItemPickable removes them.
    if (t == nullptr || pickable == nullptr) continue;
    pickable->ToggleRender(engine::Vector3::SqrMagnitude(t->position() - at) <= limit);
  }
}

}  // namespace game
