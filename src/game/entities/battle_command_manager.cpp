#include "game/entities/battle_command_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/entities/entity.h"
#include "game/entities/hit_box_table.h"

namespace game {

void BattleCommandManager::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &BattleCommandManager::Build);
}

bool BattleCommandManager::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  HitBoxTableResult table =
      HitBoxTable::Load(engine::AssetCatalog::DefaultDataFolder() / HitBoxTable::kFileName);
  // The root is still inactive here, so the multipliers are in before the manager wakes.
  auto* manager = root.AddComponent<BattleCommandManager>();
  manager->hitBoxDictionary = std::move(table.hitBoxDictionary);
  return true;
}

void BattleCommandManager::OnInit() {
  // Only the registered manager referees; a stray second one must not resolve hits twice.
  if (Instance() != this) return;
  entityDataDict.reserve(kExpectedEntities);
  enemyList.reserve(kExpectedEntities);
  m_Subscriptions.Listen(IngameMessageHub::EntityBorn, {this, &BattleCommandManager::OnEntityBorn});
  m_Subscriptions.Listen(IngameMessageHub::SomeoneGetHurt,
                         {this, &BattleCommandManager::DamageSequence});
  m_Subscriptions.Answer(IngameMessageHub::CheckDistanceFromPlayer,
                         {this, &BattleCommandManager::CalculateDistanceFromPlayer});
}

void BattleCommandManager::OnDestroyIns() {
  m_Subscriptions.Clear();
}

void BattleCommandManager::Update() {
  if (Instance() != this) return;
  CheckForDisableDistantEnemy();
}

void BattleCommandManager::OnEntityBorn(TransformHandle ego, Entity* entity) {
  if (entity == nullptr || ego.Get() == nullptr) return;
  entityDataDict[ego] = engine::Handle<Entity>::From(entity);
  // The player is the one entity of the player's camp; every other camp is an enemy.
  if (entity->EntityCamp() == Camp::Player) {
    playerTransform = ego;
    IngameMessageHub::BroadcastPlayerTransform.Invoke(ego);
  } else if (std::find(enemyList.begin(), enemyList.end(), ego) == enemyList.end()) {
    enemyList.push_back(ego);
  }
}

Entity* BattleCommandManager::Registered(TransformHandle ego) const {
  auto found = entityDataDict.find(ego);
  return found != entityDataDict.end() ? found->second.Get() : nullptr;
}

void BattleCommandManager::DamageSequence(TransformHandle ego, Damage damage) {
  Entity* victim = Registered(ego);
  if (victim == nullptr) {
    const engine::Transform* node = ego.Get();
    engine::Log::Infof("TargetNotInRegistry%s",
                       node != nullptr ? node->gameObject()->name().c_str() : "");
    return;
  }
  if (victim->IsDead()) return;
  if (auto factor = hitBoxDictionary.find(damage.HitboxType()); factor != hitBoxDictionary.end()) {
    damage.FinalDamage = damage.DamageVal() * factor->second;
  }
  const Entity* attacker = Registered(damage.HitSource());
  if (attacker == nullptr) return;
  // No camp check on the victim: a mercenary's stray shot hurts a zombie, and the player's own
  // camp is never hit by the player's hit-scan anyway.
  if (attacker->EntityCamp() != Camp::Player) {
    victim->ReceiveDamage(damage);
    return;
  }
  UIMessageHub_Ingame::OnPlayerHitHostile.Invoke(damage.HitboxType() == HitBoxTypeE::Head);
  if (victim->ReceiveDamage(damage)) {
    UIMessageHub_Ingame::OnPlayerKillHostile.Invoke();
    IngameMessageHub::OnKillBountyGet.Invoke(victim->HeadBounty());
  }
}

bool BattleCommandManager::CheckIfTargetDead(TransformHandle ego) const {
  const Entity* entity = Registered(ego);
  return entity == nullptr || entity->IsDead();
}

float BattleCommandManager::CalculateDistanceFromPlayer(TransformHandle target) const {
  const engine::Transform* player = playerTransform.Get();
  const engine::Transform* node = target.Get();
  if (player == nullptr || node == nullptr) return std::numeric_limits<float>::infinity();
  const glm::vec3 offset = node->position() - player->position();
  return glm::dot(offset, offset);
}

void BattleCommandManager::CheckForDisableDistantEnemy() {
  distantCheckCounter += engine::Time::deltaTime();
  if (distantCheckCounter < kDistantCheckInterval) return;
  // Without a player there is nothing to measure from; the check waits for one rather than
  // counting again, so it runs on the player's first frame.
  const engine::Transform* player = playerTransform.Get();
  if (player == nullptr) return;
  distantCheckCounter = 0.f;
  const glm::vec3 playerPosition = player->position();
  for (const TransformHandle& handle : enemyList) {
    engine::Transform* enemy = handle.Get();
    if (enemy == nullptr) continue;  // destroyed with its scene or its pool
    engine::GameObject* object = enemy->gameObject();
    const glm::vec3 offset = enemy->position() - playerPosition;
    if (glm::dot(offset, offset) > kDisableDistanceSqr) {
      if (object->activeInHierarchy()) object->SetActive(false);
    } else if (!object->activeSelf()) {
      const Entity* entity = Registered(handle);
      if (entity != nullptr && !entity->IsDead()) object->SetActive(true);
    }
  }
}

}  // namespace game
