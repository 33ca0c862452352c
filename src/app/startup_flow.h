#pragma once

#include <filesystem>

namespace app {

/// The player's way into the game: the opening video, the title screen and the loading screen
/// (from the scene file `scenes/opening.json`) in the boot scene. The video's end starts the
/// account flow; the title's tap loads the menu.
///
/// With `autoEnter` nobody is at the controls (headless, or the bot plays): the video is cut on
/// its first frame and the title entered as soon as login and compliance have passed.
/// False (logged) when the scene loader is missing, its catalogue is broken or the scene file
/// has errors.
bool BuildStartupFlow(const std::filesystem::path& dataFolder, bool autoEnter);

/// The daily reward's manager in the boot scene, for runs that stay in the menu (once).
void AddGameEventManager();

}  // namespace app
