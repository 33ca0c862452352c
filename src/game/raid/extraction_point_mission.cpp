/*
 * Builds two prefabs, the extraction point and the flare smoke that marks one, and has each point
 * announce itself to the raid on Start. A point supplies only a position; the range and the timing
 * of the extraction are held by the listener.
 */
#include "game/raid/extraction_point_mission.h"

#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/ingame_message_hub.h"

namespace game {
namespace {

constexpr glm::vec3 kFlareSize{0.12f, 0.3f, 0.12f};  // metres
constexpr glm::vec3 kFlareOffset{0.f, 0.15f, 0.f};   // metres: standing on the ground
constexpr glm::vec3 kFlareGlow{0.25f, 1.f, 0.35f};

bool BuildPoint(engine::GameObject& root, const engine::JsonValue& params) {
  // An empty list of known keys means that any parameter given to this prefab draws a warning.
  params.WarnUnknownKeys({});
  root.AddComponent<ExtractionPoint_Mission>();
  return true;
}

// The burning flare on the ground and the smoke it gives off, the same every run of a seed.
bool BuildFlareSmoke(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  root.SetLayer(engine::Layers::kIgnoreRaycast);
  // The parent's name goes into the random label, so smoke under differently named points does not
  // move in step, while siblings under one name share a stream. Without a parent the root's own
  // name is used.
  const std::string name = root.transform()->parent() != nullptr
                               ? root.transform()->parent()->gameObject()->name()
                               : root.name();
  root.AddComponent<engine::ParticleSystem>(
      engine::particle_presets::GreenFlareSmoke(),
      engine::Random::Derive(engine::Engine::RunSeed(), "GreenFlareSmoke/" + name), true);
  engine::GameObject* flare = engine::GameObject::Create("Flare", root.transform());
  // The flare is an object of its own, so it gets the layer as well as the root; otherwise
  // raycasts could strike the box.
  flare->SetLayer(engine::Layers::kIgnoreRaycast);
  flare->transform()->SetLocalPosition(kFlareOffset);
  flare->transform()->SetLocalScale(kFlareSize);
  engine::Material look =
      engine::Material::Surface(kFlareGlow, engine::ProceduralTexture::None, 1.f, 0.f);
  look.emissive = kFlareGlow;
  flare->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, look);
  return true;
}

}  // namespace

void ExtractionPoint_Mission::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &BuildPoint);
  prefabs.Register(std::string(kFlareSmokePrefab), &BuildFlareSmoke);
}

engine::Transform* ExtractionPoint_Mission::Transform() const {
  // An assigned transform moves the centre of the zone away from this object; without one the
  // object's own position counts.
  engine::Transform* own = m_Transform.Get();
  return own != nullptr ? own : transform();
}

glm::vec3 ExtractionPoint_Mission::PointPosition() const {
  return Transform()->position();
}

void ExtractionPoint_Mission::Start() {
  IngameMessageHub::RegisterExtractionPoint.Invoke(this);
}

}  // namespace game
