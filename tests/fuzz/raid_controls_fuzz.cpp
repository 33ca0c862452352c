/*
 * Parses arbitrary bytes as a raid controls layout and requires the numbers of its general
 * settings, sticks and buttons to be finite.
 */
#include <cmath>

#include "fuzz_support.h"
#include "game/raid/raid_controls_layout.h"

namespace {
// One bad component is enough to fail the pair, so a NaN in x is caught even when y is an ordinary
// number.
bool Finite(glm::vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

// The touch-controls layout: whatever the file says, every value the controls are built from
// is a finite number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Parse hands back a layout whatever the text was, so the checks below also run on the result of
  // empty or malformed input.
  const game::RaidControlsLayout layout = game::RaidControlsLayout::Parse(fuzz::Text(data, size));
  fuzz::Require(Finite(layout.rotRange) && std::isfinite(layout.reactSpeed) &&
                    std::isfinite(layout.margin),
                "layout values finite");
  for (const game::RaidStickLayout& stick : layout.sticks) {
    fuzz::Require(Finite(stick.anchorMin) && Finite(stick.anchorMax) && Finite(stick.center) &&
                      Finite(stick.size) && Finite(stick.base) &&
                      std::isfinite(stick.offsetSensitivity) &&
                      std::isfinite(stick.offsetCullThreshold) && std::isfinite(stick.maxLength),
                  "stick values finite");
  }
  for (const game::RaidButtonLayout& button : layout.buttons) {
    fuzz::Require(Finite(button.center) && std::isfinite(button.diameter), "button values finite");
  }
  return 0;
}
