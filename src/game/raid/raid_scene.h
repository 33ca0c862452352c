#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/player/player_tuning.h"
#include "game/raid/raid_controls_layout.h"
#include "game/ui/raid/combat_hud_tuning.h"

namespace engine {
struct ModelAsset;
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class ArmsAnimators;
class PlayerEntity;

/// Marks where the player enters the level. The player is built with the level, so its input
/// hears every control that announces itself; the marker then puts it on its own place and
/// heading before anything moves.
class RaidPlayerSpawn final : public engine::Component {
 public:
  engine::Handle<PlayerEntity> player;

 protected:
  void Awake() override;
};

/// Puts the player into the level scene: replaces the level's spawn marker with one that
/// builds the player (entity, movement, stance, input, first-person camera) and the raid's
/// canvas (touch controls and a crosshair), and makes sure pointers reach that canvas.
class RaidScene {
 public:
  static constexpr std::string_view kSpawnPrefab = "PlayerSpawn";
  static constexpr std::string_view kPlayerName = "Player";  // the player's root object
  static constexpr std::string_view kControlsFile = "ui/raid_controls.json";
  static constexpr std::string_view kHudFile = "ui/combat_hud.json";
  static constexpr std::string_view kPlayerFile = "actors/player.json";
  static constexpr std::string_view kArmModelFile = "models/fp_arm.json";
  // The level the map's one entry starts, which the touch layout editor shows a still of.
  static constexpr std::string_view kStillLevelFile = "levels/level_01.json";
  static constexpr float kCameraFieldOfView = 70.f;  // degrees, vertical
  // Near enough that the gun held a hand's width from the eye is never cut open.
  static constexpr float kCameraNearClip = 0.03f;  // metres
  static constexpr float kCameraFarClip = 400.f;   // metres

  /// Reads the player's tuning, the controls' layout and the arms' animators from `dataFolder`
  /// and registers the spawn prefab. False (logged) when any had errors: a raid must not start
  /// then.
  static bool Register(engine::PrefabRegistry& prefabs, const std::filesystem::path& dataFolder);

  /// The player with its input, camera, hands and first-person arms (drawn with `armModel`,
  /// none when null), at `feet`, in the scene being built (or the active one). nullptr without
  /// a running engine. Without `arms` the hands play nothing.
  static PlayerEntity* BuildRaidPlayer(const PlayerTuning& tuning, const glm::vec3& feet,
                                       std::shared_ptr<const ArmsAnimators> arms = nullptr,
                                       std::shared_ptr<const engine::ModelAsset> armModel = {});
  /// The raid's screen canvas with the touch controls and the combat HUD, with an event system
  /// when none is running.
  static engine::GameObject* BuildRaidCanvas(const RaidControlsLayout& layout,
                                             const CombatHudTuning& hud = {});
};

}  // namespace game
