#pragma once

#include <cstdint>

namespace engine {
class Transform;
}

// The gallery's screen panels: one of each interface element the raid and the menu use.
namespace app::gallery {

/// The menu column: tabs, buttons, settings, a scrolling storage list.
void BuildMenuColumn(engine::Transform* canvas);
/// The mission card, the backpack lines and the coin counter.
void BuildMissionColumn(engine::Transform* canvas);
/// The raid's heads-up display; `seed` drives the hit cross's shake.
void BuildRaidHud(engine::Transform* canvas, std::uint64_t seed);

}  // namespace app::gallery
