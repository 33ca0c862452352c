/*
 * Turns each shot of the gun in hand into a raycast with its damage, impact mark and growing
 * spread. RegisterWeapon takes the gun's data, resolves its impact effects and subscribes
 * ProjectBullet to the gun's Firing event, which then drives every shot. Update lets the spread
 * shrink back to its resting value and publishes it scaled by stance. OnEntityStart and
 * RegisterWeapon may come in either order: whichever finds both the start done and weapon data
 * present sets the first spread.
 */
#include "game/player/muzzle_handler_player.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/guid.h"
#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/base/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/entities/damage_hit_box.h"
#include "game/items/i_weapon_equipment.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/resources/game_layers.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {

// Shots draw from their own named stream derived from the raid seed, so the same seed and the same
// sequence of shots give the same spread.
void MuzzleHandler_Player::SeedRandom(std::uint64_t raidSeed) {
  m_ShotRng = engine::Random::Derive(raidSeed, "Hitscan");
}

void MuzzleHandler_Player::OnEntityStart() {
  thisTransform = transform()->handle();
  m_ShotMask = engine::Layers::Mask({"Obstacle", "Mercenary", "Zombie"});
  m_Started = true;
  if (m_WeaponData != nullptr) {
    curInaccuracy = m_WeaponData->BaseInaccuracy();
    m_InaccuracySet = true;
  }
}

void MuzzleHandler_Player::OnDestroy() {
  UnregisterWeapon();
}

void MuzzleHandler_Player::RegisterWeapon(WeaponInstance* w) {
  // Dropping the old subscription first keeps a gun registered twice from firing two rays per
  // shot.
  UnregisterWeapon();
  if (w == nullptr) return;
  m_WeaponData = w->WeaponData();
  perkInaccuracyFactor = w->PerkReduceInaccuracy() ? kReduceInaccuracyFactor : 1.f;
  // With no gun in hand at the start the spread had no resting value; the first gun gives it,
  // or every shot would begin perfectly accurate until the spread had grown past the gun's.
  if (m_Started && !m_InaccuracySet && m_WeaponData != nullptr) {
    curInaccuracy = m_WeaponData->BaseInaccuracy();
    m_InaccuracySet = true;
  }
  // Fresh pools forget the previous gun's effects and allow one new missing-pool warning each;
  // without weapon data their keys stay empty and shots leave no mark.
  m_DirtImpact = ImpactPool{};
  m_BloodImpact = ImpactPool{};
  if (m_WeaponData != nullptr) {
    m_DirtImpact.Resolve(m_WeaponData->DirtImpactAssetReference());
    m_BloodImpact.Resolve(m_WeaponData->BloodImpactAssetReference());
  }
  IWeaponEquipment* weapon = w->WeaponComp();
  if (weapon == nullptr) return;
  m_ListenedWeapon = weapon;
  m_ListenedWeaponOwner =
      engine::Handle<engine::Component>::From(dynamic_cast<engine::Component*>(weapon));
  weapon->Firing().AddListener({this, &MuzzleHandler_Player::ProjectBullet});
}

void MuzzleHandler_Player::UnregisterWeapon() {
  if (m_ListenedWeapon == nullptr) return;
  // An unset handle means the weapon is not an engine component, so its life cannot be tracked and
  // the pointer is used as it is. A set handle that reads null means the weapon has died, and its
  // event must not be touched.
  if (m_ListenedWeaponOwner.IsUnset() || m_ListenedWeaponOwner.Get() != nullptr) {
    m_ListenedWeapon->Firing().RemoveListener({this, &MuzzleHandler_Player::ProjectBullet});
  }
  m_ListenedWeapon = nullptr;
  m_ListenedWeaponOwner = {};
}

void MuzzleHandler_Player::ImpactPool::Resolve(const std::string& assetKey) {
  key = assetKey;
  guid = assetKey;
  // A key that already parses as a guid is used unchanged; any other is looked up as an asset
  // name. An unknown name stays in place as the guid, so the warning in PlaceImpact can report it.
  if (assetKey.empty() || engine::Guid::Parse(assetKey)) return;
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  const engine::AssetEntry* named =
      loader != nullptr ? loader->Catalog().FindByName(assetKey) : nullptr;
  if (named != nullptr) guid = named->guid.ToString(false);
}

void MuzzleHandler_Player::Update() {
  UpdateInaccuracy();
}

void MuzzleHandler_Player::UpdateInaccuracy() {
  if (m_WeaponData == nullptr) return;
  const float base = m_WeaponData->BaseInaccuracy();
  // A ceiling authored below the resting value must not turn the clamp around.
  const float ceiling = std::max(m_WeaponData->MaxInaccuracy(), base);
  if (curInaccuracy > base) {
    // With a resting value of 0.1, a recovery speed of 0.5 and a frame of 0.02 s, a spread of
    // 0.105 falls to 0.095 and the clamp lifts it back to 0.1.
    curInaccuracy -= m_WeaponData->InaccuracyRecoverSpeed() * engine::Time::deltaTime();
    curInaccuracy = std::clamp(curInaccuracy, base, ceiling);
  }
  // Sent even while the spread rests, because a change of stance alters the actual value on its
  // own.
  UIMessageHub_Ingame::OnPlayerInaccuracyUpdate.Invoke(ActualInaccuracy());
}

void MuzzleHandler_Player::IncreaseInaccuracy() {
  if (m_WeaponData == nullptr) return;
  // Not clamped here: the next update brings a step past the ceiling back to it.
  if (curInaccuracy < m_WeaponData->MaxInaccuracy()) {
    // With a maximum of 0.5 and a step of 0.2, a spread of 0.45 becomes 0.65 until the next
    // update.
    curInaccuracy += m_WeaponData->IterationInaccuracy();
  }
}

bool MuzzleHandler_Player::IsAiming() {
  const PlayerEntity* player = Player();
  if (player == nullptr) return false;
  const HandEquipState state = player->CurEquipState();
  return state == HandEquipState::Aim || state == HandEquipState::AimFire;
}

float MuzzleHandler_Player::ActualInaccuracy() {
  // Aiming takes precedence over movement. Otherwise a missing player counts as idle, and any
  // state other than crouch or idle gets the walk factor.
  if (IsAiming()) return curInaccuracy * aimInaccuracyFactor;
  const PlayerEntity* player = Player();
  const MovementState movement =
      player != nullptr ? player->CurMovementState() : MovementState::Idle;
  switch (movement) {
    case MovementState::Crouch:
      return curInaccuracy * crouchInaccuracyFactor;
    case MovementState::Idle:
      return curInaccuracy * idleInaccuracyFactor;
    default:
      return curInaccuracy * walkInaccuracyFactor;
  }
}

glm::vec3 MuzzleHandler_Player::AimedOffset(const glm::vec3& right, const glm::vec3& up) {
  const PlayerEntity* player = Player();
  const PlayerCamera* camera = player != nullptr ? player->PlayerCamera() : nullptr;
  const glm::vec2 pattern = camera != nullptr ? camera->CurRecoilPattern() : glm::vec2(0.f);
  const float length = std::sqrt(pattern.x * pattern.x + pattern.y * pattern.y);
  // A pattern of (3, 4) has length 5 and leans (0.6, 0.8); draws of 0.5 and 0.25 then give a = 0.3
  // and b = 0.2. The length test avoids dividing by zero when there is no recoil.
  const glm::vec2 lean = length > kZeroPatternLength ? pattern / length : glm::vec2(0.f);
  // Between 0 and each component, whatever its sign: the spread stays in the pattern's quadrant.
  const float a = m_ShotRng.Value() * lean.x;
  const float b = m_ShotRng.Value() * lean.y;
  return engine::Vector3::Normalize(a * right + b * up);
}

glm::vec3 MuzzleHandler_Player::CalculateHitscanDir() {
  const engine::Transform* self = transform();
  const glm::vec3 forward = self->Forward();
  const glm::vec3 right = self->Right();
  const glm::vec3 up = self->Up();

  glm::vec3 offset(0.f);
  if (IsAiming()) {
    offset = AimedOffset(right, up);
  } else {
    const glm::vec2 disc = m_ShotRng.InsideUnitCircle();
    // A point this close to the centre has no usable direction to normalize, so the shot goes
    // straight ahead.
    if (disc.x * disc.x + disc.y * disc.y < kZeroDiscPointSqr) return forward;
    offset = engine::Vector3::Normalize(disc.x * right + disc.y * up);
  }
  // Forward plus a unit offset at right angles to it points 45 degrees off the barrel, which is
  // the widest a shot can go.
  const glm::vec3 towards = engine::Vector3::Normalize(forward + offset);
  const float t =
      std::clamp(ActualInaccuracy() * m_ShotRng.Value() * perkInaccuracyFactor, 0.f, 1.f);
  // t is the share of those 45 degrees: 0.1 bends the shot by 4.5 degrees. The random factor in t
  // spreads shots between the centre and the current limit instead of placing them all on its
  // edge.
  return engine::Vector3::Slerp(forward, towards, t);
}

void MuzzleHandler_Player::ProjectBullet() {
  const glm::vec3 origin = transform()->position();
  const glm::vec3 direction = CalculateHitscanDir();
  engine::RaycastHit hit;
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  if (world != nullptr && world->Raycast(origin, direction, kShotRange, hit, m_ShotMask)) {
    engine::GameObject* struck = hit.gameObject();
    // Obstacles get a dirt mark and no damage. Anything else must carry a DamageHitBox on the
    // struck object itself, or the hit has no effect.
    if (struck != nullptr && struck->layer() == GameLayers::kObstacle) {
      PlaceImpact(m_DirtImpact, hit.point, hit.normal);
    } else if (const DamageHitBox* box =
                   struck != nullptr ? struck->GetComponent<DamageHitBox>() : nullptr) {
      if (PlayerEntity* player = Player()) {
        // The damage goes to the hit box's root, with its amount generated for the kind of box
        // struck.
        IngameMessageHub::SomeoneGetHurt.Invoke(box->Root(), player->GenDamage(box->HitBoxType()));
      }
      PlaceImpact(m_BloodImpact, hit.point + hit.normal * kBloodSurfaceOffset, hit.normal);
    }
  }
  // Comes after the cast, so a shot uses the spread left by earlier ones and widens only those
  // that follow. A miss widens it as well.
  IncreaseInaccuracy();
}

void MuzzleHandler_Player::PlaceImpact(ImpactPool& impact, const glm::vec3& position,
                                       const glm::vec3& normal) {
  // An empty key means the gun names no effect, which is not worth a warning.
  if (impact.guid.empty()) return;
  // Looked up at the shot, not when the gun is taken in hand: the raid's first gun is geared
  // before the level's effect pools are made.
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr || pools->FindPool(impact.guid) == nullptr) {
    if (!impact.missingSaid) {
      // Said once per gun taken in hand rather than on every shot.
      engine::Log::Warningf(
          "MuzzleHandler_Player: no pool for impact effect \"%s\"; shots leave no mark",
          impact.key.c_str());
      impact.missingSaid = true;
    }
    return;
  }
  PoolableObject* effect = pools->RequestFromPool(impact.guid);
  // A pool that cannot hand out a copy leaves this shot without its mark.
  if (effect == nullptr) return;
  // The effect's forward axis follows the surface normal, so it faces out of what was hit.
  effect->SetPosRot(position, engine::Quat::LookRotation(normal));
}

}  // namespace game
