#pragma once

#include <string_view>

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

/// The screen of a dead player: offers one way back (a revive credit while the raid still
/// allows one and a credit is owned, else an advert while the advert revive is unspent, else
/// nothing) and leaving the raid. Its buttons work only between the end of the entrance and the
/// start of the exit, so a tap that lands while a revive already closes the screen spends
/// nothing. Animates on unscaled time.
class DeathCanvas final : public engine::Component {
 public:
  static constexpr std::string_view kTitleText = "你已阵亡";
  static constexpr std::string_view kReviveText = "复活";
  static constexpr std::string_view kExitText = "离开战局";
  static constexpr std::string_view kNoReviveText = "已没有可用的复活机会";
  static constexpr std::string_view kCreditCountText = "<sprite name=\"1\"> {0}";
  static constexpr std::string_view kCreditReviveText = "消耗<sprite name=\"1\">1 (剩余{0}次)";
  static constexpr std::string_view kAdReviveText = "观看广告<color=#FF5858>(剩余{0}次)</color>";
  static constexpr std::string_view kAdvertDesc = "复活";  // the advert's analytics description
  static constexpr int kSortingOrder = 30;                 // over the raid, under the exit question
  // The entrance: the screen fades in, then the icon, then the flourish bursts and fades; the
  // buttons wake when all is done (1.5 s).
  static constexpr float kScreenFadeSeconds = 0.5f;
  static constexpr float kIconAtSeconds = 0.5f;
  static constexpr float kIconFadeSeconds = 1.f;
  static constexpr float kPerformAtSeconds = 1.f;
  static constexpr float kPerformSeconds = 0.3f;
  static constexpr float kPerformScale = 1.5f;

  /// Builds the canvas with the screen, hidden; nullptr without a running engine.
  static DeathCanvas* Build();

  engine::Handle<engine::GameObject> deathCanvasGo;
  engine::Handle<engine::CanvasGroup> deathCanvas;  // the whole screen; also the input blocker
  engine::Handle<engine::CanvasGroup> IconCanG;
  engine::Handle<engine::RectTransform> performRectT;
  engine::Handle<engine::CanvasGroup> performCanG;
  engine::Handle<engine::Text> playerReviveCreditText;
  engine::Handle<engine::GameObject> creditReviveRoot;
  engine::Handle<engine::GameObject> adReviveRoot;
  engine::Handle<engine::GameObject> reviveBlockRoot;
  engine::Handle<engine::Text> creditReviveDescriptionText;
  engine::Handle<engine::Text> adReviveDescriptionText;

  void ShowDeathCanvas();
  void HideDeathCanvas();
  void RefreshContent();

  void OnCreditReviveButtonPressed();
  void OnAdReviveButtonPressed();
  void OnExitButtonPressed();

  /// The screen is up (from its opening until its exit begins).
  bool IsShown() const { return m_Shown; }
  /// The buttons take taps.
  bool IsInputOn() const;
  /// An advert asked for from this screen has not answered yet.
  bool IsAdvertPending() const { return m_AdvertPending; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRewardVideoClosed(bool earned, int code);

  engine::Sequence seq;
  bool m_Shown = false;
  bool m_AdvertPending = false;
  raid_panel::FilledText m_CreditCount;
  raid_panel::FilledText m_CreditDescription;
  raid_panel::FilledText m_AdDescription;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
