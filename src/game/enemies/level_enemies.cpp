/*
 * Turns level data into spawn points, and spawn points into enemies taken from pools. The
 * registered builders only record prefab, rest state and route id on an EnemySpawnPoint; no pool
 * is touched while the level is being built. At Start, or on load completion when a transition is
 * running, TrySpawn resolves the route and calls SpawnEnemy, which maps the catalogue name to a
 * pool guid, moves the pooled body into the scene and sets how it rests. The pools must exist
 * before TrySpawn runs, since a failed attempt is not repeated.
 */
#include "game/enemies/level_enemies.h"

#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/patrol_routine.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {

namespace {

// Shared builder of both enemy kinds. Bad data never rejects the instance: an unknown state, or
// Patrol without a route, is reported and the point is kept in Idle, so an enemy can still appear
// there.
bool BuildSpawnPoint(engine::GameObject& root, const engine::JsonValue& params,
                     std::string_view prefab) {
  params.WarnUnknownKeys({"state", "route", "firstWayPoint", "guards"});
  auto* point = root.AddComponent<EnemySpawnPoint>();
  point->prefab = prefab;
  const std::string state = params.GetString("state", "Idle");
  if (state == "Patrol") {
    point->restState = EnemyBrainState::Patrol;
    point->routeId = params.GetString("route", "");
    if (point->routeId.empty()) {
      params["route"].Error("a patrolling enemy needs its route; it rests in Idle", false);
      point->restState = EnemyBrainState::Idle;
    }
  } else if (state != "Idle") {
    params["state"].Error("must be \"Idle\" or \"Patrol\"; it rests in Idle");
  }
  return true;
}

// Pools are looked up by asset guid, not by name. The result is empty when there is no loader or
// the catalogue lacks the name, and SpawnEnemy checks for that before asking for a pool.
std::string PoolGuidOf(std::string_view prefab) {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  const engine::AssetEntry* entry =
      loader != nullptr ? loader->Catalog().FindByName(prefab) : nullptr;
  return entry != nullptr ? entry->guid.ToString(false) : std::string();
}

}  // namespace

void LevelEnemies::Register(engine::PrefabRegistry& prefabs) {
  PatrolRoutine::Register(prefabs);
  prefabs.Register("Zombie", [](engine::GameObject& root, const engine::JsonValue& params) {
    return BuildSpawnPoint(root, params, kZombiePrefab);
  });
  prefabs.Register("Mercenary", [](engine::GameObject& root, const engine::JsonValue& params) {
    return BuildSpawnPoint(root, params, kMercenaryPrefab);
  });
}

EnemyEntity* SpawnEnemy(std::string_view prefab, engine::Scene& scene, const glm::vec3& feet,
                        float yawDegrees, EnemyBrainState restState, PatrolRoutine* route) {
  PoolManager* pools = PoolManager::Instance();
  const std::string guid = PoolGuidOf(prefab);
  if (pools == nullptr || guid.empty() || pools->FindPool(guid) == nullptr) {
    engine::Log::Errorf("LevelEnemies: no pool holds \"%.*s\"; the enemy is not placed",
                        static_cast<int>(prefab.size()), prefab.data());
    return nullptr;
  }
  PoolableObject* pooled = pools->RequestFromPool(guid);
  EnemyEntity* enemy = pooled != nullptr ? pooled->GetComponent<EnemyEntity>() : nullptr;
  if (enemy == nullptr) {
    engine::Log::Errorf("LevelEnemies: the pool of \"%.*s\" holds no enemy",
                        static_cast<int>(prefab.size()), prefab.data());
    return nullptr;
  }
  // Out of the pool's root into the level, as a root of it: sight and the battle manager know
  // an enemy by the root of its hierarchy, and the enemy goes when the level does.
  engine::Transform* body = enemy->transform();
  // Parenting under an existing root carries the body over into this scene; the detach that
  // follows leaves it there as a root. A scene without roots skips the first step.
  if (!scene.roots().empty()) body->SetParent(scene.roots().front()->transform(), false);
  body->SetParent(nullptr, false);
  body->SetPositionAndRotation(feet, engine::Quat::Euler(0.f, yawDegrees, 0.f));
  enemy->restState = restState;
  enemy->curRoutine = engine::Handle<PatrolRoutine>::From(route);
  return enemy;
}

// Null before the spawn, after a failed one, and once the enemy is gone.
EnemyEntity* EnemySpawnPoint::Spawned() const {
  return m_Enemy.Get();
}

void EnemySpawnPoint::Start() {
  // A level that the scene loader brings builds its pools only after the level is active; the
  // spawn waits for the load to complete then.
  m_Subscriptions.Listen(GlobalMessageHub::OnSceneLoadComplete, {this, &EnemySpawnPoint::TrySpawn});
  const ResourceLoadManager* loader = ResourceLoadManager::Instance();
  // With no load running, the spawn happens at once and TrySpawn drops the subscription made
  // above.
  if (loader == nullptr || !loader->IsTransitionRunning()) TrySpawn();
}

void EnemySpawnPoint::OnDestroy() {
  m_Subscriptions.Clear();
}

void EnemySpawnPoint::TrySpawn() {
  if (m_Enemy.Get() != nullptr || m_Tried) return;
  // Set before any work, so success and failure alike use up the single attempt: a later call can
  // neither place a second enemy nor log the same failure again.
  m_Tried = true;
  m_Subscriptions.Clear();
  PatrolRoutine* route = nullptr;
  // Only this local copy falls back to Idle; restState keeps what the level asked for.
  EnemyBrainState rest = restState;
  if (rest == EnemyBrainState::Patrol) {
    route = FindPatrolRoutine(*gameObject()->scene(), routeId);
    if (route == nullptr) {
      engine::Log::Warningf(
          "LevelEnemies: \"%s\" walks route \"%s\", which the level lacks; it "
          "rests in Idle",
          gameObject()->name().c_str(), routeId.c_str());
      rest = EnemyBrainState::Idle;
    }
  }
  const engine::Transform* at = transform();
  EnemyEntity* enemy =
      SpawnEnemy(prefab, *gameObject()->scene(), at->position(), at->eulerAngles().y, rest, route);
  if (enemy == nullptr) return;
  enemy->gameObject()->SetName(gameObject()->name());
  m_Enemy = engine::Handle<EnemyEntity>::From(enemy);
}

}  // namespace game
