/*
 * Assembles a gun's object tree under a given root and wires its parts together. Build adds the
 * gun component, a pivot placed at the authored hold and the model below it, then the animator
 * with its pose and the named nodes at the model's sockets. Handles the gun itself needs are
 * stored on it, while the parts the caller attaches to are returned in Built. A missing model does
 * not stop the build: every node is still created, so lookups by name keep working.
 */
#include "game/player/gun_model_builder.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/items/weapon_data_so.h"
#include "game/player/ammo_canvas.h"
#include "game/player/gun_nodes.h"
#include "game/player/gun_pose.h"
#include "game/player/weapon_projectile.h"

namespace game {
namespace {

// The brass cartridge seen on top of the magazine: a cylinder lying along the barrel.
constexpr glm::vec3 kCartridgeScale{0.009f, 0.014f, 0.009f};  // metres: diameter, half length
// Turning 90 degrees about X carries the cylinder's Y axis onto Z, so the 0.014 half length in the
// scale's Y gives a cartridge 28 mm long along the barrel and 9 mm thick.
constexpr glm::vec3 kCartridgeEuler{90.f, 0.f, 0.f};          // degrees: lies along +Z
constexpr engine::Material kBrass =
    engine::Material::Surface({0.78f, 0.6f, 0.25f}, engine::ProceduralTexture::None, 1.f, 0.f);

engine::Transform* AddNode(std::string_view name, engine::Transform& parent,
                           const engine::ModelAsset* model, std::string_view gun) {
  engine::GameObject* node = engine::GameObject::Create(name, &parent);
  // Without a model there are no sockets to look up. Build has already logged that once, so the
  // nodes add no errors of their own.
  if (model == nullptr) return node->transform();
  if (const engine::ModelSocket* socket = model->FindSocket(name)) {
    node->transform()->SetLocalPosition(socket->position);
    node->transform()->SetLocalEulerAngles(socket->eulerDegrees);
  } else {
    // The views need not end in a null character, so each is printed with an explicit length.
    engine::Log::Errorf("Gun %.*s: model \"%s\" has no socket \"%.*s\"; the node sits at the grip",
                        static_cast<int>(gun.size()), gun.data(), model->name.c_str(),
                        static_cast<int>(name.size()), name.data());
  }
  return node->transform();
}

}  // namespace

GunModelBuilder::Built GunModelBuilder::Build(engine::GameObject& root, const WeaponDataSO* weapon,
                                              std::string_view weaponName,
                                              const engine::JsonValue& params) {
  Built built;
  auto* gun = root.AddComponent<WeaponProjectile>();
  built.gun = gun;

  engine::GameObject* pivot = engine::GameObject::Create(GunNodes::kPivot, root.transform());
  pivot->transform()->SetLocalPosition(
      engine::SceneFile::ReadVector3(params["hold"], kDefaultHold));
  pivot->transform()->SetLocalEulerAngles(
      engine::SceneFile::ReadVector3(params["holdRotation"], glm::vec3(0.f)));
  gun->pivotT = pivot->transform()->handle();

  const std::shared_ptr<const engine::ModelAsset> model =
      weapon != nullptr ? weapon->gunModelAsset : nullptr;
  if (model == nullptr) {
    engine::Log::Errorf("Gun %.*s: %s; the gun shows no model", static_cast<int>(weaponName.size()),
                        weaponName.data(),
                        weapon == nullptr ? "no registered weapon definition"
                                          : "its definition has no usable gunModel");
  }
  // The model is a child of the pivot because GunPose overwrites the model's local position and
  // angles on every update; the hold authored on the pivot stays untouched.
  engine::GameObject* body = engine::GameObject::Create(GunNodes::kModel, pivot->transform());
  body->AddComponent<engine::ModelRenderer>(model);
  auto* animator = root.AddComponent<engine::Animator>();
  gun->weaponAnim = engine::Handle<engine::Animator>::From(animator);
  // The pose needs both handles set below; with either one empty its update returns without moving
  // the gun.
  auto* pose = root.AddComponent<GunPose>();
  pose->animator = gun->weaponAnim;
  pose->model = body->transform()->handle();

  engine::Transform& at = *body->transform();
  // A plain pointer is enough here, since the shared pointer above keeps the asset alive until
  // Build returns.
  const engine::ModelAsset* sockets = model.get();
  engine::Transform* muzzle = AddNode(GunNodes::kMuzzle, at, sockets, weaponName);
  // Its own stream per gun, so the flash looks the same every run.
  const std::string flashStream = "GunFlash." + std::string(weaponName);
  auto* flash = muzzle->gameObject()->AddComponent<engine::ParticleSystem>(
      engine::particle_presets::MuzzleFlash(),
      engine::Random::Derive(engine::Engine::RunSeed(), flashStream));
  gun->muzzleFireFx = engine::Handle<engine::ParticleSystem>::From(flash);

  built.ejectionPort = AddNode(GunNodes::kEjectionPort, at, sockets, weaponName);
  built.magazineWell = AddNode(GunNodes::kMagazineWell, at, sockets, weaponName);
  engine::Transform* cartridge = AddNode(GunNodes::kMagRestCasing, at, sockets, weaponName);
  // The mesh gets a child of its own so that its turn and its small scale do not alter the socket
  // node.
  engine::GameObject* cartridgeMesh = engine::GameObject::Create("Cartridge", cartridge);
  cartridgeMesh->transform()->SetLocalEulerAngles(kCartridgeEuler);
  cartridgeMesh->transform()->SetLocalScale(kCartridgeScale);
  built.cartridge =
      cartridgeMesh->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Cylinder, kBrass);
  // The grip transforms are not returned: FirstPersonArms finds these nodes by name when the gun
  // comes into the hand.
  AddNode(GunNodes::kGripRight, at, sockets, weaponName);
  AddNode(GunNodes::kGripLeft, at, sockets, weaponName);
  engine::Transform* display = AddNode(GunNodes::kAmmoDisplay, at, sockets, weaponName);
  gun->ammoCanvas = engine::Handle<AmmoCanvas>::From(AmmoCanvas::Build(*display));
  return built;
}

}  // namespace game
