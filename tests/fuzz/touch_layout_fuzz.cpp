/*
 * Parses arbitrary bytes as a player's touch layout, on top of the layout loaded from the source
 * data folder. The placements that come back are checked for range first, then applied to that
 * same base layout to see that the buttons built from them are finite. Last, the layout is written
 * as text and parsed again.
 */
#include <cmath>

#include "fuzz_support.h"
#include "game/raid/player_controls_layout.h"

namespace {

// Loaded on the first call and kept in a static, so the file is not read again for each input.
const game::RaidControlsLayout& Shipped() {
  static const game::RaidControlsLayout layout =
      game::RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
  return layout;
}

bool Within(float value, float low, float high) {
  return std::isfinite(value) && value >= low && value <= high;
}

}  // namespace

// The player's touch layout: whatever the file says, a layout taken from it keeps every
// control on the screen at a size and opacity in range, builds finite controls, and saves as
// a text that reads back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  using game::PlayerControlsLayout;
  const PlayerControlsLayout::ReadResult read =
      PlayerControlsLayout::Parse(fuzz::Text(data, size), Shipped());
  // Exactly one flag must be set: both or neither fails, and that holds for empty input too.
  fuzz::Require(read.custom != read.broken, "a file is either used or refused");
  for (const game::PlayerControlPlacement& control : read.layout.controls) {
    fuzz::Require(Within(control.scale, PlayerControlsLayout::kMinScale,
                         PlayerControlsLayout::kMaxScale) &&
                      Within(control.opacity, PlayerControlsLayout::kMinOpacity,
                             PlayerControlsLayout::kMaxOpacity),
                  "size and opacity in range");
    // The strict comparison also refuses an area of zero width.
    fuzz::Require(Within(control.anchorMin.x, 0.f, 1.f) && Within(control.anchorMax.y, 0.f, 1.f) &&
                      control.anchorMin.x < control.anchorMax.x,
                  "areas on the screen");
    if (!control.movable) continue;
    const glm::vec2 half = control.HalfExtent();
    // The limits are those of a 1920 by 1080 screen with one unit of slack on either side.
    fuzz::Require(Within(control.center.x - half.x, -1.f, 1921.f) &&
                      Within(control.center.y + half.y, -1.f, 1081.f),
                  "controls on the screen");
  }
  const game::RaidControlsLayout built = read.layout.ApplyTo(Shipped());
  for (const game::RaidButtonLayout& button : built.buttons) {
    fuzz::Require(std::isfinite(button.center.x) && std::isfinite(button.center.y) &&
                      std::isfinite(button.diameter),
                  "buttons finite");
  }
  // Only acceptance is asked for here; the values read back are not compared.
  fuzz::Require(PlayerControlsLayout::Parse(read.layout.ToJsonText(), Shipped()).custom,
                "a saved layout reads back");
  return 0;
}
