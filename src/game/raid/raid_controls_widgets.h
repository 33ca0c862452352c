#pragma once

#include "game/raid/raid_controls_layout.h"

namespace engine {
class Transform;
}

namespace game {

/// The touch controls of `layout` under `canvas`, inside the safe area, laid out by the controls
/// fitter for the screen they are shown on (build them while the canvas is inactive).
void BuildRaidControls(engine::Transform& canvas, const RaidControlsLayout& layout);

}  // namespace game
