#include "app/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_roster.h"
#include "game/items/item_data_so.h"
#include "game/items/item_instance.h"
#include "game/items/item_manager.h"
#include "game/items/item_storage.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/raid/extraction_point_mission.h"
#include "game/raid/game_sequence_manager.h"
#include "game/raid/item_pickable.h"
#include "game/raid/raid_scene.h"
#include "game/resources/game_layers.h"

namespace app {
namespace {

constexpr float kDegrees = 57.29577951308232f;
constexpr int kMaxBearings = 24;
constexpr float kCornerReach = 0.8f;  // metres: a corner counts as passed
constexpr float kRepathSeconds = 1.f;
constexpr float kSightSeconds = 0.2f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.5f;  // metres moved in kStuckSeconds
constexpr float kUnstickSeconds = 0.6f;
constexpr float kStickFloor = 0.16f;       // just past the stick's dead zone
constexpr float kFullStickDegrees = 25.f;  // aim error that swings the stick fully
constexpr float kFireErrorDegrees = 3.f;   // on target enough to shoot
constexpr float kChestHeight = 1.2f;       // metres above an enemy's feet
constexpr float kTooClose = 4.f;           // metres: back away while shooting
constexpr float kPickReach = 1.8f;         // metres from the target estimate
constexpr float kPickPressSeconds = 0.5f;
constexpr float kDeathWaitSeconds = 2.f;  // reading the death screen before leaving
constexpr float kExploreReach = 1.2f;     // metres: a place to look from counts as seen
constexpr float kSyringeSeconds = 1.f;    // between two tries at the backpack
constexpr float kLootRange = 15.f;        // metres: loot worth a detour
constexpr float kLootReach = 1.2f;        // metres: close enough to pick
constexpr float kLootGiveUpSeconds = 10.f;
constexpr int kWantedSyringes = 2;
constexpr int kWantedReserve = 120;  // rounds: below this, ammunition is worth a detour

// Places worth walking through while the mission card says nothing: a look into the shed by
// the spawn, where the first ammunition lies, then the middle and the four quarters, so every
// target comes within the card's range of one of them.
constexpr std::array<glm::vec3, 7> kExplore{{
    {10.f, 0.f, 14.f},
    {60.f, 0.f, 60.f},
    {30.f, 0.f, 90.f},
    {70.f, 0.f, 100.f},
    {100.f, 0.f, 40.f},
    {90.f, 0.f, 90.f},
    {30.f, 0.f, 30.f},
}};

glm::vec3 Flat(const glm::vec3& v) {
  return {v.x, 0.f, v.z};
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(Flat(a - b));
}

glm::vec3 Normalised(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0.f);
}

// A stick deflection that moves at all: below the dead zone the game would ignore it.
float StickFor(float errorDegrees) {
  if (std::fabs(errorDegrees) < 0.3f) return 0.f;
  const float magnitude = std::clamp(std::fabs(errorDegrees) / kFullStickDegrees, kStickFloor, 1.f);
  return errorDegrees < 0.f ? -magnitude : magnitude;
}

engine::InputEvent Axis(const char* name, float value) {
  engine::InputEvent event;
  event.kind = engine::InputEvent::Kind::GamepadAxis;
  event.SetName(name);
  event.value = value;
  return event;
}

engine::InputEvent Button(const char* name, bool down) {
  engine::InputEvent event;
  event.kind = engine::InputEvent::Kind::GamepadButton;
  event.SetName(name);
  event.down = down;
  return event;
}

}  // namespace

AutoplayBot::AutoplayBot() {
  m_Bearings.reserve(kMaxBearings + 1);
  m_Extractions.reserve(8);
  m_Enemies.reserve(64);
  using Ui = game::UIMessageHub_Ingame;
  using In = game::IngameMessageHub;
  using B = AutoplayBot;
  game::HubSubscriptions& hubs = m_Subscriptions;
  hubs.Listen(In::BroadcastPlayerTransform, {this, &B::OnPlayerTransform});
  hubs.Listen(In::RegisterExtractionPoint, {this, &B::OnExtractionPoint});
  hubs.Listen(Ui::SyncMissionNotifyState, {this, &B::OnNotice});
  hubs.Listen(Ui::SyncMissionObjectiveCracked, {this, &B::OnCracked});
  hubs.Listen(Ui::RefreshSightPickUI, {this, &B::OnPickUI});
  hubs.Listen(Ui::OnPlayerHealthChange, {this, &B::OnHealth});
  hubs.Listen(Ui::OpenRetreatCanvas, {this, &B::OnRetreatCanvas});
  hubs.Listen(Ui::CloseRetreatCanvas, {this, &B::OnRetreatCanvasClosed});
  hubs.Listen(Ui::OnRetreatStart, {this, &B::OnRetreatStart});
  hubs.Listen(Ui::OnRetreatStop, {this, &B::OnRetreatStop});
  hubs.Listen(Ui::OnCrackStart, {this, &B::OnCrackStart});
  hubs.Listen(Ui::OnCrackProcessStop, {this, &B::OnCrackStop});
  hubs.Listen(Ui::OnCrackEnd, {this, &B::OnCrackStop});
  hubs.Listen(Ui::OpenSettlementCanvas, {this, &B::OnSettlementCanvas});
  hubs.Listen(Ui::OpenDeathCanvas, {this, &B::OnDeathCanvas});
  BeginRaid(engine::Engine::RunSeed());
}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::BeginRaid(std::uint64_t seed) {
  m_Rng = engine::Random::Derive(seed, "Autoplay");
  m_Goal = Goal::Explore;
  m_Player = {};
  m_Bearings.clear();
  m_Extractions.clear();
  m_Foe = {};
  m_Loot = {};
  m_LootTimer = 0.f;
  m_GivenUpCount = 0;
  m_ExploreIndex = 0;
  m_Cracked = 0;
  m_Health = 1.f;
  m_Pick = game::PickStateE::SeeNothing;
  m_InZone = m_Retreating = m_Cracking = m_SettlementShown = m_DeathShown = m_Pressed = false;
  m_CornerCount = m_NextCorner = 0;
  m_RepathTimer = m_SightTimer = m_StuckTimer = m_UnstickTimer = 0.f;
  m_BurstTimer = m_PickTimer = m_RaidTime = m_DeathTimer = m_SyringeTimer = 0.f;
  m_UnstickSide = 1.f;
}

void AutoplayBot::OnPlayerTransform(engine::Handle<engine::Transform> player) {
  m_Player = player;
}

void AutoplayBot::OnExtractionPoint(game::ExtractionPoint_Mission* point) {
  // The green flare over each zone is seen from anywhere in the level.
  if (point != nullptr && m_Extractions.size() < m_Extractions.capacity()) {
    m_Extractions.push_back(point->PointPosition());
  }
}

void AutoplayBot::OnNotice(game::MissionNotifyState state, float angle) {
  const engine::Transform* player = m_Player.Get();
  if (state == game::MissionNotifyState::Spare || player == nullptr) return;
  // The card's angle is measured from where the body faces, turning one way for positive
  // angles; which way is the card's to say, so the side it means is read back from it.
  const glm::vec3 forward = Normalised(Flat(player->Forward()));
  const float radians = angle / kDegrees;
  const glm::vec3 up(0.f, 1.f, 0.f);
  const glm::vec3 side = glm::cross(up, forward);
  glm::vec3 direction = Normalised(forward * std::cos(radians) + side * std::sin(radians));
  const float readBack =
      game::GameSequenceManager::AngleToTarget(glm::vec3(0.f), up, forward, direction);
  if (std::fabs(readBack - angle) > 1.f) {
    direction = Normalised(forward * std::cos(radians) - side * std::sin(radians));
  }
  if (glm::length(direction) < 0.5f) return;
  if (static_cast<int>(m_Bearings.size()) >= kMaxBearings) m_Bearings.erase(m_Bearings.begin());
  m_Bearings.push_back({Flat(player->position()), direction});
}

void AutoplayBot::OnCracked(int count) {
  if (count != m_Cracked) m_Bearings.clear();
  m_Cracked = count;
}

void AutoplayBot::OnPickUI(game::PickStateE state, const game::ItemPickable*) {
  m_Pick = state;
}

void AutoplayBot::OnHealth(float health, float maxHealth) {
  m_Health = maxHealth > 0.f ? health / maxHealth : 0.f;
}

game::PlayerEntity* AutoplayBot::Player() const {
  engine::GameObject* root = engine::GameObject::Find(game::RaidScene::kPlayerName);
  return root != nullptr ? root->GetComponent<game::PlayerEntity>() : nullptr;
}

bool AutoplayBot::EstimateTarget(glm::vec3& out) const {
  // Each bearing is a line the target lies on; where they meet best is where it stands.
  if (m_Bearings.size() < 3) return false;
  float a = 0.f, b = 0.f, c = 0.f, bx = 0.f, bz = 0.f;
  for (const BearingSample& s : m_Bearings) {
    const float nx = -s.direction.z;
    const float nz = s.direction.x;
    a += nx * nx;
    b += nx * nz;
    c += nz * nz;
    const float d = nx * s.from.x + nz * s.from.z;
    bx += nx * d;
    bz += nz * d;
  }
  const float n = static_cast<float>(m_Bearings.size());
  const float det = a * c - b * b;
  // Nearly parallel bearings give no crossing worth trusting.
  if (det < 0.02f * n * n) return false;
  out = {(c * bx - b * bz) / det, 0.f, (a * bz - b * bx) / det};
  // A crossing behind the latest bearing is the mark of two targets mixed up.
  const BearingSample& last = m_Bearings.back();
  return glm::dot(out - last.from, last.direction) > 0.f;
}

game::EnemyEntity* AutoplayBot::EnemyInSight(const glm::vec3& eye, const glm::vec3& forward) {
  m_Enemies.clear();
  game::CollectEnemies(m_Enemies);
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  game::EnemyEntity* nearest = nullptr;
  float best = kSightRange;
  const glm::vec3 look = Normalised(Flat(forward));
  for (game::EnemyEntity* enemy : m_Enemies) {
    if (enemy == nullptr || enemy->IsDead()) continue;
    const glm::vec3 chest = enemy->transform()->position() + glm::vec3(0.f, kChestHeight, 0.f);
    const float distance = glm::length(chest - eye);
    if (distance >= best) continue;
    const glm::vec3 toward = Normalised(Flat(chest - eye));
    // Out of view unless it is close enough to be heard, or the one already fought.
    const bool known = m_Foe.Get() == enemy || distance < kTooClose * 2.f;
    if (!known && glm::dot(toward, look) < std::cos(kSightHalfAngle / kDegrees)) continue;
    if (physics != nullptr && physics->Linecast(eye, chest, 1u << game::GameLayers::kObstacle)) {
      continue;
    }
    best = distance;
    nearest = enemy;
  }
  return nearest;
}

game::ItemPickable* AutoplayBot::LootInSight(const glm::vec3& eye,
                                             const game::PlayerEntity& player) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (physics == nullptr) return nullptr;
  const game::WeaponInstance* gun = player.CurWeaponIns();
  const bool wantAmmo =
      gun != nullptr && gun->WeaponData() != nullptr && gun->AmmoInBackPack() < kWantedReserve;
  const game::ItemManager* items = game::ItemManager::Instance();
  const int found =
      physics->OverlapSphere(eye, kLootRange, 1u << game::GameLayers::kPickableItem, m_Overlaps);
  game::ItemPickable* nearest = nullptr;
  float best = kLootRange;
  for (int i = 0; i < found; ++i) {
    engine::GameObject* object = m_Overlaps[i] != nullptr ? m_Overlaps[i]->gameObject() : nullptr;
    game::ItemPickable* item =
        object != nullptr ? object->GetComponent<game::ItemPickable>() : nullptr;
    if (item == nullptr || !object->activeInHierarchy() || item->ItemCount() <= 0) continue;
    const bool ammo = wantAmmo && item->ItemType() == game::ItemTypeE::Ammo &&
                      item->ItemName() == gun->WeaponData()->AmmoName();
    // A backpack full of syringes has no room left for the rounds that keep it alive.
    const bool medic = item->ItemType() == game::ItemTypeE::Medic && items != nullptr &&
                       items->CheckBackPackItemCount(item->ItemName()) < kWantedSyringes;
    if (!ammo && !medic) continue;
    const auto handle = engine::Handle<game::ItemPickable>::From(item);
    if (std::find(m_GivenUp.begin(), m_GivenUp.begin() + m_GivenUpCount, handle) !=
        m_GivenUp.begin() + m_GivenUpCount) {
      continue;
    }
    const glm::vec3 where = item->transform()->position() + glm::vec3(0.f, 0.2f, 0.f);
    const float distance = glm::length(where - eye);
    if (distance >= best) continue;
    if (physics->Linecast(eye, where, 1u << game::GameLayers::kObstacle)) continue;
    best = distance;
    nearest = item;
  }
  return nearest;
}

bool AutoplayBot::GoForLoot(game::PlayerEntity& player, const glm::vec3& eye, const glm::vec3& at,
                            float dt) {
  game::ItemPickable* item = m_Loot.Get();
  if (item == nullptr || !item->gameObject()->activeInHierarchy() || item->ItemCount() <= 0) {
    m_Loot = {};
    return false;
  }
  m_LootTimer += dt;
  const bool full = m_Pick == game::PickStateE::ItemOverWeight;
  if (m_LootTimer > kLootGiveUpSeconds || full) {
    // Out of reach, or no room for it: leave it lie.
    if (m_GivenUpCount < static_cast<int>(m_GivenUp.size())) m_GivenUp[m_GivenUpCount++] = m_Loot;
    m_Loot = {};
    return false;
  }
  const glm::vec3 where = item->transform()->position();
  if (FlatDistance(where, at) > kLootReach) {
    FollowPath(at, where, dt);
    const glm::vec3 next = m_NextCorner < m_CornerCount ? m_Corners[m_NextCorner] : where;
    AimAt(player, eye, glm::vec3(next.x, eye.y, next.z));
    return true;
  }
  AimAt(player, eye, where);
  if (m_Pick == game::PickStateE::ItemAllGreen && m_PickTimer > kPickPressSeconds) {
    m_PickTimer = 0.f;
    Press("dpup");
  }
  return true;
}

bool AutoplayBot::Destination(const glm::vec3& at, glm::vec3& out) {
  if (m_Cracked > 0 && !m_Extractions.empty()) {
    m_Goal = Goal::Extract;
    out = m_Extractions.front();
    for (const glm::vec3& e : m_Extractions) {
      if (FlatDistance(e, at) < FlatDistance(out, at)) out = e;
    }
    return true;
  }
  glm::vec3 estimate;
  if (EstimateTarget(estimate)) {
    m_Goal = Goal::Crack;
    out = estimate;
    return true;
  }
  if (!m_Bearings.empty()) {
    // Heading where the card points until a second look crosses the first.
    m_Goal = Goal::Crack;
    out = m_Bearings.back().from + m_Bearings.back().direction * 12.f;
    return true;
  }
  m_Goal = Goal::Explore;
  if (FlatDistance(kExplore[m_ExploreIndex], at) < kExploreReach) {
    m_ExploreIndex = (m_ExploreIndex + 1) % static_cast<int>(kExplore.size());
  }
  out = kExplore[m_ExploreIndex];
  return true;
}

void AutoplayBot::FollowPath(const glm::vec3& at, const glm::vec3& goal, float dt) {
  const engine::NavWorld* nav = engine::NavWorld::Current();
  m_RepathTimer -= dt;
  if (nav != nullptr && (m_RepathTimer <= 0.f || FlatDistance(goal, m_PathGoal) > 1.f)) {
    m_RepathTimer = kRepathSeconds;
    m_PathGoal = goal;
    const engine::NavPathResult path = nav->CalculatePath(at, goal, m_Corners);
    m_CornerCount = path.status == engine::NavPathStatus::Invalid ? 0 : path.cornerCount;
    m_NextCorner = std::min(1, m_CornerCount);
  }
  while (m_NextCorner < m_CornerCount && FlatDistance(m_Corners[m_NextCorner], at) < kCornerReach) {
    ++m_NextCorner;
  }
  const glm::vec3 next = m_NextCorner < m_CornerCount ? m_Corners[m_NextCorner] : goal;
  glm::vec3 direction = Normalised(Flat(next - at));

  // A wall or a crate the path did not foresee: step aside for a moment, then go on.
  m_StuckTimer += dt;
  if (m_StuckTimer > kStuckSeconds) {
    if (FlatDistance(at, m_StuckFrom) < kStuckDistance) {
      m_UnstickTimer = kUnstickSeconds;
      m_UnstickSide = m_Rng.Value() < 0.5f ? -1.f : 1.f;
      m_RepathTimer = 0.f;
      Press("a");
    }
    m_StuckTimer = 0.f;
    m_StuckFrom = at;
  }
  if (m_UnstickTimer > 0.f) {
    m_UnstickTimer -= dt;
    direction = Normalised(glm::cross(glm::vec3(0.f, 1.f, 0.f), direction) * m_UnstickSide -
                           direction * 0.5f);
  }
  m_Move = {0.f, 0.f};
  if (glm::length(direction) < 0.5f) return;
  // Faces the way it walks, as a person does, so the card's angle stays readable.
  if (const engine::Transform* body = m_Player.Get()) {
    const glm::vec3 forward = Normalised(Flat(body->Forward()));
    const glm::vec3 right = Normalised(Flat(body->Right()));
    m_Move = {glm::dot(direction, right), glm::dot(direction, forward)};
  }
}

void AutoplayBot::AimAt(game::PlayerEntity& player, const glm::vec3& eye, const glm::vec3& point) {
  const engine::Transform* body = m_Player.Get();
  const game::PlayerCamera* camera = player.PlayerCamera();
  if (body == nullptr || camera == nullptr) return;
  const float yawError = game::GameSequenceManager::AngleToTarget(eye, glm::vec3(0.f, 1.f, 0.f),
                                                                  Flat(body->Forward()), point);
  const glm::vec3 offset = point - eye;
  const float horizontal = glm::length(Flat(offset));
  const float wantPitch = -std::atan2(offset.y, std::max(horizontal, 0.01f)) * kDegrees;
  const float pitchError = wantPitch - camera->LookRotEulerX_Sum();
  // The card's angles grow to the left, the stick turns right; a positive stick looks up.
  m_Look = {StickFor(-yawError), StickFor(-pitchError)};
}

void AutoplayBot::Fight(game::PlayerEntity& player, game::EnemyEntity& enemy, const glm::vec3& eye,
                        float dt) {
  const glm::vec3 chest = enemy.transform()->position() + glm::vec3(0.f, kChestHeight, 0.f);
  AimAt(player, eye, chest);
  const float error = std::max(std::fabs(m_Look.x), std::fabs(m_Look.y)) * kFullStickDegrees;
  const float distance = FlatDistance(chest, eye);
  // Back away from what comes to bite, unless a crack would break off.
  if (distance < kTooClose && !m_Cracking) m_Move = {0.f, -1.f};
  // Bursts with a breath between them, so the spread settles before the next.
  m_BurstTimer -= dt;
  if (m_BurstTimer <= -m_RestSeconds && error <= kFireErrorDegrees) {
    m_BurstTimer = m_Rng.Range(0.25f, 0.5f);
    m_RestSeconds = m_Rng.Range(0.15f, 0.35f);
  }
  m_Trigger = m_BurstTimer > 0.f && error <= kFireErrorDegrees * 2.f;
}

void AutoplayBot::UseSyringe() {
  const game::ItemManager* items = game::ItemManager::Instance();
  if (items == nullptr) return;
  for (const game::ItemInstance* item : items->BackPack().ItemInstanceList()) {
    const game::ItemDataSO* data = item->ItemData();
    if (data == nullptr || data->ItemType() != game::ItemTypeE::Medic || item->ItemCount() <= 0) {
      continue;
    }
    // The backpack screen's use button, as a thumb would tap it.
    game::UIMessageHub_Ingame::OnItemConsumeBtnPressed.Invoke(data, 1);
    return;
  }
}

void AutoplayBot::Press(const char* button) {
  if (m_PressCount < static_cast<int>(m_Presses.size())) m_Presses[m_PressCount++] = button;
}

void AutoplayBot::Emit(std::vector<engine::InputEvent>& out) {
  for (int i = 0; i < m_ReleaseCount; ++i) out.push_back(Button(m_Releases[i], false));
  m_ReleaseCount = 0;
  out.push_back(Axis("leftx", m_Move.x));
  out.push_back(Axis("lefty", -m_Move.y));
  out.push_back(Axis("rightx", m_Look.x));
  out.push_back(Axis("righty", -m_Look.y));
  out.push_back(Axis("righttrigger", m_Trigger ? 1.f : 0.f));
  for (int i = 0; i < m_PressCount; ++i) {
    out.push_back(Button(m_Presses[i], true));
    m_Releases[m_ReleaseCount++] = m_Presses[i];
  }
  m_PressCount = 0;
}

void AutoplayBot::LetGo(std::vector<engine::InputEvent>& out) {
  m_Move = m_Look = {0.f, 0.f};
  m_Trigger = false;
  m_PressCount = 0;
  m_Goal = Goal::Done;
  Emit(out);
}

void AutoplayBot::Poll(std::int64_t, std::vector<engine::InputEvent>& out) {
  m_Move = {0.f, 0.f};
  m_Look = {0.f, 0.f};
  m_Trigger = false;
  const float dt = engine::Time::deltaTime();
  const float realDt = engine::Time::unscaledDeltaTime();

  // The raid's own canvases: settle when the retreat is done, leave when dead.
  if (m_SettlementShown && !m_Pressed) {
    m_Pressed = true;
    m_Goal = Goal::Done;
    game::UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  }
  if (m_DeathShown && !m_Pressed) {
    m_DeathTimer += realDt;
    if (m_DeathTimer > kDeathWaitSeconds) {
      m_Pressed = true;
      m_Goal = Goal::Done;
      game::IngameMessageHub::RequestForceExitGame.Invoke();
    }
  }
  game::PlayerEntity* player = Player();
  const engine::Transform* body = m_Player.Get();
  if (player == nullptr || body == nullptr || m_Goal == Goal::Done || m_DeathShown ||
      player->PlayerCamera() == nullptr || player->PlayerCamera()->lookRoot.Get() == nullptr) {
    Emit(out);
    return;
  }
  m_RaidTime += dt;
  if (m_RaidTime > kRaidTimeLimit && !m_Pressed) {
    m_Pressed = true;
    m_Goal = Goal::Done;
    game::IngameMessageHub::RequestForceExitGame.Invoke();
    Emit(out);
    return;
  }

  const engine::Transform* view = player->PlayerCamera()->lookRoot.Get();
  const glm::vec3 eye = view->position();
  const glm::vec3 at = body->position();
  m_SightTimer -= dt;
  if (m_SightTimer <= 0.f) {
    m_SightTimer = kSightSeconds;
    game::EnemyEntity* seen = EnemyInSight(eye, view->Forward());
    m_Foe = seen != nullptr ? engine::Handle<game::EnemyEntity>::From(seen)
                            : engine::Handle<game::EnemyEntity>{};
    if (m_Loot.Get() == nullptr) {
      game::ItemPickable* loot = LootInSight(eye, *player);
      m_LootTimer = 0.f;
      m_Loot = loot != nullptr ? engine::Handle<game::ItemPickable>::From(loot)
                               : engine::Handle<game::ItemPickable>{};
    }
  }
  const game::WeaponInstance* gun = player->CurWeaponIns();
  m_PickTimer += dt;
  if (gun != nullptr && gun->AmmoInMagazine() == 0 && gun->AmmoInBackPack() > 0 &&
      m_PickTimer > kPickPressSeconds) {
    m_PickTimer = 0.f;
    Press("x");
  }

  game::EnemyEntity* foe = m_Foe.Get();
  m_SyringeTimer += dt;
  if (m_Health < kLowHealth && m_SyringeTimer > kSyringeSeconds &&
      (foe == nullptr || m_Health < kLowHealth * 0.5f)) {
    m_SyringeTimer = 0.f;
    UseSyringe();
  }
  const bool armed = gun != nullptr && gun->AmmoInMagazine() + gun->AmmoInBackPack() > 0;
  // With nothing left to shoot, walking on beats standing in front of them.
  if (foe != nullptr && !foe->IsDead() && armed) {
    Fight(*player, *foe, eye, dt);
    Emit(out);
    return;
  }
  m_BurstTimer = 0.f;
  // Loot on the way comes first, except in the smoke, where only the retreat matters.
  if (!m_InZone && !m_Cracking && GoForLoot(*player, eye, at, dt)) {
    Emit(out);
    return;
  }

  glm::vec3 goal;
  if (!Destination(at, goal)) {
    Emit(out);
    return;
  }
  if (m_Goal == Goal::Extract && m_InZone) {
    // Inside the smoke: ask for the retreat and wait it out.
    if (!m_Retreating && m_PickTimer > kPickPressSeconds) {
      m_PickTimer = 0.f;
      game::UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
    }
    if (FlatDistance(goal, at) < 2.f) {
      Emit(out);
      return;
    }
  }
  if (m_Goal == Goal::Crack && m_Cracking) {
    Emit(out);
    return;
  }
  const bool nearTarget = m_Goal == Goal::Crack && FlatDistance(goal, at) < kPickReach * 2.f;
  if (nearTarget) {
    // Close by: look down at the desk and confirm when the prompt offers the crack.
    AimAt(*player, eye, goal + glm::vec3(0.f, 1.f, 0.f));
    if (m_Pick == game::PickStateE::MissionObjAllGreen && m_PickTimer > kPickPressSeconds) {
      m_PickTimer = 0.f;
      Press("dpup");
    }
    if (FlatDistance(goal, at) > kPickReach) FollowPath(at, goal, dt);
    Emit(out);
    return;
  }
  FollowPath(at, goal, dt);
  const glm::vec3 next = m_NextCorner < m_CornerCount ? m_Corners[m_NextCorner] : goal;
  AimAt(*player, eye, glm::vec3(next.x, eye.y, next.z));
  Emit(out);
}

}  // namespace app
