#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "app/gallery_scene.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/model_library.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The gallery's world: the raid level's greybox dressed with models, walking people and lights,
// a slowly swaying view, and the world-space canvases.
namespace app::gallery {

constexpr glm::vec3 kViewPoint{44.f, 2.4f, 22.f};  // metres: south of the yard's containers
constexpr glm::vec3 kLookAt{62.f, 1.2f, 46.f};

/// What the level's factories borrow while it builds.
struct Assets {
  int walkers = 0;  // made so far
  engine::ModelLibrary models;
  std::shared_ptr<const engine::AnimatorController> walker;
  std::uint64_t seed = 1;
};

engine::GameObject* AddModel(const Assets& assets, std::string_view name, engine::Transform* parent,
                             glm::vec3 position = glm::vec3(0.f), float yawDegrees = 0.f);
/// The level (or a yard of its own when it cannot be read), walkers near the view, the lights.
void BuildWorld(const std::filesystem::path& data, Assets& assets, GalleryContents& contents);
/// The gun in hand with its ammunition display, and the terminal's panel.
void BuildWorldCanvases(const Assets& assets, engine::Transform* eye);
/// Turns `eye` slowly from side to side about the view point.
void AddViewSway(engine::GameObject& eye);

}  // namespace app::gallery
