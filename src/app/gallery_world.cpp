/*
 * Builds the three-dimensional side of the gallery: the raid level or a substitute yard, walking
 * and standing people, lights, and the two canvases that hang in the world. BuildWorld registers a
 * factory for each prefab name and lets the scene file call them; the factories add models and
 * walkers through the shared Assets, which also counts the walkers. Afterwards two components do
 * the moving: one sways the camera, the other steers each person from its animator's state.
 * BuildWorldCanvases comes later, as it needs the camera's transform.
 */
#include "app/gallery_world.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "app/gallery_widgets.h"
#include "engine/anim/animator.h"
#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app::gallery {
namespace {

using Texture = engine::ProceduralTexture;
// This is a pointer to the function, and default arguments do not carry over through a pointer, so
// every call here passes all four values.
constexpr auto Surface = engine::Material::Surface;

// Degrees to each side of the centre line, so the whole swing is twice this.
constexpr float kSwayDegrees = 7.f;          // the camera's slow look from side to side
constexpr float kSwaySeconds = 14.f;         // one full sway
constexpr float kWalkerSpeed = 1.5f;         // metres per second
// At 1.5 metres per second the 15.7 metre circle takes about 10.5 seconds a lap.
constexpr float kWalkerCircleRadius = 2.5f;  // metres
constexpr float kLookEverySeconds = 7.f;

// Turns the view slowly about its vantage point, so the world canvases and the models are seen
// from changing angles.
class GalleryViewSway final : public engine::Component {
 protected:
  // The view is worked out afresh from the fixed points each frame, so no error builds up, but
  // anything else that moves this camera is overwritten here. Unscaled time keeps the sway going
  // when game time is slowed or stopped.
  void LateUpdate() override {
    const float phase = engine::Time::unscaledTime() * glm::two_pi<float>() / kSwaySeconds;
    const glm::vec3 toTarget = kLookAt - kViewPoint;
    const float yaw = glm::radians(kSwayDegrees) * std::sin(phase);
    // A turn about the vertical axis, which keeps the height and the distance. At the peak of 7
    // degrees, a target 10 metres straight ahead along z moves to x = 1.22, z = 9.93.
    const glm::vec3 turned{toTarget.x * std::cos(yaw) + toTarget.z * std::sin(yaw), toTarget.y,
                           -toTarget.x * std::sin(yaw) + toTarget.z * std::cos(yaw)};
    transform()->SetPosition(kViewPoint);
    transform()->LookAt(kViewPoint + turned);
  }
};

// Walks a greybox person round a small circle, or lets it stand, through its animator: the
// speed drives the rest blend, a trigger now and then plays the look-around, and the pose (a
// step bob, a turn of the body while looking) follows the animator's state and time.
class GalleryWalker final : public engine::Component {
 public:
  GalleryWalker(Handle<Transform> body, bool walks, float phase)
      : m_Body(body), m_Walks(walks), m_Phase(phase) {}

 protected:
  // The place where the object was put becomes the circle's centre, so its creator must position
  // it before Start runs.
  void Start() override { m_Centre = transform()->position(); }
  void Update() override {
    auto* animator = GetComponent<engine::Animator>();
    if (animator == nullptr) return;
    const float dt = engine::Time::deltaTime();
    // Read before the trigger below is set, so a look-around begun in this frame affects the
    // movement in a later one.
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const bool looking = state.IsName("Look");
    const float speed = m_Walks && !looking ? kWalkerSpeed : 0.f;
    // A walking speed of 1.5 is sent as 2.25, and standing or looking as 0.
    animator->SetFloat(kMoveSpeed, speed * speed);  // the blend thresholds are squared speeds
    // Distance over radius gives the angle: 1.5 / 2.5 = 0.6 radians per second. While the person
    // looks around the speed is 0, so the angle holds and the walk resumes from the same spot.
    m_Phase += speed * dt / kWalkerCircleRadius;
    m_SinceLook += dt;
    if (m_SinceLook >= kLookEverySeconds) {
      m_SinceLook = 0.f;
      animator->SetTrigger(kLook);
    }
    if (m_Walks) {
      // The centre is a world position and its height is kept. A walker therefore circles 2.5
      // metres away from the point where it was placed.
      transform()->SetPosition(m_Centre + glm::vec3(std::cos(m_Phase), 0.f, std::sin(m_Phase)) *
                                              kWalkerCircleRadius);
      // Faces along the circle: at angle 0 the person is on the +x side moving towards +z, which
      // is yaw 0, and a quarter lap later it moves towards -x at yaw -90. This replaces any yaw
      // the creator gave a walker; one that stands keeps its own.
      transform()->SetLocalEulerAngles({0.f, -glm::degrees(m_Phase), 0.f});
    }
    Transform* body = m_Body.Get();
    if (body == nullptr) return;
    // The whole part of the time counts finished loops, so 2.25 means a quarter of the way through
    // the third one.
    const float cycle = state.normalizedTime - std::floor(state.normalizedTime);
    // The absolute value gives two rises per cycle, one for each step, with a peak of 0.06 metres.
    const float bob = speed > 0.f ? std::abs(std::sin(cycle * glm::two_pi<float>())) * 0.06f : 0.f;
    // One full sine over the clip turns the body 50 degrees to one side, then the other, and ends
    // facing forward.
    const float turn = looking ? std::sin(cycle * glm::two_pi<float>()) * 50.f : 0.f;
    // The pose goes on the child body while the root carries the path, so the two do not overwrite
    // each other. Zeros are written when idle, which clears the last bob and lean.
    body->SetLocalPosition({0.f, bob, 0.f});
    body->SetLocalEulerAngles({speed > 0.f ? 4.f : 0.f, turn, 0.f});
  }

 private:
  // Hashed at compile time; the names must match the parameters in the animator controller's data.
  static constexpr int kMoveSpeed = engine::Animator::StringToHash("MoveSpeed");
  static constexpr int kLook = engine::Animator::StringToHash("Look");
  Handle<Transform> m_Body;
  bool m_Walks;
  // The angle on the circle, in radians.
  float m_Phase;
  float m_SinceLook = 0.f;
  glm::vec3 m_Centre{0.f};
};

}  // namespace

// The name serves both as the object's name and as the key for finding the model. Position and yaw
// are relative to the parent.
GameObject* AddModel(const Assets& assets, std::string_view name, Transform* parent,
                     glm::vec3 position, float yawDegrees) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles({0.f, yawDegrees, 0.f});
  object->AddComponent<engine::ModelRenderer>(assets.models.Find(name));
  return object;
}

namespace {

void AddWalker(Assets& assets, GameObject& root, bool walks) {
  // Counted first, because the phase below uses the new number: the first walker starts at 1.7
  // radians, the second at 3.4.
  ++assets.walkers;
  GameObject* body = AddModel(assets, "greybox_person", root.transform());
  auto* animator = root.AddComponent<engine::Animator>();
  // The animator is added even when no controller was loaded, because GalleryWalker stops early
  // without one.
  if (assets.walker) animator->SetController(assets.walker);
  // Spread the walkers round their circles so they do not move in step.
  const float phase = static_cast<float>(assets.walkers) * 1.7f;
  root.AddComponent<GalleryWalker>(Handle<Transform>::From(body->transform()), walks, phase);
}

// The level's prefabs as things to look at: boxes become greybox blocks, people walk, targets
// are terminals, extraction points smoke green. Markers that only carry data stay empty.
void RegisterLevelPrefabs(engine::PrefabRegistry& prefabs, Assets& assets) {
  prefabs.Register("Greybox_Box", [](GameObject& root, const engine::JsonValue& params) {
    const glm::vec3 size = engine::SceneFile::ReadVector3(params["size"], glm::vec3(1.f));
    // Sorted by height and width: 60 x 1 x 60 is a floor, 6 x 1 x 0.3 is low cover and 4 x 3 x 0.3
    // is a wall. The floor is tested first below because it would also pass as low.
    const bool floor = size.y < 1.5f && size.x > 20.f;
    const bool low = size.y <= 1.5f;
    const engine::Material material =
        floor ? Surface({0.45f, 0.45f, 0.43f}, Texture::Checker, 2.f, 0.15f)
        : low ? Surface({0.55f, 0.53f, 0.49f}, Texture::Checker, 0.5f, 0.12f)
              : Surface({0.63f, 0.59f, 0.52f}, Texture::Checker, 1.f, 0.1f);
    // The size goes on a child, so the root stays unscaled and anything else attached to it is not
    // stretched.
    GameObject* block = GameObject::Create("Block", root.transform());
    block->transform()->SetLocalScale(size);
    block->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, material);
    return true;
  });
  // The factories hold a reference to the assets. That works because the registry is local to
  // BuildWorld and is gone before the caller's Assets.
  prefabs.Register("Mercenary", [&assets](GameObject& root, const engine::JsonValue&) {
    AddWalker(assets, root, false);
    // The gun hangs from the root, not the body, so it stays still while the body turns to look
    // around.
    AddModel(assets, "gun_akm", root.transform(), {0.22f, 1.05f, 0.3f});
    return true;
  });
  prefabs.Register("Zombie", [&assets](GameObject& root, const engine::JsonValue&) {
    AddWalker(assets, root, true);
    return true;
  });
  prefabs.Register("CrackObj_Mission", [&assets](GameObject& root, const engine::JsonValue&) {
    AddModel(assets, "terminal", root.transform(), {0.f, -1.f, 0.f});
    return true;
  });
  prefabs.Register(
      "ExtractionPoint_Mission", [&assets](GameObject& root, const engine::JsonValue&) {
        // Mixing the object's name into the seed gives differently named points their own smoke,
        // and the same seed repeats it.
        root.AddComponent<engine::ParticleSystem>(engine::particle_presets::GreenFlareSmoke(),
                                                  engine::Random::Derive(assets.seed, root.name()),
                                                  true);
        return true;
      });
  prefabs.Register("ItemPickable", [&assets](GameObject& root, const engine::JsonValue& params) {
    // An item without a type reads as an empty string and still gets a crate; only mission objects
    // are left without a model.
    if (params.GetString("itemType", "") != "MissionObj") {
      AddModel(assets, "crate", root.transform())->transform()->SetLocalScale(glm::vec3(0.4f));
    }
    return true;
  });
  // These names get a factory that adds nothing, so the level file can mention them without the
  // registry lacking an entry.
  for (const char* marker :
       {"PlayerSpawn", "PatrolRoute", "FX_GreenFlareSmoke", "GameSequenceManager",
        "ScenePropGenManager", "BattleCommandManager", "LevelNavMesh", "KillVolume"}) {
    prefabs.Register(marker, [](GameObject&, const engine::JsonValue&) { return true; });
  }
}

// A yard of its own when the level cannot be read: a floor, two walls and a pair of walkers.
void BuildFallbackYard(Assets& assets) {
  auto block = [](const char* name, glm::vec3 at, glm::vec3 size, glm::vec3 color) {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetLocalPosition(at);
    object->transform()->SetLocalScale(size);
    object->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box,
                                               Surface(color, Texture::Noise, 1.f, 0.4f));
  };
  // One metre thick and centred at -0.5, so the floor's top is at height 0, where the walkers
  // stand.
  block("Floor", {60.f, -0.5f, 60.f}, {120.f, 1.f, 120.f}, {0.45f, 0.45f, 0.43f});
  block("Wall", {60.f, 2.f, 60.f}, {30.f, 4.f, 0.4f}, {0.63f, 0.59f, 0.52f});
  block("LowWall", {50.f, 0.5f, 40.f}, {6.f, 1.f, 0.3f}, {0.55f, 0.53f, 0.49f});
  for (glm::vec3 at : {glm::vec3(52.f, 0.f, 34.f), glm::vec3(64.f, 0.f, 44.f)}) {
    GameObject* walker = GameObject::Create("Walker");
    walker->transform()->SetLocalPosition(at);
    AddWalker(assets, *walker, true);
  }
}

}  // namespace

void BuildWorld(const std::filesystem::path& data, Assets& assets, GalleryContents& contents) {
  engine::RenderSettings& look = engine::RenderSettings::Current();
  // Starts from the defaults, so settings left by an earlier scene do not carry over; the fog is
  // then set on top.
  look = engine::RenderSettings{};
  look.fogStart = 25.f;
  look.fogEnd = 140.f;

  engine::PrefabRegistry prefabs;
  RegisterLevelPrefabs(prefabs, assets);
  GameObject* level = GameObject::Create("Level_01");
  contents.levelBuilt = engine::SceneFile::Build(
      data / "levels" / "level_01.json", "data/levels/level_01.json", prefabs, level->transform());
  // The yard is added beside the level's root object, and nothing here removes what the level may
  // already have placed.
  if (!contents.levelBuilt) {
    engine::Log::Warningf(
        "gallery: the raid level did not build cleanly; adding a yard of its own");
    BuildFallbackYard(assets);
  }
  // Two walkers near the view, so animation is seen up close.
  for (glm::vec3 at : {glm::vec3(48.5f, 0.f, 28.f), glm::vec3(50.5f, 0.f, 27.f)}) {
    GameObject* walker = GameObject::Create("GalleryWalker");
    walker->transform()->SetLocalPosition(at);
    walker->transform()->SetLocalEulerAngles({0.f, 200.f, 0.f});
    // The one at x = 48.5 walks and the one at 50.5 stands, so both kinds are near the camera.
    // Position and yaw are set before the walker is added.
    AddWalker(assets, *walker, at.x < 50.f);
  }

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetLocalEulerAngles({50.f, -35.f, 0.f});
  sun->AddComponent<engine::Light>(engine::LightType::Directional, glm::vec3(1.f, 0.95f, 0.85f),
                                   0.85f);
  GameObject* glow = GameObject::Create("TerminalGlow");
  glow->transform()->SetLocalPosition({60.f, 2.f, 53.5f});
  glow->AddComponent<engine::Light>(engine::LightType::Point, glm::vec3(0.3f, 1.f, 0.85f), 1.2f,
                                    6.f);
}

// Call this after BuildWorld's assets are loaded and the camera exists: the gun becomes a child of
// `eye`, so it and its display follow the view's sway.
void BuildWorldCanvases(const Assets& assets, Transform* eye) {
  // The gun in hand carries its ammunition display, as the raid's guns do.
  GameObject* gun = AddModel(assets, "gun_akm", eye, {0.26f, -0.24f, 0.62f}, -4.f);
  gun->transform()->SetLocalEulerAngles({-2.f, -5.f, 0.f});
  // At 0.0006 metres per unit the 220 x 110 display is about 13 by 7 centimetres, small enough to
  // sit on the gun.
  engine::Canvas* ammo = MakeWorldCanvas("AmmoDisplay", gun->transform(), {-0.06f, 0.1f, 0.12f},
                                         {0.f, -20.f, 0.f}, {220.f, 110.f}, 0.0006f);
  Transform* a = ammo->transform();
  GameObject* back = Node("Back", a, glm::vec2(0.5f), {0.f, 0.f}, {220.f, 110.f});
  AddShape(back, engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.6f})->cornerRadius = 14.f;
  AddLabel(a, "30<size=60%><color=#808080>/90</color></size>", 72.f, glm::vec2(0.5f), {0.f, 0.f},
           {210.f, 100.f}, TextAlignment::MiddleCenter, kAccent);

  // The pump house terminal's panel: its name, a crack ring and a button a pointer can press.
  engine::Canvas* terminal = MakeWorldCanvas("TerminalPanel", nullptr, {51.f, 3.3f, 28.f},
                                             {0.f, 37.f, 0.f}, {400.f, 220.f}, 0.007f);
  Transform* t = terminal->transform();
  GameObject* board = Node("Back", t, glm::vec2(0.5f), {0.f, 0.f}, {400.f, 220.f});
  AddShape(board, engine::SpriteShape::RoundedRect, {0.03f, 0.1f, 0.1f, 0.85f})->cornerRadius =
      18.f;
  AddLabel(t, "加密终端", 52.f, {0.5f, 1.f}, {0.f, -45.f}, {380.f, 70.f},
           TextAlignment::MiddleCenter, kAccent);
  ProgressRing("Ring", t, {0.f, 0.f}, {80.f, 70.f}, 90.f, kAccent, 0.4f, 1.f, 3.f);
  // Anchored to the lower right corner, the button covers 170 to 370 of the panel's 400 units,
  // clear of the ring, which covers 35 to 125.
  GameObject* button = Node("CrackButton", t, {1.f, 0.f}, {-130.f, 70.f}, {200.f, 80.f});
  AddImage(button, "UI_Button", glm::vec4(1.f), true);
  AddLabel(button->transform(), "破解", 40.f, glm::vec2(0.5f), {0.f, 0.f}, {200.f, 80.f},
           TextAlignment::MiddleCenter);
  button->AddComponent<engine::Button>();
}

// The component's class is private to this file, so the scene builder attaches it through this
// function.
void AddViewSway(GameObject& eye) {
  eye.AddComponent<GalleryViewSway>();
}

}  // namespace app::gallery
