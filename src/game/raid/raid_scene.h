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
#include "game/player/simple_button.h"
#include "game/player/touch_handler.h"

namespace engine {
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class PlayerEntity;

/// One touch area of the raid's controls. Points are reference-canvas units from the
/// bottom-left (1920 x 1080); an area is either stretched between anchors (fractions of the
/// safe area) or a fixed rectangle around `center`.
struct RaidStickLayout {
  StickType type = StickType::Move;
  bool stretched = true;
  glm::vec2 anchorMin{0.f};
  glm::vec2 anchorMax{1.f};
  glm::vec2 center{0.f};
  glm::vec2 size{0.f};
  bool hasBase = false;  // else the base rests at the area's centre
  glm::vec2 base{0.f};
  bool dynamic = false;
  bool pad = false;
  float offsetSensitivity = 1.f;
  float offsetCullThreshold = 0.f;  // interface units
  float maxLength = 130.f;          // interface units
  bool drawBase = true;
};

struct RaidButtonLayout {
  ButtonType type = ButtonType::Jump;
  glm::vec2 center{0.f};
  float diameter = 120.f;  // interface units
  std::string label;
};

/// Where the touch controls sit and how they behave (`data/ui/raid_controls.json`).
struct RaidControlsLayout {
  static constexpr std::string_view kFileLabel = "data/ui/raid_controls.json";

  glm::vec2 rotRange{3.f, 5.f};  // degrees
  float reactSpeed = 5.f;        // per second
  float margin = 40.f;           // interface units every control keeps from the safe area's edges
  std::vector<RaidStickLayout> sticks;
  std::vector<RaidButtonLayout> buttons;
  int errorCount = 0;

  /// Problems are logged as `file: key: problem`; a bad entry is skipped.
  static RaidControlsLayout Load(const std::filesystem::path& file,
                                 std::string_view label = kFileLabel);
  static RaidControlsLayout Parse(std::string_view text, std::string_view label = kFileLabel);
};

/// Marks where the player enters the level. The player is built with the level, so its input
/// hears every control that announces itself; the marker then puts it on its own place and
/// heading before anything moves.
class RaidPlayerSpawn final : public engine::Component {
 public:
  engine::Handle<PlayerEntity> player;

 protected:
  void Awake() override;
};

/// Draws the level's bare collision boxes as greybox surfaces (floor, walls, roofs, crates) and
/// lights them with a sun, so the level can be seen and walked in the window. Boxes that
/// already draw themselves are left alone.
class RaidLevelDressing final : public engine::Component {
 public:
  static constexpr float kCrateSize = 1.5f;  // metres: no side longer is a crate
  static constexpr float kSlabHeight = 1.f;  // metres: no thicker and wide is a floor or roof

 protected:
  void Start() override;

 private:
  void Dress(engine::GameObject& object);
};

/// Puts the player into the level scene: replaces the level's spawn marker with one that
/// builds the player (entity, movement, stance, input, first-person camera) and the raid's
/// canvas (touch controls and a crosshair), and makes sure pointers reach that canvas.
class RaidScene {
 public:
  static constexpr std::string_view kSpawnPrefab = "PlayerSpawn";
  static constexpr std::string_view kPlayerName = "Player";  // the player's root object
  static constexpr std::string_view kControlsFile = "ui/raid_controls.json";
  static constexpr std::string_view kPlayerFile = "actors/player.json";
  static constexpr float kCameraFieldOfView = 70.f;  // degrees, vertical

  /// Reads the player's tuning and the controls' layout from `dataFolder` and registers the
  /// spawn prefab. False (logged) when either file had errors: a raid must not start then.
  static bool Register(engine::PrefabRegistry& prefabs, const std::filesystem::path& dataFolder);

  /// The player with its input and camera, at `feet`, in the scene being built (or the active
  /// one). nullptr without a running engine.
  static PlayerEntity* BuildRaidPlayer(const PlayerTuning& tuning, const glm::vec3& feet);
  /// The raid's screen canvas with the touch controls and the crosshair, with an event system
  /// when none is running.
  static engine::GameObject* BuildRaidCanvas(const RaidControlsLayout& layout);
};

}  // namespace game
