/*
 * Builds and runs the small 3D studio in which the selected gun stands on a turntable. Each gun
 * has its own stand, only the current one is active, and its model is loaded asynchronously the
 * first time it is asked for. Drags, the gamepad stick and an idle spin all feed the same yaw and
 * tilt, which Update applies to the turntable, while LateUpdate moves the rig so that the gun
 * fills the frame the page gave it. The global render settings are swapped while the component is
 * enabled and put back afterwards.
 */
#include "game/ui/menu/gun_show_case_main_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/model_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/items/weapon_data_so.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/save_records.h"
#include "game/ui/menu/menu_background_main_menu.h"

namespace game {
namespace {

constexpr float kModelLength = 1.f;       // metres a gun is scaled to, whatever its own size
constexpr float kNearestDistance = 1.2f;  // metres; the camera never comes closer
constexpr float kStickDeadZone = 0.2f;    // of full deflection
constexpr float kViewTiltDegrees = 12.f;  // the stand leans its far side down: the top shows
constexpr glm::vec3 kKeyLightEuler{38.f, 28.f, 0.f};  // degrees: from above, left and behind
constexpr glm::vec3 kKeyLightColor{1.f, 0.96f, 0.9f};
constexpr float kKeyLightIntensity = 1.15f;
constexpr glm::vec3 kRimLightOffset{0.9f, 0.7f, 1.1f};  // metres from the gun: behind, right
constexpr glm::vec3 kRimLightColor{0.45f, 0.95f, 1.f};
constexpr glm::vec3 kFillLightOffset{-1.1f, -0.3f, -0.8f};  // metres: low, left, in front
constexpr glm::vec3 kFillLightColor{0.75f, 0.8f, 1.f};

// The look of the studio the gun is shown in: a dark room, no fog at this range.
engine::RenderSettings StudioLook() {
  engine::RenderSettings look;
  look.ambient = {0.34f, 0.37f, 0.42f};
  look.clearColor = {0.09f, 0.11f, 0.13f};
  look.fog = false;
  return look;
}

// A gun's model, centred on its stand and scaled to one length, its barrel pointing right.
bool BuildGunModel(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"weapon"});
  // Without a weapon parameter the object's own name is taken as the gun's name.
  const std::string weaponText = params.GetString("weapon", root.name());
  const std::optional<WeaponNameE> name = ParseWeaponName(weaponText);
  const WeaponDataSO* weapon =
      name ? ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(*name) : nullptr;
  // A missing definition and a definition without a model both end here, before the bounds are
  // read; the message tells the two apart.
  if (weapon == nullptr || weapon->gunModelAsset == nullptr) {
    params["weapon"].Error(weapon == nullptr ? "names no loaded gun; the stand stays empty"
                                             : "its gun has no usable gunModel; the stand stays "
                                               "empty");
    return false;
  }
  const engine::ModelAsset::Box box = weapon->gunModelAsset->Bounds();
  const glm::vec3 size = box.max - box.min;
  // The longest side decides the scale, so proportions are kept: a gun 0.8 long is scaled by 1.25.
  // The small floor keeps an empty box from dividing by zero.
  const float length = std::max({size.x, size.y, size.z, 1e-3f});
  const float scale = kModelLength / length;
  // Barrel along +Z turned to +X: the camera sees the gun's right side.
  engine::GameObject* turn = engine::GameObject::Create("Turn", root.transform());
  turn->transform()->SetLocalEulerAngles({0.f, 90.f, 0.f});
  turn->transform()->SetLocalScale(glm::vec3(scale));
  engine::GameObject* model = engine::GameObject::Create("Model", turn->transform());
  // Moves the middle of the box to the pivot, in the model's own units because the scale sits on
  // the parent: a box from -0.2 to 0.6 along z is shifted by -0.2. Without this the gun would
  // swing around its authored origin instead of turning in place.
  model->transform()->SetLocalPosition(-(box.min + box.max) * 0.5f);
  model->AddComponent<engine::ModelRenderer>(weapon->gunModelAsset);
  return true;
}

engine::GameObject* AddLight(const char* name, engine::Transform& parent, engine::LightType type,
                             glm::vec3 color, float intensity, float range) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  object->AddComponent<engine::Light>(type, color, intensity, range);
  return object;
}

bool BuildShowcase(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  engine::GameObject* render = engine::GameObject::Create("RenderRoot", root.transform());
  engine::GameObject* eye = engine::GameObject::Create("ShowcaseCamera", render->transform());
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetFieldOfView(GunShowCase_mainMenu::kFieldOfViewDegrees);
  camera->SetClipPlanes(0.05f, 30.f);
  engine::GameObject* key =
      AddLight("KeyLight", *render->transform(), engine::LightType::Directional, kKeyLightColor,
               kKeyLightIntensity, 1.f);
  key->transform()->SetLocalEulerAngles(kKeyLightEuler);
  // The rig holds the gun where the page leaves room for it; its lights stay put while the
  // gun turns.
  engine::GameObject* rig = engine::GameObject::Create("Rig", render->transform());
  // The tilt sits on the rig, above the turntable, so the gun spins about the leaning axis and the
  // lean stays the same towards the camera at every yaw.
  rig->transform()->SetLocalEulerAngles({kViewTiltDegrees, 0.f, 0.f});
  AddLight("RimLight", *rig->transform(), engine::LightType::Point, kRimLightColor, 1.6f, 3.f)
      ->transform()
      ->SetLocalPosition(kRimLightOffset);
  AddLight("FillLight", *rig->transform(), engine::LightType::Point, kFillLightColor, 0.7f, 3.f)
      ->transform()
      ->SetLocalPosition(kFillLightOffset);
  engine::GameObject* table = engine::GameObject::Create("Turntable", rig->transform());

  auto* showcase = root.AddComponent<GunShowCase_mainMenu>();
  showcase->renderRoot = render->transform()->handle();
  showcase->turntable = table->transform()->handle();
  showcase->showcaseCamera = engine::Handle<engine::Camera>::From(camera);
  // The stands start empty; LoadModel hangs a model under one when its gun is first shown.
  for (WeaponNameE gun : WeaponStorageSaveData::kAllWeapons) {
    const std::string standName = "Stand_" + std::string(WeaponNameText(gun));
    engine::GameObject* stand = engine::GameObject::Create(standName, table->transform());
    showcase->showcaseGunRootDict[gun] = engine::Handle<engine::GameObject>::From(stand);
  }
  return true;
}

}  // namespace

void GunShowCase_mainMenu::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), BuildShowcase);
  prefabs.Register(std::string(kModelPrefab), BuildGunModel);
}

void GunShowCase_mainMenu::Awake() {
  m_Hubs.Listen(UIMessageHub_MainMenu::RequestShowTheGun,
                {this, &GunShowCase_mainMenu::ShowTheGun});
  m_Hubs.Listen(UIMessageHub_MainMenu::ToggleBackGround,
                {this, &GunShowCase_mainMenu::OnBackGroundToggled});
  // Every stand is switched off first, so exactly one can be active from here on. The first gun is
  // then set up directly, because ShowTheGun returns early when the gun is already the current
  // one.
  for (const auto& [gun, stand] : showcaseGunRootDict) SetStandActive(gun, false);
  curRepresentWeaponName = kFirstGun;
  LoadModel(kFirstGun);
  SetStandActive(kFirstGun, true);
}

void GunShowCase_mainMenu::OnEnable() {
  engine::RenderSettings& look = engine::RenderSettings::Current();
  // These settings are shared by the whole program, so the former values are kept for OnDisable to
  // restore.
  m_LookBefore = look;
  look = StudioLook();
}

void GunShowCase_mainMenu::OnDisable() {
  // The optional is empty unless OnEnable has stored something, and resetting it keeps an old look
  // from being restored twice.
  if (m_LookBefore) engine::RenderSettings::Current() = *m_LookBefore;
  m_LookBefore.reset();
}

void GunShowCase_mainMenu::OnDestroy() {
  m_Hubs.Clear();
  // The stands and their models go with this object; what the loads hold is given back.
  showcaseGunRootDict.clear();
  for (engine::AssetGroupHandle& handle : handleList) handle.Release();
  handleList.clear();
}

void GunShowCase_mainMenu::SetStandActive(WeaponNameE g, bool active) {
  // A gun without a stand, or a stand already destroyed, is passed over quietly.
  auto found = showcaseGunRootDict.find(g);
  if (found == showcaseGunRootDict.end()) return;
  if (engine::GameObject* stand = found->second.Get()) stand->SetActive(active);
}

void GunShowCase_mainMenu::LoadModel(WeaponNameE g) {
  // A model is made once, by the load that brings its asset in.
  if (!m_Requested.insert(g).second) return;
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  const WeaponDataSO* weapon = ItemOperationMessageHub::RequestWeaponDataByWeaponName.Invoke(g);
  // The catalogue is searched only when both the loader and the definition exist; the message
  // below repeats these tests in the same order to name the cause.
  const engine::AssetEntry* entry = loader != nullptr && weapon != nullptr
                                        ? loader->Catalog().FindByName(weapon->gunShowcaseReference)
                                        : nullptr;
  if (entry == nullptr) {
    engine::Log::Errorf("GunShowCase: no showcase model for %s (%s); its stand stays empty",
                        std::string(WeaponNameText(g)).c_str(),
                        loader == nullptr   ? "no asset loader"
                        : weapon == nullptr ? "no weapon definition"
                                            : "gunShowcaseReference names no catalogue entry");
    return;
  }
  // The load can finish after this object is gone, so the callback holds a handle and resolves it
  // instead of capturing this.
  const auto self = engine::Handle<GunShowCase_mainMenu>::From(this);
  // The returned handle is kept so that OnDestroy can release what the load holds.
  handleList.push_back(
      loader->Catalog().LoadAssetsAsync({entry->guid}, [self, g](const engine::LoadedAsset& asset) {
        GunShowCase_mainMenu* showcase = self.Get();
        const engine::GameObject* model = asset.gameObject.Get();
        if (showcase == nullptr || model == nullptr) return;
        auto found = showcase->showcaseGunRootDict.find(g);
        engine::GameObject* stand =
            found != showcase->showcaseGunRootDict.end() ? found->second.Get() : nullptr;
        // The loaded object serves as a template and a copy goes under the stand. The player may
        // have moved on to another gun by now; the copy then waits under its inactive stand and
        // appears when that gun is chosen again.
        if (stand != nullptr) engine::PrefabRegistry::Clone(*model, stand->transform());
      }));
}

void GunShowCase_mainMenu::ShowTheGun(WeaponNameE g) {
  if (g == curRepresentWeaponName) return;
  // Returns before the model has arrived, so a gun shown for the first time may have an empty
  // stand for a moment.
  LoadModel(g);
  SetStandActive(curRepresentWeaponName, false);
  curRepresentWeaponName = g;
  SetStandActive(g, true);
}

void GunShowCase_mainMenu::Drag(glm::vec2 delta) {
  // Dragging right turns the gun's near side to the right, as a finger would.
  m_Yaw -= delta.x * kDragDegreesPerUnit;
  // Tilt is limited to the same angle both ways, while yaw may run all the way round.
  m_Tilt = std::clamp(m_Tilt + delta.y * kDragDegreesPerUnit, -kMaxTiltDegrees, kMaxTiltDegrees);
  // Restarts the wait before the idle spin takes over again.
  m_SinceDrag = 0.f;
}

void GunShowCase_mainMenu::SetFrame(glm::vec2 centre, glm::vec2 size) {
  // Written as a negated comparison because NaN fails every comparison and is thus refused along
  // with zero and negative sizes. A refused call leaves the last good frame in place, which keeps
  // the divisions in LateUpdate away from zero.
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !(size.x > 0.f) || !(size.y > 0.f)) {
    return;
  }
  // The frame is given in fractions of the screen, so both values are held to at most 1.
  m_FrameCentre = glm::clamp(centre, glm::vec2(0.f), glm::vec2(1.f));
  m_FrameSize = glm::min(size, glm::vec2(1.f));
}

void GunShowCase_mainMenu::OnBackGroundToggled(bool shown) {
  if (shown) {
    // The camera keeps rendering until the background has faded in; switching it off now would
    // make the gun vanish during the fade. Update counts this time down.
    m_CameraRestsIn = MenuBackGround_MainMenu::kFadeSeconds;
    return;
  }
  // A negative value means no countdown is running, so hiding the background during the fade also
  // cancels the pending switch-off.
  m_CameraRestsIn = -1.f;
  if (engine::Camera* camera = showcaseCamera.Get()) camera->SetEnabled(true);
}

void GunShowCase_mainMenu::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  if (m_CameraRestsIn >= 0.f) {
    m_CameraRestsIn -= dt;
    // Reached once per countdown, in the frame where it passes below zero; the outer test skips it
    // from then on.
    if (m_CameraRestsIn < 0.f) {
      if (engine::Camera* camera = showcaseCamera.Get()) camera->SetEnabled(false);
    }
  }
  const float stick = engine::Input::GetGamepadAxis("rightx");
  if (std::abs(stick) > kStickDeadZone) {
    // The same sign as in Drag, so stick and finger turn the gun the same way. The stick gives a
    // speed and is therefore multiplied by dt, whereas a drag delta is already a distance.
    m_Yaw -= stick * kStickDegreesPerSecond * dt;
    m_SinceDrag = 0.f;
  } else {
    m_SinceDrag += dt;
  }
  if (m_SinceDrag >= kIdleAfterDragSeconds) {
    m_Yaw += kIdleTurnDegreesPerSecond * dt;
    // The idle turn levels the gun again.
    m_Tilt -= m_Tilt * std::min(dt * 2.f, 1.f);
  }
  // Wraps the yaw to between -180 and 180, so 190 becomes -170, the same pose, and the value does
  // not grow without end while the gun idles.
  m_Yaw = std::remainder(m_Yaw, 360.f);
  if (engine::Transform* table = turntable.Get()) {
    table->SetLocalEulerAngles({m_Tilt, m_Yaw, 0.f});
  }
}

// Recomputed every frame, so a resized window or a new frame from the page takes effect without
// any further call.
void GunShowCase_mainMenu::LateUpdate() {
  engine::Transform* table = turntable.Get();
  const engine::Camera* camera = showcaseCamera.Get();
  if (table == nullptr || camera == nullptr) return;
  // The rig is moved and the camera stays put, so the rim and fill lights, which are children of
  // the rig, keep their places around the gun.
  engine::Transform* rig = table->parent();
  if (rig == nullptr) return;
  const glm::vec2 pixels = engine::ScreenMapping::Current().pixelSize;
  // A screen height of zero falls back to 16:9 instead of dividing by zero.
  const float aspect = pixels.y > 0.f ? pixels.x / pixels.y : 16.f / 9.f;
  // Half the height the camera sees at distance 1; multiplied by a distance it gives half the
  // visible height there.
  const float halfHeight = std::tan(glm::radians(camera->fieldOfView() * 0.5f));
  const float halfWidth = halfHeight * aspect;
  // The distance at which the gun, side-on or end-on, keeps inside its share of the frame;
  // then the ray through the frame's centre at that distance.
  const float distance = std::max({kModelLength / (2.f * halfWidth * m_FrameSize.x * kFillOfFrame),
                                   kModelLength / (2.f * halfHeight * m_FrameSize.y * kFillOfFrame),
                                   kNearestDistance});
  // Maps the centre from 0..1 to -1..1, with 0 in the middle. For a halfWidth of 1 and a distance
  // of 2, the view reaches 2 metres to each side; a centre x of 0.75 becomes 0.5 and puts the rig
  // 1 metre to the right, halfway to the edge.
  const glm::vec2 ndc = m_FrameCentre * 2.f - glm::vec2(1.f);
  rig->SetLocalPosition({ndc.x * halfWidth * distance, ndc.y * halfHeight * distance, distance});
}

}  // namespace game
