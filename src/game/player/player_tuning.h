#pragma once

#include <filesystem>
#include <string_view>

#include "game/entities/entity_types.h"
#include "game/player/aim_assist.h"
#include "game/player/arms_physics_handler_player.h"
#include "game/player/player_height_handler.h"
#include "game/player/player_movement_state_system.h"
#include "game/player/sight_pick_handler_player.h"

namespace game {

/// Every designer value of the player, parsed from its actor file before the raid.
struct PlayerTuning {
  Camp entityCamp = Camp::Player;
  float maxHealth = 100.f;
  float power = 0.f;            // shots use the gun's power
  int headBounty = 0;           // coins
  float recoverInterval = 5.f;  // seconds
  float recoverSpeed = 0.04f;   // fraction of maximum health per second
  PlayerMovementSettings movement;
  PlayerHeightSettings height;
  ArmsPhysicsSettings arms;
  SightPickSettings sightPick;
  AimAssistSettings aimAssist;
  float radius = 0.35f;     // metres, of the movement capsule and the hit box
  float stepOffset = 0.3f;  // metres
  float slopeLimit = 45.f;  // degrees
};

/// The tuning and how many problems reading it met. Each problem was logged as
/// `file: key: problem (got X)`; the value in question keeps its default.
struct PlayerTuningResult {
  PlayerTuning tuning;
  int errorCount = 0;
  int warningCount = 0;

  /// A raid must not start on a player whose data had errors.
  bool IsValid() const { return errorCount == 0; }
};

/// Reads the player's actor file (`data/actors/player.json`). Never throws.
class PlayerTuningLoader {
 public:
  static constexpr std::string_view kFileLabel = "data/actors/player.json";

  /// `file` is read from disk; messages name it by `label`.
  static PlayerTuningResult Load(const std::filesystem::path& file,
                                 std::string_view label = kFileLabel);
  static PlayerTuningResult Parse(std::string_view text, std::string_view label = kFileLabel);
};

}  // namespace game
