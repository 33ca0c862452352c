#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "game/player/simple_button.h"
#include "game/player/touch_handler.h"

namespace game {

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
  float opacity = 1.f;  // multiplies the drawn alpha; the player's layout sets it
};

struct RaidButtonLayout {
  ButtonType type = ButtonType::Jump;
  glm::vec2 center{0.f};
  float diameter = 120.f;  // interface units
  std::string label;
  float opacity = 1.f;  // multiplies the drawn alpha; the player's layout sets it
};

/// The name of a control's widget, which also names it in the player's saved layout.
std::string_view RaidControlName(StickType type);
std::string_view RaidControlName(ButtonType type);

/// Where the touch controls sit and how they behave (`data/ui/raid_controls.json`).
struct RaidControlsLayout {
  static constexpr std::string_view kFileLabel = "data/ui/raid_controls.json";

  glm::vec2 rotRange{3.f, 5.f};  // degrees
  float reactSpeed = 5.f;        // per second
  float margin = 40.f;           // interface units every control keeps from the safe area's edges
  /// How wide, in millimetres, the screen the layout is drawn for is (its 1920 units): on a
  /// touch screen of known density the controls keep the size they have there. 0: sizes stay in
  /// interface units.
  float physicalWidthMm = 0.f;
  std::vector<RaidStickLayout> sticks;
  std::vector<RaidButtonLayout> buttons;
  int errorCount = 0;

  /// Problems are logged as `file: key: problem`; a bad entry is skipped.
  static RaidControlsLayout Load(const std::filesystem::path& file,
                                 std::string_view label = kFileLabel);
  static RaidControlsLayout Parse(std::string_view text, std::string_view label = kFileLabel);
};

}  // namespace game
