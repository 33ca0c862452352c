#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace game {
struct DeploymentSettings;
}

namespace app {

/// Fills the boot scene of `engine` with the long-lived services. The boot scene is never
/// unloaded; menu and level scenes load on top of it. False when the game data reported an error
/// (the services still come up, on their stand-in values).
bool BuildBootScene(engine::Engine& engine);

/// Reads `dataFolder`/deployment.json into DeploymentSettings::Current, warning when the advert
/// slot is empty. False when the file reported an error (the services then run unconfigured).
bool LoadDeploymentSettings(const std::filesystem::path& dataFolder);

/// Adds the platform SDK and account managers over the local game platform configured by
/// `settings`, serving its requests on the caller's thread.
void AddPlatformServices(const game::DeploymentSettings& settings);
/// Moves the platform services onto their own thread, as a real service answers; for a window,
/// before its first frame.
void UseThreadedPlatformServices();

/// Adds the item manager (unless one is registered), the scene loader with the catalogue of
/// `dataFolder`, and the pool manager with its configuration to the active scene. False when
/// the catalogue or the pool configuration reported an error.
bool AddResourceManagers(const std::filesystem::path& dataFolder);

}  // namespace app
