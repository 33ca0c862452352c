#pragma once

#include <cstdint>
#include <filesystem>

namespace engine {
class Renderer;
}

namespace app {

/// Fills the active scene with a greybox yard to look at in the window: floor, walls,
/// containers and crates, a guard with a rifle, a terminal on a desk, lights, fog, a green
/// flare, muzzle flashes and impacts, and a caption in Chinese and English. Models come from
/// `modelFolder`; a model that fails to load is left out. With a renderer, the caption is drawn
/// through its interface batch. `seed` drives the particles.
void BuildDemoScene(const std::filesystem::path& modelFolder, std::uint64_t seed,
                    engine::Renderer* renderer);

}  // namespace app
