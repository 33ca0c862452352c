#pragma once

#include <glm/vec2.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/custom_event.h"
#include "game/core/custom_func.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// A counter of the menu's top bar. A change floats up beside it ("+300", "-300") while the
/// total rolls to the new value through random digits.
class CountPanel_MainMenu : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kRiseSeconds = 0.3f;
  static constexpr float kRollDelaySeconds = 0.5f;
  static constexpr float kRollSeconds = 1.f;

  engine::Handle<engine::Text> countText;
  engine::Handle<engine::Text> opCountText;  // the floating change
  engine::Handle<engine::RectTransform> opRectT;
  float animOffset = 40.f;  // interface units the change rises

  /// Shows a change of `change` to `total`.
  void OnCountChange(int change, int total);

 protected:
  CountPanel_MainMenu(CustomFunc<int>& totalQuery, CustomEvent<int, int>& changeEvent)
      : m_TotalQuery(totalQuery), m_ChangeEvent(changeEvent) {}
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  CustomFunc<int>& m_TotalQuery;
  CustomEvent<int, int>& m_ChangeEvent;
  engine::Sequence seq;
  glm::vec2 oriPos{0.f};
  engine::Random m_RollRng;
  HubSubscriptions m_Hubs;
};

/// The coin balance.
class CoinPanel_MainMenu final : public CountPanel_MainMenu {
 public:
  CoinPanel_MainMenu();
};

/// The revive credits owned.
class ReviveCreditPanel final : public CountPanel_MainMenu {
 public:
  ReviveCreditPanel();
};

}  // namespace game
