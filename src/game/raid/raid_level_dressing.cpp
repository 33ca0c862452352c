/*
 * Gives a level's bare obstacle boxes visible surfaces and adds a sun when the level has no light.
 * Start sends each scene root through Dress, which walks the tree and hangs a scaled box renderer
 * under each collider that qualifies, with the material SurfaceFor picks. The search for a light
 * is a second pass over the same roots. RaidStill uses SurfaceFor and the sun constants too, so a
 * change to them also alters the still.
 */
#include "game/raid/raid_level_dressing.h"

#include <algorithm>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/resources/game_layers.h"

namespace game {
namespace {

constexpr auto Surface = engine::Material::Surface;
// These materials are constants with static storage, so the references SurfaceFor returns stay
// valid for the whole run.
constexpr engine::Material kFloorSurface =
    Surface({0.46f, 0.46f, 0.44f}, engine::ProceduralTexture::Checker, 2.f, 0.18f);
constexpr engine::Material kWallSurface =
    Surface({0.62f, 0.58f, 0.52f}, engine::ProceduralTexture::Noise, 0.8f, 0.35f);
constexpr engine::Material kRoofSurface =
    Surface({0.40f, 0.42f, 0.45f}, engine::ProceduralTexture::Noise, 1.5f, 0.4f);
constexpr engine::Material kCrateSurface =
    Surface({0.58f, 0.44f, 0.26f}, engine::ProceduralTexture::Planks, 0.25f, 0.5f);

}  // namespace

void RaidLevelDressing::Start() {
  engine::Scene* scene = gameObject()->scene();
  if (scene == nullptr) return;
  // A copy: dressing adds children, never roots, but the list must not move under the loop.
  std::vector<engine::GameObject*> roots;
  scene->GetRootGameObjects(roots);
  for (engine::GameObject* root : roots) Dress(*root);
  bool lit = false;
  for (engine::GameObject* root : roots)
    lit = lit || root->GetComponentInChildren<engine::Light>(true);
  if (!lit) {
    // Under the marker, so the sun leaves with the level.
    engine::GameObject* sun = engine::GameObject::Create("Sun", transform());
    sun->transform()->SetEulerAngles(kSunEuler);
    sun->AddComponent<engine::Light>(engine::LightType::Directional, kSunColour, kSunIntensity);
  }
}

void RaidLevelDressing::Dress(engine::GameObject& object) {
  // Children first: the greybox child added below must not be visited.
  for (int i = object.transform()->childCount() - 1; i >= 0; --i) {
    Dress(*object.transform()->GetChild(i)->gameObject());
  }
  const auto* box = object.GetComponent<engine::BoxCollider>();
  // The renderer search covers descendants, which have been dressed by now, so a box with a drawn
  // box below it gets no greybox of its own.
  if (box == nullptr || object.layer() != GameLayers::kObstacle ||
      object.GetComponentInChildren<engine::MeshRenderer>(true) != nullptr) {
    return;
  }
  const glm::vec3 size = box->size();
  engine::GameObject* shape = engine::GameObject::Create("Greybox", object.transform());
  // The size becomes the local scale of a child, so any scale on the object itself still applies
  // on top.
  shape->transform()->SetLocalScale(size);
  shape->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box,
                                            SurfaceFor(size, object.transform()->position().y));
}

// The order of the tests matters. A 1.2 x 0.5 x 1.2 box is also thin enough for a slab, but the
// crate test comes first. A 10 x 0.5 x 10 box is floor at height -0.25 and roof at 3 (or at
// exactly 0), and a 10 x 3 x 0.3 box is wall.
const engine::Material& RaidLevelDressing::SurfaceFor(const glm::vec3& size, float height) {
  const float longest = std::max({size.x, size.y, size.z});
  if (longest <= kCrateSize) return kCrateSurface;
  if (size.y <= kSlabHeight) return height < 0.f ? kFloorSurface : kRoofSurface;
  return kWallSurface;
}

}  // namespace game
