#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// The end-of-raid summary over the frozen world: the bounty earned by kills and cracks and
/// their sum, and the button that ends the raid. Its animation runs on unscaled time, since
/// the world stands still behind it.
class SettlementCanvas final : public engine::Component {
 public:
  static constexpr std::string_view kTitleText = "任务完成";
  static constexpr std::string_view kKillBountyText = "获得击杀赏金{0}";
  static constexpr std::string_view kCrackBountyText = "获得破解赏金{0}";
  static constexpr std::string_view kSumBountyText = "共获得赏金{0}";
  static constexpr std::string_view kButtonText = "返回基地";
  static constexpr int kSortingOrder = 20;  // over the raid's controls and HUD
  // Reference units from the screen's centre: a tap on the middle of the screen, a little
  // below the summary, lands on the button.
  static constexpr glm::vec2 kButtonCenter{0.f, -20.f};
  static constexpr glm::vec2 kButtonSize{340.f, 110.f};

  /// Builds the canvas with the panel, hidden; nullptr without a running engine.
  static SettlementCanvas* Build();

  engine::Handle<engine::GameObject> pauseRootGo;
  engine::Handle<engine::CanvasGroup> bgCanG;
  engine::Handle<engine::CanvasGroup> contentCanG;
  engine::Handle<engine::RectTransform> contentRectT;
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> sumBountyText;
  engine::Handle<engine::Text> killBountyText;
  engine::Handle<engine::Text> crackBountyText;
  float animOffset = 80.f;                // interface units the content drops in from
  glm::vec2 contentRectOriPos{0.f, 0.f};  // the content's resting place

  bool ToggleFlag() const { return toggleFlag; }

  void ShowSettlementCanvas(int killBounty, int crackBounty, int sumBounty);
  /// The settlement button: asks the mission to pay and leave, once however often it is tapped.
  void OnSettlementBtnPressed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool toggleFlag = false;
  bool m_SettlementSent = false;
  engine::Sequence toggleSeq;
  engine::Random m_ScrambleRng;
  raid_panel::FilledText m_Kill;
  raid_panel::FilledText m_Crack;
  raid_panel::FilledText m_Sum;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
