#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/base/random.h"
#include "engine/input/input_source.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"
#include "game/raid/raid_types.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {
class EnemyEntity;
class ExtractionPoint_Mission;
class ItemPickable;
class PlayerEntity;
}  // namespace game

namespace app {

/// A player at the controls who is a program: it reads only what the raid shows a player (the
/// mission card's bearing and range, the pick prompt, health, the ammunition count, enemies in
/// its line of sight, the flares over the extraction zones) and the navigation mesh to find its
/// way, and answers with a gamepad's sticks, triggers and buttons and the raid canvases'
/// buttons, as a person would. It hunts the nearest crack target, cracks it, fights whoever it
/// sees, then walks to the nearest extraction zone, retreats and settles.
///
/// Everything it decides comes from the engine clock and its own stream of the raid seed, so a
/// seed replays the same raid.
class AutoplayBot final : public engine::IInputSource {
 public:
  static constexpr float kTurnDegreesPerSecond = 240.f;  // fastest a thumb swings the view
  static constexpr float kSightRange = 40.f;             // metres an enemy is noticed at
  static constexpr float kSightHalfAngle = 75.f;         // degrees either side of the view
  static constexpr float kLowHealth = 0.4f;              // fraction of the bar
  static constexpr float kRaidTimeLimit = 600.f;         // game seconds before it gives up

  AutoplayBot();
  ~AutoplayBot() override;

  void Poll(std::int64_t frame, std::vector<engine::InputEvent>& out) override;

  /// Releases the sticks and the trigger, for a person taking over.
  void LetGo(std::vector<engine::InputEvent>& out);

  /// Seeds the bot for a new raid; the last raid's memories go.
  void BeginRaid(std::uint64_t seed);

 private:
  enum class Goal : std::uint8_t { Explore, Crack, Extract, Done };

  struct BearingSample {
    glm::vec3 from{0.f};
    glm::vec3 direction{0.f};  // unit, horizontal
  };

  void OnPlayerTransform(engine::Handle<engine::Transform> player);
  void OnNotice(game::MissionNotifyState state, float angle);
  void OnCracked(int count);
  void OnPickUI(game::PickStateE state, const game::ItemPickable* pickable);
  void OnHealth(float health, float maxHealth);
  void OnExtractionPoint(game::ExtractionPoint_Mission* point);
  void OnRetreatCanvas() { m_InZone = true; }
  void OnRetreatCanvasClosed() { m_InZone = false; }
  void OnRetreatStart(float) { m_Retreating = true; }
  void OnRetreatStop() { m_Retreating = false; }
  void OnCrackStart(float) { m_Cracking = true; }
  void OnCrackStop() { m_Cracking = false; }
  void OnSettlementCanvas(int, int, int) { m_SettlementShown = true; }
  void OnDeathCanvas() { m_DeathShown = true; }

  game::PlayerEntity* Player() const;
  /// The least-squares meeting point of the bearings heard so far, once they cross.
  bool EstimateTarget(glm::vec3& out) const;
  /// The enemy in sight nearest the player, or null.
  game::EnemyEntity* EnemyInSight(const glm::vec3& eye, const glm::vec3& forward);
  /// Ammunition for the gun in hand or a syringe, in sight and within reach of a short walk.
  game::ItemPickable* LootInSight(const glm::vec3& eye, const game::PlayerEntity& player);
  /// Walks to the loot and picks it; false when there is none to go for.
  bool GoForLoot(game::PlayerEntity& player, const glm::vec3& eye, const glm::vec3& at, float dt);
  /// Where to walk now for the goal in hand.
  bool Destination(const glm::vec3& at, glm::vec3& out);
  void FollowPath(const glm::vec3& at, const glm::vec3& goal, float dt);
  void Fight(game::PlayerEntity& player, game::EnemyEntity& enemy, const glm::vec3& eye, float dt);
  void AimAt(game::PlayerEntity& player, const glm::vec3& eye, const glm::vec3& point);
  void UseSyringe();
  void Press(const char* button);
  void Emit(std::vector<engine::InputEvent>& out);

  engine::Random m_Rng;
  Goal m_Goal = Goal::Explore;
  engine::Handle<engine::Transform> m_Player;
  std::vector<BearingSample> m_Bearings;
  std::vector<glm::vec3> m_Extractions;
  std::vector<game::EnemyEntity*> m_Enemies;
  engine::Handle<game::EnemyEntity> m_Foe;
  engine::Handle<game::ItemPickable> m_Loot;
  float m_LootTimer = 0.f;  // seconds spent on this loot
  std::array<engine::Handle<game::ItemPickable>, 8> m_GivenUp{};
  int m_GivenUpCount = 0;
  std::array<engine::Collider*, 32> m_Overlaps{};
  int m_ExploreIndex = 0;
  int m_Cracked = 0;
  float m_Health = 1.f;  // fraction
  game::PickStateE m_Pick = game::PickStateE::SeeNothing;
  bool m_InZone = false;
  bool m_Retreating = false;
  bool m_Cracking = false;
  bool m_SettlementShown = false;
  bool m_DeathShown = false;
  bool m_Pressed = false;  // settlement or exit tapped

  // Path following.
  std::array<glm::vec3, 64> m_Corners{};
  int m_CornerCount = 0;
  int m_NextCorner = 0;
  glm::vec3 m_PathGoal{0.f};
  float m_RepathTimer = 0.f;  // seconds
  float m_SightTimer = 0.f;   // seconds
  float m_StuckTimer = 0.f;   // seconds
  glm::vec3 m_StuckFrom{0.f};
  float m_UnstickTimer = 0.f;  // seconds of sidestep left
  float m_UnstickSide = 1.f;
  float m_BurstTimer = 0.f;    // seconds; >0 holding the trigger, <0 resting
  float m_RestSeconds = 0.f;   // between this burst and the next
  float m_PickTimer = 0.f;     // seconds since the last pick press
  float m_RaidTime = 0.f;      // game seconds
  float m_DeathTimer = 0.f;    // seconds the death canvas has shown
  float m_SyringeTimer = 0.f;  // seconds since the last try

  // This tick's controls.
  glm::vec2 m_Move{0.f};
  glm::vec2 m_Look{0.f};
  bool m_Trigger = false;
  std::array<const char*, 4> m_Presses{};
  int m_PressCount = 0;
  std::array<const char*, 4> m_Releases{};
  int m_ReleaseCount = 0;

  game::HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace app
