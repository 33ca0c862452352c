#pragma once

namespace engine {
class DevOverlayLines;
}

namespace app {

/// The overlay's enemy section: one line per enemy in the raid with its brain's state and why
/// it last changed.
void WriteEnemyOverlay(engine::DevOverlayLines& lines);

}  // namespace app
