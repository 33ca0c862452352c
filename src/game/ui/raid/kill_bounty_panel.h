#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The short pop-up up and to the right of the crosshair that shows what a kill or a crack just
/// paid. A new pop-up cuts the one before it short.
class KillBountyPanel final : public engine::Component {
 public:
  static constexpr std::string_view kKillText = "击杀";
  static constexpr std::string_view kCrackText = "破解";
  static constexpr std::string_view kAmountText = "+{0}";

  /// Builds the pop-up, invisible, under `parent` (a rectangle covering the safe area).
  static KillBountyPanel* Build(engine::Transform& parent);

  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::CanvasGroup> bgCanG;
  engine::Handle<engine::CanvasGroup> contentCanG;
  engine::Handle<engine::Text> bountyText;
  engine::Handle<engine::Text> statsText;

  void PerformKillBounty(int bounty) { Perform(kKillText, bounty); }
  void PerformCrackBounty(int bounty) { Perform(kCrackText, bounty); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Perform(std::string_view label, int bounty);

  engine::Sequence seq;
  raid_panel::FilledText m_Amount;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
