#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

/// One arm of the crosshair: it sits `basicDirection` times the current spread from the
/// centre.
struct SideHair {
  glm::vec3 basicDirection{0.f};  // outward, in the crosshair's plane
  engine::Handle<engine::RectTransform> rectTransform;
};

/// The crosshair: its arms spread with the gun's current inaccuracy, easing towards it each
/// frame, and it fades away while the player aims down the sights.
class CrossHair final : public engine::Component {
 public:
  static constexpr float kAimFadeSeconds = 0.2f;

  engine::Handle<engine::CanvasGroup> canvasGroup;
  std::vector<SideHair> sideHairList;
  float offsetUnit = 0.f;       // interface units per unit of inaccuracy
  float offsetLerpSpeed = 0.f;  // per second
  float curOffset = 0.f;        // interface units
  float targetOffset = 0.f;     // interface units

  void GetInaccuracy(float inaccuracy);
  void OnPlayerEnterAim();
  void OnPlayerExitAim();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FadeTo(float alpha);

  HubSubscriptions m_Subscriptions;
};

}  // namespace game
