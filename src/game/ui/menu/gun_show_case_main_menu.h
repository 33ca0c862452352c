#pragma once

#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/render/render_settings.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"

namespace engine {
class Camera;
class GameObject;
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

/// The selected gun's model, turning slowly behind the gunsmith page under its own lights; a
/// drag across the page's open area (or the right stick) turns it. Each gun stands on a stand
/// of its own: the first showing of a gun loads its model once, later showings only switch
/// stands.
class GunShowCase_mainMenu final : public engine::Component {
 public:
  static constexpr std::string_view kPrefab = "GunShowCase_mainMenu";
  static constexpr std::string_view kModelPrefab = "GunShowcase";  // one gun's model
  static constexpr WeaponNameE kFirstGun = WeaponNameE::M1911;
  static constexpr float kIdleTurnDegreesPerSecond = 18.f;
  static constexpr float kIdleAfterDragSeconds = 2.f;  // the idle turn waits this long
  static constexpr float kDragDegreesPerUnit = 0.35f;  // per interface unit dragged
  static constexpr float kStickDegreesPerSecond = 120.f;
  static constexpr float kMaxTiltDegrees = 35.f;
  static constexpr float kFieldOfViewDegrees = 30.f;
  static constexpr float kFillOfFrame = 0.82f;  // of the frame's width or height a gun may span

  std::map<WeaponNameE, engine::Handle<engine::GameObject>> showcaseGunRootDict;
  engine::Handle<engine::Transform> renderRoot;
  std::vector<engine::AssetGroupHandle> handleList;
  WeaponNameE curRepresentWeaponName = kFirstGun;

  engine::Handle<engine::Transform> turntable;  // turns; the stands sit on it
  engine::Handle<engine::Camera> showcaseCamera;

  /// The prefabs of the showcase and of a gun's model.
  static void Register(engine::PrefabRegistry& prefabs);

  void ShowTheGun(WeaponNameE g);
  /// Turns the gun by a drag of `delta` interface units.
  void Drag(glm::vec2 delta);
  /// Where on the screen the gun is framed: the centre and size of the open area, as
  /// fractions of the screen.
  void SetFrame(glm::vec2 centre, glm::vec2 size);
  float Yaw() const { return m_Yaw; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void LoadModel(WeaponNameE g);
  /// The menu's background covers the showcase on every other page: once it has faded in,
  /// the camera rests.
  void OnBackGroundToggled(bool shown);
  void SetStandActive(WeaponNameE g, bool active);

  std::set<WeaponNameE> m_Requested;  // asked for once, loaded or not yet
  float m_Yaw = 0.f;                  // degrees
  float m_Tilt = 0.f;                 // degrees
  float m_SinceDrag = kIdleAfterDragSeconds;
  glm::vec2 m_FrameCentre{0.46f, 0.45f};
  glm::vec2 m_FrameSize{0.43f, 0.86f};
  std::optional<engine::RenderSettings> m_LookBefore;
  float m_CameraRestsIn = -1.f;  // unscaled seconds; negative while it need not rest
  HubSubscriptions m_Hubs;
};

}  // namespace game
