#include "game/resources/kill_volume.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/entities/entity.h"

namespace game {

namespace {
// The floor of every level stands at 0; a kill height at or above it would kill on the floor.
constexpr engine::JsonRange kKillHeightRange{-10000.0, 0.0, false, true};  // metres
}  // namespace

void KillVolume::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &KillVolume::Build);
}

bool KillVolume::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"killHeight"});
  // The fallback is no height at all: a missing or bad value leaves the level without a kill
  // volume, which the load reports as an error.
  const float height =
      params.WithConsequence("kill volume skipped")
          .RequireFloat("killHeight", std::numeric_limits<float>::quiet_NaN(), kKillHeightRange);
  if (std::isnan(height)) return false;
  root.AddComponent<KillVolume>()->killHeight = height;
  return true;
}

void KillVolume::Awake() {
  m_Entities.reserve(kExpectedEntities);
  m_Subscriptions.Listen(IngameMessageHub::EntityBorn, {this, &KillVolume::OnEntityBorn});
}

void KillVolume::OnDestroy() {
  m_Subscriptions.Clear();
}

void KillVolume::OnEntityBorn(engine::Handle<engine::Transform>, Entity* entity) {
  if (entity == nullptr) return;
  const auto handle = engine::Handle<Entity>::From(entity);
  for (engine::Handle<Entity>& slot : m_Entities) {
    if (slot == handle) return;
    if (slot.Get() == nullptr) {
      slot = handle;  // reuse a departed entity's place rather than grow
      return;
    }
  }
  m_Entities.push_back(handle);
}

void KillVolume::Update() {
  for (const engine::Handle<Entity>& handle : m_Entities) {
    Entity* entity = handle.Get();
    if (entity == nullptr || entity->IsDead()) continue;
    if (!(entity->transform()->position().y < killHeight)) continue;
    // No attacker: the fall itself is the cause, so a hurt marker points at the victim.
    Damage fall(entity->Health().Val(), HitBoxTypeE::Common, {});
    fall.FinalDamage = entity->Health().Val();
    entity->ReceiveDamage(fall);
  }
}

}  // namespace game
