/*
 * Fills the active scene with a fixed yard of primitives, models, lights and particle systems,
 * then leaves it to run by itself. BuildDemoScene does all the creation in one pass; afterwards
 * DemoOrbit moves the camera and DemoGunfire replays two of the particle systems on a timer.
 * Objects that depend on others are made after them: the rifle hangs from the guard, the muzzle
 * from the rifle, and the gunfire component needs both effects. The caption is a callback given to
 * the renderer and holds no reference to the scene.
 */
#include "app/demo_scene.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/base/quat.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Material;
using engine::PrimitiveKind;
using engine::ProceduralTexture;

// Around the orbit's centre at z = 2 this spans x from -9 to 9 and z from -7 to 11, which stays
// inside the walls at x = -14, x = 14 and z = 14.
constexpr float kOrbitRadius = 9.f;            // metres from the yard centre
// A full circle takes 360 / 6 = 60 seconds.
constexpr float kOrbitDegreesPerSecond = 6.f;  // slow enough to read the scene
constexpr float kShotIntervalSeconds = 0.6f;

// Walks the camera around the scene so every side of the models is seen.
class DemoOrbit final : public engine::Component {
 protected:
  void LateUpdate() override {
    // The angle comes from the absolute game time and isn't summed up per frame, so the path is
    // the same at any frame rate. It starts at 200 degrees, which puts the camera at about x =
    // -3.1, z = -6.5.
    float angle = glm::radians(200.f + engine::Time::time() * kOrbitDegreesPerSecond);
    glm::vec3 eye{std::sin(angle) * kOrbitRadius, 2.4f, std::cos(angle) * kOrbitRadius};
    // The shift of 2 along z matches the target of LookAt. Both have to move together, or the
    // distance to the point looked at would change along the circle.
    transform()->SetPosition(eye + glm::vec3(0.f, 0.f, 2.f));
    transform()->LookAt(glm::vec3(0.f, 1.f, 2.f));
  }
};

// Fires the guard's rifle now and then: a flash at the muzzle, dust where it lands.
class DemoGunfire final : public engine::Component {
 public:
  // Keeps handles and asks them again at each shot; a null answer skips that effect and leaves the
  // other running.
  DemoGunfire(engine::ParticleSystem* flash, engine::ParticleSystem* impact)
      : m_Flash(engine::Handle<engine::ParticleSystem>::From(flash)),
        m_Impact(engine::Handle<engine::ParticleSystem>::From(impact)) {}

 protected:
  void Update() override {
    m_Timer += engine::Time::deltaTime();
    if (m_Timer < kShotIntervalSeconds) return;
    // Starts again from zero and drops the remainder, so a frame fires at most one shot. With
    // steps of 0.25 s the shot comes at 0.75 s, and the extra 0.15 s isn't carried over.
    m_Timer = 0.f;
    if (engine::ParticleSystem* flash = m_Flash.Get()) flash->Play();
    if (engine::ParticleSystem* impact = m_Impact.Get()) impact->Play();
  }

 private:
  engine::Handle<engine::ParticleSystem> m_Flash, m_Impact;
  float m_Timer = 0.f;
};

GameObject* Primitive(const char* name, PrimitiveKind kind, glm::vec3 position, glm::vec3 scale,
                      const Material& material, glm::vec3 euler = glm::vec3(0.f)) {
  GameObject* object = GameObject::Create(name);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles(euler);
  object->transform()->SetLocalScale(scale);
  object->AddComponent<engine::MeshRenderer>(kind, material);
  return object;
}

// `name` is both the library key and the object's name, so several objects may share a name.
// `position` and `yawDegrees` are relative to `parent` when one is given.
GameObject* Model(const engine::ModelLibrary& models, const char* name, glm::vec3 position,
                  float yawDegrees, engine::Transform* parent = nullptr) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles({0.f, yawDegrees, 0.f});
  object->AddComponent<engine::ModelRenderer>(models.Find(name));
  return object;
}

// A function pointer carries no default arguments, which is why each call below spells out all
// four.
constexpr auto Surface = Material::Surface;

}  // namespace

void BuildDemoScene(const std::filesystem::path& modelFolder, std::uint64_t seed,
                    engine::Renderer* renderer) {
  engine::ModelLibrary models;
  // Has to come before the first Model call, which looks its name up in this library.
  models.LoadFolder(modelFolder);

  engine::RenderSettings& look = engine::RenderSettings::Current();
  // Resets everything to the defaults so that no value set earlier shows through. The fog
  // distances must follow, or this assignment would wipe them.
  look = engine::RenderSettings{};
  look.fogStart = 18.f;
  look.fogEnd = 90.f;

  const Material concrete = Surface({0.52f, 0.51f, 0.48f}, ProceduralTexture::Noise, 1.5f, 0.5f);
  const Material wall = Surface({0.62f, 0.58f, 0.52f}, ProceduralTexture::Noise, 0.8f, 0.35f);
  Primitive("Floor", PrimitiveKind::Plane, {0.f, 0.f, 0.f}, {12.f, 1.f, 12.f},
            Surface({0.46f, 0.46f, 0.44f}, ProceduralTexture::Checker, 2.f, 0.18f));
  // Boxes are placed at half their y scale (1.5 for a wall scaled 3) and cylinders at their full y
  // scale (1.5 for the pillar scaled 1.5), so a change of height needs a matching change of y.
  Primitive("WallNorth", PrimitiveKind::Box, {0.f, 1.5f, 14.f}, {28.f, 3.f, 0.4f}, wall);
  Primitive("WallWest", PrimitiveKind::Box, {-14.f, 1.5f, 0.f}, {0.4f, 3.f, 28.f}, wall);
  Primitive("WallEast", PrimitiveKind::Box, {14.f, 1.5f, 4.f}, {0.4f, 3.f, 20.f}, wall);
  Primitive("LowWall", PrimitiveKind::Box, {-3.f, 0.5f, 6.5f}, {4.f, 1.f, 0.3f}, concrete);
  Primitive("Barrier", PrimitiveKind::Box, {4.5f, 0.45f, -1.5f}, {2.5f, 0.9f, 0.5f},
            Surface({0.75f, 0.62f, 0.15f}, ProceduralTexture::Stripes, 0.25f, 0.8f),
            {0.f, 25.f, 0.f});
  Primitive("Pillar", PrimitiveKind::Cylinder, {-6.f, 1.5f, 2.f}, {0.6f, 1.5f, 0.6f}, concrete);
  Primitive("Drum", PrimitiveKind::Cylinder, {2.3f, 0.45f, 4.6f}, {0.6f, 0.45f, 0.6f},
            Surface({0.55f, 0.18f, 0.12f}, ProceduralTexture::None, 1.f, 0.f));
  Primitive("Boulder", PrimitiveKind::Sphere, {-4.5f, 0.3f, -3.f}, {1.2f, 0.7f, 1.f}, concrete);

  Model(models, "container", {-8.f, 0.f, 9.f}, 0.f);
  Model(models, "container", {7.f, 0.f, 10.f}, 90.f);
  Model(models, "crate", {1.5f, 0.f, 3.f}, 10.f);
  Model(models, "crate", {2.6f, 0.f, 2.8f}, -20.f);
  // Raised by 1 and set between the crates at x = 1.5 and x = 2.6, so it forms the top of the
  // stack.
  Model(models, "crate", {2.f, 1.f, 2.9f}, 5.f);
  Model(models, "terminal", {-2.5f, 0.f, 2.f}, 160.f);
  GameObject* guard = Model(models, "greybox_person", {0.f, 0.f, 0.f}, 30.f);
  // As a child of the guard the rifle takes its offset in the guard's space and turns with the
  // guard's 30 degrees of yaw.
  GameObject* rifle = Model(models, "gun_akm", {0.22f, 1.05f, 0.3f}, 0.f, guard->transform());
  // Replaces the rotation that Model set, because Model takes a yaw only and the rifle also needs
  // a pitch.
  rifle->transform()->SetLocalEulerAngles({-4.f, -6.f, 0.f});
  Model(models, "greybox_person", {-4.f, 0.f, 5.f}, 150.f);

  GameObject* sun = GameObject::Create("Sun");
  // Only the rotation is set, since a directional light has no meaningful position.
  sun->transform()->SetLocalEulerAngles({50.f, -35.f, 0.f});
  sun->AddComponent<engine::Light>(engine::LightType::Directional, glm::vec3(1.f, 0.95f, 0.85f),
                                   0.85f);
  GameObject* lamp = GameObject::Create("DeskLamp");
  lamp->transform()->SetLocalPosition({-2.5f, 2.2f, 2.f});
  lamp->AddComponent<engine::Light>(engine::LightType::Point, glm::vec3(1.f, 0.75f, 0.45f), 1.4f,
                                    6.f);
  GameObject* screenGlow = GameObject::Create("ScreenGlow");
  screenGlow->transform()->SetLocalPosition({-2.5f, 1.1f, 1.7f});
  screenGlow->AddComponent<engine::Light>(engine::LightType::Point, glm::vec3(0.3f, 1.f, 0.45f),
                                          0.8f, 3.f);

  GameObject* flare = GameObject::Create("ExtractionFlare");
  flare->transform()->SetLocalPosition({9.f, 0.1f, 6.f});
  // Each of the three particle systems derives its seed under a label of its own, so they don't
  // share one random sequence.
  flare->AddComponent<engine::ParticleSystem>(engine::particle_presets::GreenFlareSmoke(),
                                              engine::Random::Derive(seed, "demo.flare"), true);
  flare->AddComponent<engine::Billboard>(glm::vec4(0.5f, 1.f, 0.55f, 1.f), 0.6f);
  flare->AddComponent<engine::Light>(engine::LightType::Point, glm::vec3(0.35f, 1.f, 0.4f), 1.2f,
                                     7.f);

  GameObject* muzzle = GameObject::Create("Muzzle", rifle->transform());
  // Measured in the rifle's space, so the flash follows the rifle when the guard or the rifle is
  // turned.
  muzzle->transform()->SetLocalPosition({0.f, 0.055f, 0.9f});
  auto* flash = muzzle->AddComponent<engine::ParticleSystem>(
      engine::particle_presets::MuzzleFlash(), engine::Random::Derive(seed, "demo.flash"));
  GameObject* hit = GameObject::Create("Impact");
  // The north wall is 0.4 thick around z = 14, so its inner face lies at 13.8 and the dust appears
  // 0.02 in front of it. The point is set by hand, not traced from the muzzle; moving the wall or
  // turning the guard calls for new numbers.
  hit->transform()->SetLocalPosition({5.6f, 1.2f, 13.78f});
  auto* impact = hit->AddComponent<engine::ParticleSystem>(
      engine::particle_presets::DirtImpact(), engine::Random::Derive(seed, "demo.impact"));
  guard->AddComponent<DemoGunfire>(flash, impact);

  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.f);
  camera->SetClipPlanes(0.1f, 200.f);
  eye->AddComponent<DemoOrbit>();

  // Without a renderer the scene is still complete and only the caption is missing.
  if (renderer != nullptr) {
    renderer->AddUiDrawer([](engine::UiBatch& ui) {
      const float h = static_cast<float>(ui.screenHeight());
      const float w = static_cast<float>(ui.screenWidth());
      // Sizes are laid out for a height of 720. At 1080 the scale is 1.5 and the 34-pixel title
      // becomes 51. The screen size is read at each draw, so the caption follows a resized window.
      const float scale = h / 720.f;
      ui.DrawRect({16.f * scale, h - 76.f * scale, 330.f * scale, 60.f * scale},
                  {0.f, 0.f, 0.f, 0.45f});
      ui.DrawText("废弃工厂 撤离点", {30.f * scale, h - 58.f * scale}, 34.f * scale,
                  {1.f, 0.92f, 0.6f, 1.f});
      const char* caption = "Exfil greybox yard - F3 developer overlay";
      // Measured at the size it is drawn with, so that the text ends 18 scaled pixels before the
      // right edge.
      float width = ui.MeasureText(caption, 18.f * scale);
      ui.DrawText(caption, {w - width - 18.f * scale, 18.f * scale}, 18.f * scale,
                  {1.f, 1.f, 1.f, 0.9f});
    });
  }
}

}  // namespace app
