#pragma once

namespace engine {
class Engine;
}

namespace app {

/// Fills the boot scene of `engine` with the long-lived services. The boot scene is never
/// unloaded; menu and level scenes load on top of it.
void BuildBootScene(engine::Engine& engine);

}  // namespace app
