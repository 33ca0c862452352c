#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/base/enum_names.h"
#include "game/entities/entity_types.h"

namespace game {

/// The brain's designer values. The brain derives from this, so the names are its fields'.
struct EnemyBrainSettings {
  glm::vec3 headHeight{0.f, 1.6f, 0.f};  // metres from the feet to the eyes
  float sightRange = 15.f;               // metres
  float sightAngle = 120.f;              // degrees, full width of the view cone
  float detectInterval = 0.3f;           // seconds between sight queries
  float moveUpdateInterval = 0.25f;      // seconds between chase destination refreshes
  float attackRange = 1.5f;              // metres
  float attackAngleVel = 8.f;            // degrees per update while attacking
  float hearingRange = 30.f;             // metres
  float patient = 5.f;                   // seconds spent at a heard shot
  float cruiseSpeed = 1.2f;              // metres per second outside a chase
  float runSpeed = 5.f;                  // metres per second in a chase
};

/// Which of the two attack patterns answers the attack's hit event.
enum class EnemyAttackKind : std::int32_t {
  Zombie = 0,     // a melee box at the head
  Mercenary = 1,  // an aimed hit-scan shot
};

inline constexpr auto kEnemyAttackKindNames = std::to_array<engine::EnumName<EnemyAttackKind>>({
    {EnemyAttackKind::Zombie, "EnemyAttackPattern_Zombie"},
    {EnemyAttackKind::Mercenary, "EnemyAttackPattern_Mercen"},
});

/// A sound as the data names it: a catalogue clip name and a volume in [0, 1]. The prefab turns
/// the name into the clip's GUID.
struct EnemySoundTuning {
  std::string clip;
  float volume = 1.f;
};

struct ZombieAttackTuning {
  glm::vec3 atkRange{1.f, 0.9f, 1.f};  // metres: half extents; x is also the reach
  EnemySoundTuning atkAudio;
};

struct MercenAttackTuning {
  float fireRange = 40.f;   // metres
  float inaccuracy = 0.6f;  // about the metres a shot misses by at the target, effective 0..1
  glm::vec3 muzzleOffset{0.18f, 1.3f, 1.1f};  // metres from the feet, in the enemy's frame
  std::string muzzleFx;                       // pooled flash effect, by catalogue name
  EnemySoundTuning atkAudio;
};

/// Everything a kind of enemy is made of, parsed from its actor file before the raid.
struct EnemyKindTuning {
  std::string kind;  // "zombie", "mercenary": names the prefab and the messages
  Camp entityCamp = Camp::Zombie;
  float maxHealth = 100.f;
  float power = 10.f;  // damage per blow or shot, before the hit box scales it
  int headBounty = 0;  // coins for the kill
  EnemyBrainSettings brain;
  EnemyAttackKind attackPattern = EnemyAttackKind::Zombie;
  ZombieAttackTuning zombieAttack;
  MercenAttackTuning mercenAttack;
  float agentRadius = 0.35f;        // metres, also of the movement collider
  float agentHeight = 1.8f;         // metres, also of the movement collider
  float agentAcceleration = 8.f;    // metres per second squared
  float agentAngularSpeed = 360.f;  // degrees per second
  std::string animator;             // controller file under data/anim/
  std::string model;                // greybox model under data/models/
  std::string voice;                // catalogue clip of the enemy's call when it notices someone
  float voiceVolume = 0.7f;
};

/// The tuning and how many problems reading it met. Each problem was logged as
/// `file: key: problem (got X)`; the value in question keeps its default.
struct EnemyKindTuningResult {
  EnemyKindTuning tuning;
  int errorCount = 0;
  int warningCount = 0;

  /// A raid must not start with an enemy whose data had errors.
  bool IsValid() const { return errorCount == 0; }
};

/// Reads an enemy kind's actor file (`data/actors/zombie.json`, `data/actors/mercenary.json`).
/// Never throws.
class EnemyKindTuningLoader {
 public:
  static constexpr std::string_view kZombieFile = "actors/zombie.json";
  static constexpr std::string_view kMercenaryFile = "actors/mercenary.json";

  /// `file` is read from disk; messages name it by `label` (data/actors/ and the file's name
  /// when empty).
  static EnemyKindTuningResult Load(const std::filesystem::path& file, std::string_view label = {});
  static EnemyKindTuningResult Parse(std::string_view text, std::string_view label);
};

}  // namespace game
