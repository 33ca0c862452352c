#include "app/gallery_scene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/quat.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_library.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;

constexpr glm::vec4 kPanel{0.06f, 0.07f, 0.08f, 0.78f};
constexpr glm::vec4 kAccent{0.2f, 1.f, 0.867f, 1.f};  // #33FFDD, the design's highlight
constexpr glm::vec4 kWarn{1.f, 0.345f, 0.345f, 1.f};  // #FF5858
constexpr glm::vec4 kMuted{0.72f, 0.74f, 0.76f, 1.f};
constexpr glm::vec3 kViewPoint{44.f, 2.4f, 22.f};  // metres: south of the yard's containers
constexpr glm::vec3 kLookAt{62.f, 1.2f, 46.f};
constexpr float kSwayDegrees = 7.f;          // the camera's slow look from side to side
constexpr float kSwaySeconds = 14.f;         // one full sway
constexpr float kWalkerSpeed = 1.5f;         // metres per second
constexpr float kWalkerCircleRadius = 2.5f;  // metres
constexpr float kLookEverySeconds = 7.f;

// Turns the view slowly about its vantage point, so the world canvases and the models are seen
// from changing angles.
class GalleryViewSway final : public engine::Component {
 protected:
  void LateUpdate() override {
    const float phase = engine::Time::unscaledTime() * glm::two_pi<float>() / kSwaySeconds;
    const glm::vec3 toTarget = kLookAt - kViewPoint;
    const float yaw = glm::radians(kSwayDegrees) * std::sin(phase);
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
  void Start() override { m_Centre = transform()->position(); }
  void Update() override {
    auto* animator = GetComponent<engine::Animator>();
    if (animator == nullptr) return;
    const float dt = engine::Time::deltaTime();
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const bool looking = state.IsName("Look");
    const float speed = m_Walks && !looking ? kWalkerSpeed : 0.f;
    animator->SetFloat(kMoveSpeed, speed * speed);  // the blend thresholds are squared speeds
    m_Phase += speed * dt / kWalkerCircleRadius;
    m_SinceLook += dt;
    if (m_SinceLook >= kLookEverySeconds) {
      m_SinceLook = 0.f;
      animator->SetTrigger(kLook);
    }
    if (m_Walks) {
      transform()->SetPosition(m_Centre + glm::vec3(std::cos(m_Phase), 0.f, std::sin(m_Phase)) *
                                              kWalkerCircleRadius);
      transform()->SetLocalEulerAngles({0.f, -glm::degrees(m_Phase), 0.f});
    }
    Transform* body = m_Body.Get();
    if (body == nullptr) return;
    const float cycle = state.normalizedTime - std::floor(state.normalizedTime);
    const float bob = speed > 0.f ? std::abs(std::sin(cycle * glm::two_pi<float>())) * 0.06f : 0.f;
    const float turn = looking ? std::sin(cycle * glm::two_pi<float>()) * 50.f : 0.f;
    body->SetLocalPosition({0.f, bob, 0.f});
    body->SetLocalEulerAngles({speed > 0.f ? 4.f : 0.f, turn, 0.f});
  }

 private:
  static constexpr int kMoveSpeed = engine::Animator::StringToHash("MoveSpeed");
  static constexpr int kLook = engine::Animator::StringToHash("Look");
  Handle<Transform> m_Body;
  bool m_Walks;
  float m_Phase;
  float m_SinceLook = 0.f;
  glm::vec3 m_Centre{0.f};
};

struct Assets {
  int walkers = 0;  // made so far
  engine::ModelLibrary models;
  std::shared_ptr<const engine::AnimatorController> walker;
  std::uint64_t seed = 1;
};

engine::Material Surface(glm::vec3 color, engine::ProceduralTexture texture, float scale,
                         float strength) {
  engine::Material m;
  m.color = glm::vec4(color, 1.f);
  m.texture = texture;
  m.textureScale = scale;
  m.textureStrength = strength;
  return m;
}

GameObject* AddModel(const Assets& assets, std::string_view name, Transform* parent,
                     glm::vec3 position = glm::vec3(0.f), float yawDegrees = 0.f) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles({0.f, yawDegrees, 0.f});
  object->AddComponent<engine::ModelRenderer>(assets.models.Find(name));
  return object;
}

void AddWalker(Assets& assets, GameObject& root, bool walks) {
  ++assets.walkers;
  GameObject* body = AddModel(assets, "greybox_person", root.transform());
  auto* animator = root.AddComponent<engine::Animator>();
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
    const bool floor = size.y < 1.5f && size.x > 20.f;
    const bool low = size.y <= 1.5f;
    const engine::Material material =
        floor ? Surface({0.45f, 0.45f, 0.43f}, engine::ProceduralTexture::Checker, 2.f, 0.15f)
        : low ? Surface({0.55f, 0.53f, 0.49f}, engine::ProceduralTexture::Checker, 0.5f, 0.12f)
              : Surface({0.63f, 0.59f, 0.52f}, engine::ProceduralTexture::Checker, 1.f, 0.1f);
    GameObject* block = GameObject::Create("Block", root.transform());
    block->transform()->SetLocalScale(size);
    block->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, material);
    return true;
  });
  prefabs.Register("Mercenary", [&assets](GameObject& root, const engine::JsonValue&) {
    AddWalker(assets, root, false);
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
        root.AddComponent<engine::ParticleSystem>(engine::particle_presets::GreenFlareSmoke(),
                                                  engine::Random::Derive(assets.seed, root.name()),
                                                  true);
        return true;
      });
  prefabs.Register("ItemPickable", [&assets](GameObject& root, const engine::JsonValue& params) {
    if (params.GetString("itemType", "") != "MissionObj") {
      AddModel(assets, "crate", root.transform())->transform()->SetLocalScale(glm::vec3(0.4f));
    }
    return true;
  });
  for (const char* marker :
       {"PlayerSpawn", "PatrolRoute", "FX_GreenFlareSmoke", "GameSequenceManager",
        "ScenePropGenManager", "BattleCommandManager", "LevelNavMesh"}) {
    prefabs.Register(marker, [](GameObject&, const engine::JsonValue&) { return true; });
  }
}

// A yard of its own when the level cannot be read: a floor, two walls and a pair of walkers.
void BuildFallbackYard(Assets& assets) {
  auto block = [](const char* name, glm::vec3 at, glm::vec3 size, glm::vec3 color) {
    GameObject* object = GameObject::Create(name);
    object->transform()->SetLocalPosition(at);
    object->transform()->SetLocalScale(size);
    object->AddComponent<engine::MeshRenderer>(
        engine::PrimitiveKind::Box, Surface(color, engine::ProceduralTexture::Noise, 1.f, 0.4f));
  };
  block("Floor", {60.f, -0.5f, 60.f}, {120.f, 1.f, 120.f}, {0.45f, 0.45f, 0.43f});
  block("Wall", {60.f, 2.f, 60.f}, {30.f, 4.f, 0.4f}, {0.63f, 0.59f, 0.52f});
  block("LowWall", {50.f, 0.5f, 40.f}, {6.f, 1.f, 0.3f}, {0.55f, 0.53f, 0.49f});
  for (glm::vec3 at : {glm::vec3(52.f, 0.f, 34.f), glm::vec3(64.f, 0.f, 44.f)}) {
    GameObject* walker = GameObject::Create("Walker");
    walker->transform()->SetLocalPosition(at);
    AddWalker(assets, *walker, true);
  }
}

void BuildWorld(const std::filesystem::path& data, Assets& assets, GalleryContents& contents) {
  engine::RenderSettings& look = engine::RenderSettings::Current();
  look = engine::RenderSettings{};
  look.fogStart = 25.f;
  look.fogEnd = 140.f;

  engine::PrefabRegistry prefabs;
  RegisterLevelPrefabs(prefabs, assets);
  GameObject* level = GameObject::Create("Level_01");
  contents.levelBuilt = engine::SceneFile::Build(
      data / "levels" / "level_01.json", "data/levels/level_01.json", prefabs, level->transform());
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

RectTransform* Place(GameObject* object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     glm::vec2 pivot = glm::vec2(0.5f)) {
  auto* rect = object->GetComponent<RectTransform>();
  if (rect == nullptr) rect = object->AddComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

GameObject* Node(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
  GameObject* object = GameObject::Create(name, parent);
  Place(object, anchor, position, size, pivot);
  return object;
}

Image* AddImage(GameObject* object, std::string_view sprite, glm::vec4 color = glm::vec4(1.f),
                bool raycast = false) {
  auto* image = object->AddComponent<Image>();
  if (!sprite.empty()) image->SetSprite(sprite);
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

Image* AddShape(GameObject* object, engine::SpriteShape shape, glm::vec4 color,
                bool raycast = false) {
  Image* image = AddImage(object, {}, color, raycast);
  image->shape = shape;
  return image;
}

Text* AddLabel(Transform* parent, std::string_view text, float size, glm::vec2 anchor,
               glm::vec2 position, glm::vec2 box, TextAlignment alignment,
               glm::vec4 color = glm::vec4(1.f)) {
  GameObject* object = Node("Label", parent, anchor, position, box);
  auto* label = object->AddComponent<Text>();
  label->SetFontSize(size);
  label->SetAlignment(alignment);
  label->SetText(text);
  label->color = color;
  return label;
}

GameObject* Panel(const char* name, Transform* parent, glm::vec2 position, glm::vec2 size) {
  GameObject* panel = Node(name, parent, glm::vec2(0.f), position, size, glm::vec2(0.f));
  AddImage(panel, "UI_Panel", glm::vec4(1.f), true);
  return panel;
}

void Loop(engine::Tween tween, GameObject* owner) {
  tween.SetTarget(Handle<engine::Trackable>::From(owner)).SetLoops(-1, engine::LoopType::Yoyo);
}

Handle<Image> ImageHandle(Image* image) {
  return Handle<Image>::From(image);
}

engine::Tween FillTween(Image* image, float to, float seconds) {
  Handle<Image> handle = ImageHandle(image);
  return engine::Tween::To(
             [handle] {
               const Image* i = handle.Get();
               return i != nullptr ? i->fillAmount() : 0.f;
             },
             [handle](float v) {
               if (Image* i = handle.Get()) i->SetFillAmount(v);
             },
             to, seconds)
      .SetEase(engine::Ease::InOutSine);
}

// A dim ring with its filled sector sweeping between `from` and `to` on a loop (health, crack
// and proximity rings).
void ProgressRing(const char* name, Transform* parent, glm::vec2 anchor, glm::vec2 position,
                  float size, glm::vec4 color, float from, float to, float seconds) {
  GameObject* ring = Node(name, parent, anchor, position, {size, size});
  AddImage(ring, "UI_Ring", {1.f, 1.f, 1.f, 0.2f});
  GameObject* sector = Node("Sector", ring->transform(), glm::vec2(0.5f), {0.f, 0.f}, {size, size});
  Image* fill = AddImage(sector, "UI_Ring", color);
  fill->fillMethod = engine::ImageFillMethod::Radial360;
  fill->SetFillAmount(from);
  Loop(FillTween(fill, to, seconds), sector);
}

engine::Tween MoveTween(RectTransform* rect, glm::vec2 to, float seconds) {
  Handle<RectTransform> handle = Handle<RectTransform>::From(rect);
  return engine::Tween::To(
             [handle] {
               const RectTransform* r = handle.Get();
               return r != nullptr ? r->anchoredPosition() : glm::vec2(0.f);
             },
             [handle](glm::vec2 v) {
               if (RectTransform* r = handle.Get()) r->SetAnchoredPosition(v);
             },
             to, seconds)
      .SetEase(engine::Ease::InOutSine);
}

void BuildMenuColumn(Transform* canvas) {
  // Below the pause button, which keeps its corner.
  GameObject* panel = Panel("MenuPanel", canvas, {30.f, 40.f}, {600.f, 890.f});
  Transform* p = panel->transform();
  AddLabel(p, "武器库", 44.f, {0.f, 1.f}, {300.f, -40.f}, {560.f, 60.f},
           TextAlignment::MiddleCenter, kAccent);

  // The main menu's four tabs: a toggle group in a row, each an icon over its label.
  GameObject* tabs = Node("Tabs", p, {0.f, 1.f}, {300.f, -150.f}, {560.f, 130.f});
  auto* row = tabs->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 10.f;
  row->childAlignment = TextAlignment::MiddleCenter;
  auto* group = tabs->AddComponent<engine::ToggleGroup>();
  const std::array<std::pair<const char*, const char*>, 4> kTabs = {{{"Icon_Map", "地图"},
                                                                     {"Icon_ItemStorage", "仓库"},
                                                                     {"Icon_GunSmith", "武器库"},
                                                                     {"Icon_Setting", "设置"}}};
  for (size_t i = 0; i < kTabs.size(); ++i) {
    GameObject* tab = Node("Tab", tabs->transform(), glm::vec2(0.5f), {0.f, 0.f}, {130.f, 130.f});
    AddImage(tab, "UI_Button", glm::vec4(1.f), true);
    GameObject* on = Node("On", tab->transform(), {0.5f, 0.f}, {0.f, 4.f}, {110.f, 6.f});
    AddShape(on, engine::SpriteShape::Rect, kAccent);
    GameObject* icon = Node("Icon", tab->transform(), glm::vec2(0.5f), {0.f, 18.f}, {72.f, 72.f});
    AddImage(icon, kTabs[i].first);
    AddLabel(tab->transform(), kTabs[i].second, 26.f, {0.5f, 0.f}, {0.f, 26.f}, {130.f, 34.f},
             TextAlignment::MiddleCenter);
    auto* toggle = tab->AddComponent<engine::Toggle>();
    toggle->graphic = Handle<GameObject>::From(on);
    toggle->SetGroup(group);
    toggle->SetIsOn(i == 2);
  }

  // Buttons in a grid.
  GameObject* buttons = Node("Buttons", p, {0.f, 1.f}, {300.f, -320.f}, {560.f, 170.f});
  auto* grid = buttons->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {270.f, 76.f};
  grid->spacing = {20.f, 16.f};
  grid->constraintCount = 2;
  const char* kButtons[] = {"购买", "升级", "确认", "取消"};
  for (const char* label : kButtons) {
    GameObject* button =
        Node("Button", buttons->transform(), glm::vec2(0.5f), {0.f, 0.f}, {270.f, 76.f});
    Image* face = AddImage(button, "UI_Button", glm::vec4(1.f), true);
    if (std::string_view(label) == "取消") face->color = {1.f, 0.55f, 0.55f, 1.f};
    AddLabel(button->transform(), label, 34.f, glm::vec2(0.5f), {0.f, 0.f}, {270.f, 76.f},
             TextAlignment::MiddleCenter);
    button->AddComponent<engine::Button>();
  }

  // Settings: two sliders and a switch.
  const std::pair<const char*, float> kSliders[] = {{"音乐音量", 0.7f}, {"音效音量", 0.4f}};
  float y = -435.f;
  for (const auto& [name, value] : kSliders) {
    AddLabel(p, name, 30.f, {0.f, 1.f}, {110.f, y}, {180.f, 40.f}, TextAlignment::MiddleLeft,
             kMuted);
    GameObject* slider = Node("Slider", p, {0.f, 1.f}, {400.f, y}, {300.f, 44.f});
    GameObject* track =
        Node("Track", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {300.f, 12.f});
    AddImage(track, "UI_Bar", {0.25f, 0.27f, 0.3f, 1.f}, true);
    GameObject* fill = Node("Fill", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {0.f, -32.f});
    AddImage(fill, "UI_Bar", kAccent);
    GameObject* knob =
        Node("Handle", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {40.f, -4.f});
    AddImage(knob, "UI_Circle", glm::vec4(1.f), true);
    auto* control = slider->AddComponent<engine::Slider>();
    control->fillRect = Handle<RectTransform>::From(fill->GetComponent<RectTransform>());
    control->handleRect = Handle<RectTransform>::From(knob->GetComponent<RectTransform>());
    control->SetValue(value);
    y -= 55.f;
  }
  AddLabel(p, "声音", 30.f, {0.f, 1.f}, {110.f, y}, {180.f, 40.f}, TextAlignment::MiddleLeft,
           kMuted);
  GameObject* box = Node("SoundToggle", p, {0.f, 1.f}, {282.f, y}, {44.f, 44.f});
  AddImage(box, "UI_Button", glm::vec4(1.f), true);
  GameObject* tick = Node("Tick", box->transform(), glm::vec2(0.5f), {0.f, 0.f}, {26.f, 26.f});
  AddShape(tick, engine::SpriteShape::RoundedRect, kAccent)->cornerRadius = 5.f;
  auto* sound = box->AddComponent<engine::Toggle>();
  sound->graphic = Handle<GameObject>::From(tick);
  sound->SetIsOn(true);

  // A scrolling list of storage rows, clipped by its viewport.
  GameObject* view = Node("Storage", p, {0.f, 0.f}, {300.f, 150.f}, {560.f, 250.f});
  AddShape(view, engine::SpriteShape::Rect, {0.f, 0.f, 0.f, 0.35f}, true);
  view->AddComponent<engine::RectMask>();
  GameObject* content =
      Node("Content", view->transform(), {0.5f, 1.f}, {0.f, 0.f}, {560.f, 0.f}, {0.5f, 1.f});
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 6.f;
  column->padding = {10.f, 10.f, 8.f, 8.f};
  column->fitContent = true;
  column->controlChildWidth = true;
  const char* kRows[] = {
      ".45 ACP子弹  <color=#808080>×60</color>  <sprite name=\"2\">60  <sprite name=\"0\">180",
      "7.62×39子弹  <color=#808080>×30</color>  <sprite name=\"2\">30  <sprite name=\"0\">120",
      "医疗针  <color=#808080>×1</color>  <sprite name=\"2\">5  <sprite name=\"0\">200",
      "红点瞄准镜  <sprite name=\"2\">10  <sprite name=\"0\">600",
      "全息瞄准镜  <sprite name=\"2\">10  <sprite name=\"0\">900",
      "5.56×45子弹  <color=#808080>×50</color>  <sprite name=\"2\">50  <sprite name=\"0\">200",
      "7.62×51子弹  <color=#808080>×20</color>  <sprite name=\"2\">40  <sprite name=\"0\">160"};
  for (const char* text : kRows) {
    GameObject* rowObject =
        Node("Row", content->transform(), glm::vec2(0.5f), {0.f, 0.f}, {540.f, 56.f});
    AddShape(rowObject, engine::SpriteShape::RoundedRect, {1.f, 1.f, 1.f, 0.08f}, true)
        ->cornerRadius = 8.f;
    AddLabel(rowObject->transform(), text, 28.f, glm::vec2(0.5f), {0.f, 0.f}, {510.f, 48.f},
             TextAlignment::MiddleLeft);
  }
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = Handle<RectTransform>::From(content->GetComponent<RectTransform>());
  AddLabel(p, "仓库  <sprite name=\"2\">4000", 28.f, {0.f, 0.f}, {300.f, 296.f}, {560.f, 36.f},
           TextAlignment::MiddleLeft, kMuted);
  // The list drifts up and down by itself, so a still picture shows it mid-scroll.
  Handle<engine::ScrollRect> scrollHandle = Handle<engine::ScrollRect>::From(scroll);
  Loop(engine::Tween::To(
           [scrollHandle] {
             const engine::ScrollRect* s = scrollHandle.Get();
             return s != nullptr ? s->verticalNormalizedPosition() : 1.f;
           },
           [scrollHandle](float v) {
             if (engine::ScrollRect* s = scrollHandle.Get()) s->SetVerticalNormalizedPosition(v);
           },
           0.35f, 3.f)
           .SetEase(engine::Ease::InOutSine)
           .SetDelay(0.5f),
       view);
}

void BuildMissionColumn(Transform* canvas) {
  GameObject* card = Panel("MissionCard", canvas, {1290.f, 560.f}, {600.f, 490.f});
  Transform* c = card->transform();
  AddLabel(c, "任务目标", 40.f, {0.f, 1.f}, {300.f, -40.f}, {560.f, 56.f},
           TextAlignment::MiddleCenter, kAccent);
  const char* kLines[] = {"找到并破解<color=#33FFDD>目标</color>",
                          "已破解<color=#33FFDD>1/4</color>个目标",
                          "破解赏金<sprite name=\"0\"><color=#33FFDD>300</color>",
                          "击杀赏金<sprite name=\"0\"><color=#33FFDD>120</color>",
                          "<color=#FF5858>目标就在附近</color>"};
  float y = -110.f;
  for (const char* line : kLines) {
    AddLabel(c, line, 32.f, {0.f, 1.f}, {250.f, y}, {440.f, 48.f}, TextAlignment::MiddleLeft);
    y -= 56.f;
  }
  // The proximity ring: a ring that glows on a loop, and its filled sector.
  ProgressRing("ProximityRing", c, {1.f, 1.f}, {-85.f, -160.f}, 120.f, kWarn, 0.15f, 0.9f, 2.5f);

  // Backpack capacity and upgrade lines, rich text with sizes and signs.
  AddLabel(c, "背包 120<color=#808080><size=80%>/200</size></color>", 32.f, {0.f, 0.f},
           {300.f, 110.f}, {560.f, 44.f}, TextAlignment::MiddleLeft);
  AddLabel(c, "下一级负重<sprite name=\"2\">350\n需花费<sprite name=\"0\">2000", 30.f, {0.f, 0.f},
           {300.f, 45.f}, {560.f, 80.f}, TextAlignment::MiddleLeft, kMuted);

  // The death screen's revive line and the coin counter, with their signs.
  GameObject* coins = Panel("Coins", canvas, {1290.f, 930.f - 420.f - 20.f}, {600.f, 60.f});
  coins->GetComponent<RectTransform>()->SetAnchoredPosition({1290.f, 480.f});
  AddLabel(
      coins->transform(),
      "<sprite name=\"0\"> 2300    <sprite name=\"1\"> 2    消耗<sprite name=\"1\">1 (剩余2次)",
      30.f, glm::vec2(0.5f), {0.f, 0.f}, {570.f, 50.f}, TextAlignment::MiddleCenter);
}

void BuildRaidHud(Transform* canvas, std::uint64_t seed) {
  // Crosshair: four side hairs breathing in and out around the centre.
  GameObject* cross = Node("CrossHair", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  const glm::vec2 kDirections[] = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}};
  for (glm::vec2 d : kDirections) {
    GameObject* hair = Node("SideHair", cross->transform(), glm::vec2(0.5f), d * 22.f,
                            d.x != 0.f ? glm::vec2(26.f, 4.f) : glm::vec2(4.f, 26.f));
    AddShape(hair, engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.9f});
    Loop(MoveTween(hair->GetComponent<RectTransform>(), d * 44.f, 0.9f), hair);
  }
  // The hit cross: two bars turned a quarter-turn apart, shaken now and then.
  GameObject* hit = Node("HitCross", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {60.f, 60.f});
  for (float angle : {45.f, -45.f}) {
    GameObject* bar = Node("Bar", hit->transform(), glm::vec2(0.5f), {0.f, 0.f}, {56.f, 5.f});
    bar->transform()->SetLocalEulerAngles({0.f, 0.f, angle});
    AddShape(bar, engine::SpriteShape::Rect, kWarn);
  }
  engine::Random rng(engine::Random::Derive(seed, "gallery.hitcross"));
  Loop(engine::Tween::Shake(
           [t = Handle<Transform>::From(hit->transform())] {
             const Transform* x = t.Get();
             return x != nullptr ? x->localEulerAngles() : glm::vec3(0.f);
           },
           [t = Handle<Transform>::From(hit->transform())](const glm::vec3& v) {
             if (Transform* x = t.Get()) x->SetLocalEulerAngles(v);
           },
           1.2f, {0.f, 0.f, 15.f}, rng, 10),
       hit);

  // Health: five fifths, the last one draining and refilling.
  GameObject* health = Node("HealthBar", canvas, {0.5f, 0.f}, {0.f, 150.f}, {520.f, 26.f});
  auto* bars = health->AddComponent<engine::HorizontalLayoutGroup>();
  bars->spacing = 8.f;
  bars->controlChildHeight = true;
  for (int i = 0; i < 5; ++i) {
    GameObject* fifth =
        Node("Fifth", health->transform(), glm::vec2(0.5f), {0.f, 0.f}, {97.6f, 26.f});
    AddShape(fifth, engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.18f});
    GameObject* level =
        Node("Fill", fifth->transform(), glm::vec2(0.5f), {0.f, 0.f}, {97.6f, 26.f});
    Image* bar = AddShape(level, engine::SpriteShape::Rect, {0.45f, 0.95f, 0.55f, 1.f});
    bar->fillMethod = engine::ImageFillMethod::Horizontal;
    if (i == 4) {
      bar->SetFillAmount(0.6f);
      Loop(FillTween(bar, 0.05f, 2.f), level);
    }
  }
  // Holster: two gun slots.
  for (int i = 0; i < 2; ++i) {
    GameObject* slot =
        Node("GunSlot", canvas, {0.5f, 0.f}, {-130.f + 260.f * i, 70.f}, {240.f, 80.f});
    AddImage(slot, "UI_Button", i == 0 ? glm::vec4(1.f) : glm::vec4(0.7f, 0.7f, 0.7f, 1.f), true);
    AddLabel(slot->transform(),
             i == 0 ? "AKM  30/<color=#808080>90</color>" : "M1911  7/<color=#808080>60</color>",
             28.f, glm::vec2(0.5f), {0.f, 0.f}, {230.f, 70.f}, TextAlignment::MiddleCenter);
  }

  // The crack progress ring and its typed-in caption.
  ProgressRing("CrackRing", canvas, {0.5f, 0.f}, {0.f, 300.f}, 110.f, kAccent, 0.05f, 0.95f, 4.f);
  Text* caption = AddLabel(canvas, "", 30.f, {0.5f, 0.f}, {0.f, 220.f}, {300.f, 44.f},
                           TextAlignment::MiddleCenter, kAccent);
  Handle<Text> captionHandle = Handle<Text>::From(caption);
  Loop(engine::Tween::ToText(
           [captionHandle]() -> std::string_view {
             const Text* t = captionHandle.Get();
             return t != nullptr ? std::string_view(t->text()) : std::string_view();
           },
           [captionHandle](std::string_view v) {
             if (Text* t = captionHandle.Get()) t->SetText(v);
           },
           "破解中...", 1.5f)
           .SetEase(engine::Ease::Linear),
       caption->gameObject());

  // The retreat tag, turned a little, and a spinning loader with its counter.
  GameObject* retreat = Node("RetreatTag", canvas, {0.5f, 1.f}, {-170.f, -220.f}, {200.f, 64.f});
  retreat->transform()->SetLocalEulerAngles({0.f, 0.f, 8.f});
  AddShape(retreat, engine::SpriteShape::RoundedRect, {0.12f, 0.5f, 0.2f, 0.9f})->cornerRadius =
      12.f;
  AddLabel(retreat->transform(), "撤退", 36.f, glm::vec2(0.5f), {0.f, 0.f}, {200.f, 64.f},
           TextAlignment::MiddleCenter);
  GameObject* spinner = Node("Loader", canvas, {0.5f, 1.f}, {170.f, -220.f}, {70.f, 70.f});
  Image* arc = AddImage(spinner, "UI_Ring", kAccent);
  arc->fillMethod = engine::ImageFillMethod::Radial360;
  arc->SetFillAmount(0.3f);
  Handle<Transform> spin = Handle<Transform>::From(spinner->transform());
  engine::Tween::To(
      [spin] {
        const Transform* t = spin.Get();
        return t != nullptr ? t->localEulerAngles().z : 0.f;
      },
      [spin](float z) {
        if (Transform* t = spin.Get()) t->SetLocalEulerAngles({0.f, 0.f, z});
      },
      -360.f, 1.6f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental)
      .SetTarget(Handle<engine::Trackable>::From(spinner));
  Text* loading = AddLabel(canvas, "LOADING...0%", 28.f, {0.5f, 1.f}, {170.f, -290.f},
                           {300.f, 40.f}, TextAlignment::MiddleCenter, kMuted);
  Handle<Text> loadingHandle = Handle<Text>::From(loading);
  auto percent = std::make_shared<float>(0.f);
  engine::Tween::To([percent] { return *percent; },
                    [percent, loadingHandle](float v) {
                      *percent = v;
                      if (Text* t = loadingHandle.Get()) {
                        char line[32];
                        std::snprintf(line, sizeof line, "LOADING...%d%%",
                                      static_cast<int>(std::lround(v)));
                        t->SetText(line);
                      }
                    },
                    100.f, 5.f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(Handle<engine::Trackable>::From(loading->gameObject()));

  // The in-game notice slides down and fades in and out on a loop.
  GameObject* notice = Node("GlobalMessage", canvas, {0.5f, 1.f}, {0.f, -90.f}, {760.f, 70.f});
  AddShape(notice, engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f})->cornerRadius = 14.f;
  AddLabel(notice->transform(), "找到并破解目标以获得赏金", 34.f, glm::vec2(0.5f), {0.f, 0.f},
           {740.f, 60.f}, TextAlignment::MiddleCenter);
  auto* fade = notice->AddComponent<engine::CanvasGroup>();
  fade->alpha = 0.35f;
  Handle<engine::CanvasGroup> fadeHandle = Handle<engine::CanvasGroup>::From(fade);
  Loop(engine::Tween::To(
           [fadeHandle] {
             const engine::CanvasGroup* g = fadeHandle.Get();
             return g != nullptr ? g->alpha : 0.f;
           },
           [fadeHandle](float v) {
             if (engine::CanvasGroup* g = fadeHandle.Get()) g->alpha = v;
           },
           1.f, 1.2f)
           .SetEase(engine::Ease::OutSine),
       notice);
  Loop(MoveTween(notice->GetComponent<RectTransform>(), {0.f, -90.f - 40.f}, 1.2f)  // animOffset 40
           .SetEase(engine::Ease::OutSine),
       notice);

  // The pause button in its corner.
  GameObject* pause = Node("PauseButton", canvas, {0.f, 0.f}, {70.f, 1010.f}, {96.f, 96.f});
  AddImage(pause, "Icon_Pause", glm::vec4(1.f), true);
  pause->AddComponent<engine::Button>();
}

engine::Canvas* MakeScreenCanvas(const char* name, int order) {
  auto* canvas = GameObject::Create(name)->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(order);
  return canvas;
}

// A canvas in the world: `size` interface units at `metresPerUnit`.
engine::Canvas* MakeWorldCanvas(const char* name, Transform* parent, glm::vec3 position,
                                glm::vec3 euler, glm::vec2 size, float metresPerUnit) {
  GameObject* object = GameObject::Create(name, parent);
  auto* canvas = object->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
  object->GetComponent<RectTransform>()->SetSizeDelta(size);
  object->transform()->SetLocalPosition(position);
  object->transform()->SetLocalEulerAngles(euler);
  object->transform()->SetLocalScale(glm::vec3(metresPerUnit));
  return canvas;
}

void BuildWorldCanvases(const Assets& assets, Transform* eye) {
  // The gun in hand carries its ammunition display, as the raid's guns do.
  GameObject* gun = AddModel(assets, "gun_akm", eye, {0.26f, -0.24f, 0.62f}, -4.f);
  gun->transform()->SetLocalEulerAngles({-2.f, -5.f, 0.f});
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
  GameObject* button = Node("CrackButton", t, {1.f, 0.f}, {-130.f, 70.f}, {200.f, 80.f});
  AddImage(button, "UI_Button", glm::vec4(1.f), true);
  AddLabel(button->transform(), "破解", 40.f, glm::vec2(0.5f), {0.f, 0.f}, {200.f, 80.f},
           TextAlignment::MiddleCenter);
  button->AddComponent<engine::Button>();
}

// Graphics and controls below `node`.
int CountWidgets(const Transform& node) {
  const GameObject* object = node.gameObject();
  int count = (object->GetComponent<engine::Graphic>() != nullptr ? 1 : 0) +
              (object->GetComponent<engine::Selectable>() != nullptr ? 1 : 0) +
              (object->GetComponent<engine::ScrollRect>() != nullptr ? 1 : 0);
  for (int i = 0; i < node.childCount(); ++i) count += CountWidgets(*node.GetChild(i));
  return count;
}

}  // namespace

GalleryContents BuildGalleryScene(const std::filesystem::path& dataFolder, std::uint64_t seed) {
  GalleryContents contents;
  const int tweensBefore = engine::TweenManager::ActiveCount();
  const size_t canvasesBefore = engine::Canvas::ActiveCanvases().size();
  engine::SpriteRegistry::Load(dataFolder / "ui" / "sprites.json");
  // The level's factories borrow the assets while it builds; the models outlive it through the
  // renderers that hold them.
  Assets assets;
  assets.seed = seed;
  assets.models.LoadFolder(dataFolder / "models");
  assets.walker = engine::AnimatorController::Load(dataFolder / "anim" / "gallery_walker.json",
                                                   "data/anim/gallery_walker.json");
  BuildWorld(dataFolder, assets, contents);

  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.f);
  camera->SetClipPlanes(0.05f, 220.f);
  eye->transform()->SetPosition(kViewPoint);
  eye->transform()->LookAt(kLookAt);
  eye->AddComponent<GalleryViewSway>();

  if (engine::EventSystem::current() == nullptr) {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  }
  BuildWorldCanvases(assets, eye->transform());
  engine::Canvas* hud = MakeScreenCanvas("GalleryHud", 0);
  BuildRaidHud(hud->transform(), seed);
  engine::Canvas* menu = MakeScreenCanvas("GalleryMenu", 10);
  BuildMenuColumn(menu->transform());
  BuildMissionColumn(menu->transform());
  contents.walkers = assets.walkers;
  contents.tweens = engine::TweenManager::ActiveCount() - tweensBefore;
  const auto& canvases = engine::Canvas::ActiveCanvases();
  contents.canvases = static_cast<int>(canvases.size() - canvasesBefore);
  for (const engine::Canvas* canvas : canvases)
    contents.widgets += CountWidgets(*canvas->transform());
  return contents;
}

}  // namespace app
