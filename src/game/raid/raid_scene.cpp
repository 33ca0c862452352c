#include "game/raid/raid_scene.h"

#include <algorithm>
#include <utility>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/input/screen_mapping.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/player/player_factory.h"
#include "game/player/player_input.h"
#include "game/raid/raid_controls_placement.h"
#include "game/resources/game_layers.h"
#include "game/ui/raid/crosshair_placeholder.h"

namespace game {
namespace {

constexpr glm::vec2 kReference = engine::ScreenMapping::kReferenceResolution;
constexpr glm::vec4 kBaseColour{1.f, 1.f, 1.f, 0.3f};
constexpr glm::vec4 kKnobColour{1.f, 1.f, 1.f, 0.45f};
constexpr glm::vec4 kFireKnobColour{1.f, 0.35f, 0.3f, 0.5f};
constexpr glm::vec4 kButtonColour{0.1f, 0.12f, 0.14f, 0.45f};
constexpr glm::vec4 kFireButtonColour{0.75f, 0.2f, 0.18f, 0.5f};
constexpr glm::vec4 kLabelColour{1.f, 1.f, 1.f, 0.9f};
constexpr glm::vec4 kInvisible{1.f, 1.f, 1.f, 0.f};
constexpr int kRaidCanvasSortingOrder = 0;
constexpr glm::vec3 kSunEuler{50.f, -35.f, 0.f};  // degrees
constexpr glm::vec3 kSunColour{1.f, 0.95f, 0.85f};
constexpr float kSunIntensity = 0.85f;

constexpr auto Surface = engine::Material::Surface;
constexpr engine::Material kFloorSurface =
    Surface({0.46f, 0.46f, 0.44f}, engine::ProceduralTexture::Checker, 2.f, 0.18f);
constexpr engine::Material kWallSurface =
    Surface({0.62f, 0.58f, 0.52f}, engine::ProceduralTexture::Noise, 0.8f, 0.35f);
constexpr engine::Material kRoofSurface =
    Surface({0.40f, 0.42f, 0.45f}, engine::ProceduralTexture::Noise, 1.5f, 0.4f);
constexpr engine::Material kCrateSurface =
    Surface({0.58f, 0.44f, 0.26f}, engine::ProceduralTexture::Planks, 0.25f, 0.5f);

bool ParseStickType(std::string_view text, StickType& out) {
  if (text == "Move")
    out = StickType::Move;
  else if (text == "Fire")
    out = StickType::Fire;
  else if (text == "View")
    out = StickType::View;
  else
    return false;
  return true;
}

bool ParseButtonType(std::string_view text, ButtonType& out) {
  if (text == "Jump")
    out = ButtonType::Jump;
  else if (text == "Crouch")
    out = ButtonType::Crouch;
  else if (text == "Reload")
    out = ButtonType::Reload;
  else if (text == "Aim")
    out = ButtonType::Aim;
  else if (text == "Backpacks")
    out = ButtonType::Backpacks;
  else if (text == "Fire")
    out = ButtonType::Fire;
  else
    return false;
  return true;
}

// [x, y]; `fallback` (with an error) for anything else, silently when absent.
glm::vec2 ReadVector2(const engine::JsonValue& value, const glm::vec2& fallback,
                      const engine::JsonRange& range = {}) {
  if (!value.Exists()) return fallback;
  if (!value.IsArray() || value.Size() != 2) {
    value.Error("must be [x, y]");
    return fallback;
  }
  return {value[0].AsFloat(fallback.x, range), value[1].AsFloat(fallback.y, range)};
}

void ParseStick(const engine::JsonValue& entry, RaidControlsLayout& layout) {
  entry.WarnUnknownKeys({"type", "area", "base", "dynamic", "pad", "offsetSensitivity",
                         "offsetCullThreshold", "maxLength", "drawBase"});
  const engine::JsonValue skipped = entry.WithConsequence("stick skipped");
  RaidStickLayout stick;
  const std::string type = skipped.RequireString("type", "");
  if (!ParseStickType(type, stick.type)) {
    if (!type.empty()) entry["type"].Error("must be Move, Fire or View; stick skipped");
    return;
  }
  const engine::JsonValue area = skipped.RequireObject("area");
  if (!area.Exists() || !area.IsObject()) return;
  area.WarnUnknownKeys({"anchorMin", "anchorMax", "center", "size"});
  if (area["center"].Exists()) {
    stick.stretched = false;
    stick.center = ReadVector2(area["center"], kReference * 0.5f);
    stick.size = ReadVector2(area["size"], glm::vec2(300.f), engine::JsonRange::GreaterThan(0.0));
  } else {
    const auto unit = engine::JsonRange::Between(0.0, 1.0);
    stick.anchorMin = ReadVector2(area["anchorMin"], glm::vec2(0.f), unit);
    stick.anchorMax = ReadVector2(area["anchorMax"], glm::vec2(1.f), unit);
    if (stick.anchorMax.x <= stick.anchorMin.x || stick.anchorMax.y <= stick.anchorMin.y) {
      area.Error("anchorMax must lie above and right of anchorMin; stick skipped", false);
      return;
    }
  }
  stick.hasBase = entry["base"].Exists();
  stick.base = ReadVector2(entry["base"], glm::vec2(0.f));
  stick.dynamic = entry.GetBool("dynamic", false);
  stick.pad = entry.GetBool("pad", false);
  stick.offsetSensitivity =
      entry.GetFloat("offsetSensitivity", 1.f, engine::JsonRange::GreaterThan(0.0));
  stick.offsetCullThreshold =
      entry.GetFloat("offsetCullThreshold", 0.f, engine::JsonRange::AtLeast(0.0));
  stick.maxLength = entry.GetFloat("maxLength", 130.f, engine::JsonRange::GreaterThan(0.0));
  stick.drawBase = entry.GetBool("drawBase", true);
  for (const RaidStickLayout& other : layout.sticks) {
    if (other.type == stick.type) {
      entry["type"].Warning("a second area of this kind replaces the first");
      break;
    }
  }
  layout.sticks.push_back(stick);
}

void ParseButton(const engine::JsonValue& entry, RaidControlsLayout& layout) {
  entry.WarnUnknownKeys({"type", "center", "diameter", "label"});
  const engine::JsonValue skipped = entry.WithConsequence("button skipped");
  RaidButtonLayout button;
  const std::string type = skipped.RequireString("type", "");
  if (!ParseButtonType(type, button.type)) {
    if (!type.empty()) {
      entry["type"].Error("must be Jump, Crouch, Reload, Aim, Backpacks or Fire; button skipped");
    }
    return;
  }
  if (!entry["center"].Exists()) {
    skipped.RequireArray("center");
    return;
  }
  button.center = ReadVector2(entry["center"], kReference * 0.5f);
  button.diameter = entry.GetFloat("diameter", 120.f, engine::JsonRange::GreaterThan(0.0));
  button.label = entry.GetString("label", "");
  layout.buttons.push_back(std::move(button));
}

// `read`: the text was there and parsed; otherwise the layout is empty and counts as broken.
RaidControlsLayout FromDocument(const engine::JsonDocument& document, bool read) {
  RaidControlsLayout layout;
  if (!read) {
    layout.errorCount = std::max(1, document.ErrorCount());
    return layout;
  }
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object with \"sticks\" and \"buttons\"");
    layout.errorCount = document.ErrorCount();
    return layout;
  }
  root.WarnUnknownKeys({"rotRange", "reactSpeed", "margin", "sticks", "buttons"});
  layout.rotRange = ReadVector2(root["rotRange"], layout.rotRange, engine::JsonRange::AtLeast(0.0));
  layout.reactSpeed =
      root.GetFloat("reactSpeed", layout.reactSpeed, engine::JsonRange::GreaterThan(0.0));
  layout.margin = root.GetFloat("margin", layout.margin, engine::JsonRange::Between(0.0, 200.0));
  for (const engine::JsonValue& entry : root.RequireArray("sticks").Elements()) {
    ParseStick(entry, layout);
  }
  for (const engine::JsonValue& entry : root.RequireArray("buttons").Elements()) {
    ParseButton(entry, layout);
  }
  layout.errorCount = document.ErrorCount();
  return layout;
}

engine::RectTransform* MakeRect(const char* name, engine::Transform* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  return object->AddComponent<engine::RectTransform>();
}

engine::Image* AddImage(engine::RectTransform& rect, engine::SpriteShape shape,
                        const glm::vec4& colour, bool raycastTarget) {
  auto* image = rect.gameObject()->AddComponent<engine::Image>();
  image->shape = shape;
  image->color = colour;
  image->raycastTarget = raycastTarget;
  return image;
}

engine::Text* AddLabel(engine::RectTransform& parent, std::string_view label) {
  if (label.empty()) return nullptr;
  engine::RectTransform* rect = MakeRect("Label", parent.transform());
  rect->StretchToParent();
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetText(label);
  text->SetFontSize(RaidControlsFitter::kLabelSize);
  text->SetAlignment(engine::TextAlignment::MiddleCenter);
  text->color = kLabelColour;
  return text;
}

const char* StickName(StickType type) {
  switch (type) {
    case StickType::Move:
      return "MoveStick";
    case StickType::Fire:
      return "FireStick";
    case StickType::View:
      return "ViewPad";
  }
  return "Stick";
}

const char* ButtonName(ButtonType type) {
  switch (type) {
    case ButtonType::Jump:
      return "JumpButton";
    case ButtonType::Crouch:
      return "CrouchButton";
    case ButtonType::Reload:
      return "ReloadButton";
    case ButtonType::Aim:
      return "AimButton";
    case ButtonType::Backpacks:
      return "BackpackButton";
    case ButtonType::Fire:
      return "FireButton";
  }
  return "Button";
}

// Places nothing: the fitter lays the controls out for the screen they are shown on.
RaidControlsFitter::StickWidgets BuildStick(engine::Transform& parent, const RaidStickLayout& stick,
                                            const RaidControlsLayout& layout) {
  engine::RectTransform* area = MakeRect(StickName(stick.type), &parent);
  // The area itself is invisible but catches the fingers.
  AddImage(*area, engine::SpriteShape::Rect, kInvisible, true);
  engine::RectTransform* base = MakeRect("Base", area->transform());
  engine::RectTransform* knob = MakeRect("Knob", base->transform());
  if (stick.drawBase) {
    AddImage(*base, engine::SpriteShape::Ring, kBaseColour, false);
    AddImage(*knob, engine::SpriteShape::Circle,
             stick.type == StickType::Fire ? kFireKnobColour : kKnobColour, false);
  }

  auto* handler = area->gameObject()->AddComponent<TouchHandler>();
  handler->SetStickType(stick.type);
  handler->maxLength = stick.maxLength;
  handler->imgTouchRectTransform = engine::Handle<engine::RectTransform>::From(area);
  handler->imgBkTransform = engine::Handle<engine::RectTransform>::From(base);
  handler->imgCtrlTransform = engine::Handle<engine::RectTransform>::From(knob);
  handler->isHandleBkDynamic = stick.dynamic;
  handler->isUseOffset = stick.pad;
  handler->offsetSensitivity = stick.offsetSensitivity;
  handler->offsetCullThreshold = stick.offsetCullThreshold;
  handler->rotRange = layout.rotRange;
  handler->reactSpeed = layout.reactSpeed;
  return {handler->imgTouchRectTransform, handler->imgBkTransform, handler->imgCtrlTransform,
          engine::Handle<TouchHandler>::From(handler)};
}

RaidControlsFitter::ButtonWidgets BuildButton(engine::Transform& parent,
                                              const RaidButtonLayout& layout) {
  engine::RectTransform* rect = MakeRect(ButtonName(layout.type), &parent);
  AddImage(*rect, engine::SpriteShape::Circle,
           layout.type == ButtonType::Fire ? kFireButtonColour : kButtonColour, true);
  engine::Text* label = AddLabel(*rect, layout.label);
  rect->gameObject()->AddComponent<SimpleButton>()->SetButtonType(layout.type);
  return {engine::Handle<engine::RectTransform>::From(rect),
          engine::Handle<engine::Text>::From(label)};
}

}  // namespace

RaidControlsLayout RaidControlsLayout::Load(const std::filesystem::path& file,
                                            std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Load(file, label);
  return FromDocument(document, read);
}

RaidControlsLayout RaidControlsLayout::Parse(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Parse(text, label);
  return FromDocument(document, read);
}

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
  if (box == nullptr || object.layer() != GameLayers::kObstacle ||
      object.GetComponentInChildren<engine::MeshRenderer>(true) != nullptr) {
    return;
  }
  const glm::vec3 size = box->size();
  const float longest = std::max({size.x, size.y, size.z});
  const engine::Material* material = &kWallSurface;
  if (longest <= kCrateSize)
    material = &kCrateSurface;
  else if (size.y <= kSlabHeight)
    material = object.transform()->position().y < 0.f ? &kFloorSurface : &kRoofSurface;
  engine::GameObject* shape = engine::GameObject::Create("Greybox", object.transform());
  shape->transform()->SetLocalScale(size);
  shape->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, *material);
}

void RaidPlayerSpawn::Awake() {
  PlayerEntity* entity = player.Get();
  if (entity == nullptr) return;
  engine::Transform* body = entity->transform();
  body->SetPosition(transform()->position());
  body->SetLocalEulerAngles({0.f, transform()->eulerAngles().y, 0.f});
}

PlayerEntity* RaidScene::BuildRaidPlayer(const PlayerTuning& tuning, const glm::vec3& feet) {
  PlayerEntity* player = BuildPlayer(tuning, feet);
  if (player == nullptr) return nullptr;
  engine::GameObject* root = player->gameObject();
  engine::Transform* head = player->headRoot.Get();

  // Pitch turns a node of its own under the view point, so the stance handler's upward ray
  // and its height tween keep an upright head.
  engine::GameObject* view =
      engine::GameObject::Create("View", head != nullptr ? head : root->transform());
  view->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = view->AddComponent<engine::Camera>();
  camera->SetFieldOfView(kCameraFieldOfView);

  PlayerInput* input = root->GetComponent<PlayerInput>();
  if (input == nullptr) input = root->AddComponent<PlayerInput>();
  PlayerCamera* look = root->GetComponent<PlayerCamera>();
  if (look == nullptr) look = root->AddComponent<PlayerCamera>();
  look->playerRoot = root->transform()->handle();
  look->lookRoot = view->transform()->handle();

  // Input starts first and the camera after the body's own components; a body that already
  // lists them keeps its own order.
  auto& list = player->entityCompList;
  const auto inputEntry = engine::Handle<EntityComponent>::From(input);
  const auto lookEntry = engine::Handle<EntityComponent>::From(look);
  if (std::find(list.begin(), list.end(), inputEntry) == list.end()) {
    list.insert(list.begin(), inputEntry);
  }
  if (std::find(list.begin(), list.end(), lookEntry) == list.end()) list.push_back(lookEntry);
  return player;
}

engine::GameObject* RaidScene::BuildRaidCanvas(const RaidControlsLayout& layout) {
  engine::GameObject* root = engine::GameObject::Create("RaidCanvas");
  if (root == nullptr) return nullptr;
  // Filled while inactive, so the canvas sizes itself once with every widget in place.
  root->SetActive(false);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kRaidCanvasSortingOrder);
  if (engine::EventSystem::current() == nullptr) root->AddComponent<engine::EventSystem>();
  // The controls stay inside the safe area, clear of notches and rounded corners.
  engine::RectTransform* controls = MakeRect("Controls", root->transform());
  controls->gameObject()->AddComponent<engine::SafeArea>();
  auto* fitter = controls->gameObject()->AddComponent<RaidControlsFitter>();
  fitter->layout = layout;
  // Later siblings lie on top: the look pad under everything, the buttons above the sticks.
  for (const RaidStickLayout& stick : layout.sticks) {
    fitter->sticks.push_back(BuildStick(*controls->transform(), stick, layout));
  }
  for (const RaidButtonLayout& button : layout.buttons) {
    fitter->buttons.push_back(BuildButton(*controls->transform(), button));
  }
  CrosshairPlaceholder::Build(*root->transform());
  root->SetActive(true);
  return root;
}

bool RaidScene::Register(engine::PrefabRegistry& prefabs, const std::filesystem::path& dataFolder) {
  struct Data {
    PlayerTuning tuning;
    RaidControlsLayout controls;
  };
  auto data = std::make_shared<Data>();
  const PlayerTuningResult tuning = PlayerTuningLoader::Load(dataFolder / kPlayerFile);
  data->tuning = tuning.tuning;
  data->controls = RaidControlsLayout::Load(dataFolder / kControlsFile);
  prefabs.Register(
      std::string(kSpawnPrefab), [data](engine::GameObject& root, const engine::JsonValue&) {
        // Per-frame steps run in creation order: the controls first, so the input reads this
        // frame's touches rather than the last frame's.
        BuildRaidCanvas(data->controls);
        PlayerEntity* player = BuildRaidPlayer(data->tuning, glm::vec3(0.f));
        if (player == nullptr) return false;
        root.AddComponent<RaidPlayerSpawn>()->player = engine::Handle<PlayerEntity>::From(player);
        root.AddComponent<RaidLevelDressing>();
        return true;
      });
  const bool valid = tuning.IsValid() && data->controls.errorCount == 0;
  if (!valid) engine::Log::Error("RaidScene: the player's data has errors; no raid will start");
  return valid;
}

}  // namespace game
