/*
 * Stages a fight on the loaded level and steps it. The constructor answers the item hubs, builds
 * the player and gun, places the scenario pair and the extra patrols, then ticks once and collects
 * the enemies. An early return leaves m_Ok false, so callers check ok() before using the raid.
 * Tick pulls the trigger when a shot is due and then advances the engine.
 */
#include "support/enemy_raid.h"

#include <algorithm>
#include <cstddef>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/enemies/enemy_scenario.h"
#include "game/enemies/level_enemies.h"
#include "game/enemies/patrol_routine.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/player/player_tuning.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/raid_scene.h"

namespace testing_support {

namespace {

constexpr float kUnkillable = 1e9f;  // health
constexpr const char* kRoutes[] = {"R1", "R2", "R3", "R4"};

// Reports the full requested amount as consumed; together with Plenty, which always answers
// 1048576, ammunition never runs out.
int ConsumeAll(game::ItemNameE, int count) {
  return count;
}
int Plenty(game::ItemNameE) {
  return 1 << 20;
}

}  // namespace

struct EnemyRaid::Hubs {
  game::HubSubscriptions subscriptions;
};

EnemyRaid::EnemyRaid(const Options& options)
    : m_Hubs(std::make_unique<Hubs>()), m_Fires(options.playerFires) {
  const int enemies = options.enemies;
  const game::ItemManager* items = game::ItemManager::Instance();
  if (!m_Level.ok() || items == nullptr) return;
  const auto smg = items->WeaponDataDict().find(game::WeaponNameE::MP5);
  if (smg == items->WeaponDataDict().end()) return;
  m_Hubs->subscriptions.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);
  m_Hubs->subscriptions.Answer(game::ItemOperationMessageHub::CheckBackPackItemCount, &Plenty);

  const game::PlayerTuning tuning =
      game::PlayerTuningLoader::Load(EXFIL_SOURCE_DATA_DIR "/actors/player.json").tuning;
  m_Player = game::RaidScene::BuildRaidPlayer(tuning, options.playerFeet);
  if (m_Player == nullptr) return;
  if (options.playerUnkillable) {
    m_Player->maxHealth = kUnkillable;
    m_Player->Health().Set(kUnkillable);
  }
  m_Player->PlayerCamera()->SetInputAngles(0.f, options.playerYaw);
  m_Gun = engine::GameObject::Create("Gun_MP5")->AddComponent<game::WeaponProjectile>();
  m_Gun->InitWeapon(smg->second);
  m_Instance =
      std::make_unique<game::WeaponInstance>(m_Gun, m_Gun->gameObject(), smg->second, nullptr);
  m_Player->RegisterWeapon(smg->second, m_Instance.get());

  engine::Scene& scene = *m_Level.scene();
  const game::EnemyScenario::Placed placed =
      game::EnemyScenario::Place(scene, options.playerFeet, options.playerYaw);
  m_Zombie = placed.zombie;
  m_Mercenary = placed.mercenary;
  // 26 enemies leave 6 to add; 20 or fewer leave none, and the loop is skipped.
  int extra = enemies - kLevelEnemies - 2;
  for (int i = 0; i < extra; ++i) {
    game::PatrolRoutine* route = game::FindPatrolRoutine(scene, kRoutes[i % 4]);
    if (route == nullptr || route->wayPoints.empty()) return;
    // Routes are dealt out in turn, moving on a waypoint every four enemies: i = 5 is a mercenary
    // on R2 at waypoint 1 (if the route has two or more), offset by (1, 0, 0).
    const std::size_t point = static_cast<std::size_t>(i / 4) % route->wayPoints.size();
    // Enemies sharing a route and an x offset are a multiple of 12 apart, and z shifts by one
    // every 12, so two at the same waypoint coincide only when 36 apart.
    const glm::vec3 offset{static_cast<float>(i % 3) - 1.f, 0.f, static_cast<float>(i / 12 % 3)};
    const bool mercenary = i % 3 == 2;
    game::SpawnEnemy(
        mercenary ? game::LevelEnemies::kMercenaryPrefab : game::LevelEnemies::kZombiePrefab, scene,
        route->wayPoints[point] + offset, 0.f, game::EnemyBrainState::Patrol, route);
  }
  // Goes straight to the engine, so m_Tick stays 0 and no shot is fired during setup.
  engine().Tick();
  game::CollectEnemies(m_Enemies);
  // The level's own enemies and the pair are there regardless, so asking for 5 still expects 20.
  m_Ok = m_Zombie != nullptr && m_Mercenary != nullptr &&
         static_cast<int>(m_Enemies.size()) == std::max(enemies, kLevelEnemies + 2);
}

// Defined here because the unique_ptr members need the full Hubs and WeaponInstance types, which
// the header only declares.
EnemyRaid::~EnemyRaid() = default;

void EnemyRaid::Tick() {
  // m_Tick advances only while firing is on, and the first shot falls on the sixth call.
  if (m_Fires && m_Gun != nullptr && ++m_Tick % kTicksPerShot == 0) {
    // Completes the reload at once, so an empty magazine does not interrupt the rhythm.
    if (m_Gun->IsMagDry()) m_Gun->OnReloadComplete();
    m_Shots += m_Gun->Trigger().Try() ? 1 : 0;
  }
  engine().Tick();
}

// The state's value is the index, so it must stay below 8; the counts add up to m_Enemies.size().
std::array<int, 8> EnemyRaid::StateCounts() const {
  std::array<int, 8> counts{};
  for (const game::EnemyEntity* enemy : m_Enemies) {
    ++counts[static_cast<std::size_t>(enemy->CurBrainState())];
  }
  return counts;
}

}  // namespace testing_support
