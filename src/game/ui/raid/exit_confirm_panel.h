#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

/// "Leave now and lose what this raid gained?" before a raid is left from the pause or death
/// screens. Confirming asks the mission for the forced exit, once per opening. Its animator and
/// fade run on unscaled time, so it works over the frozen world.
class ExitConfirmPanel final : public engine::Component {
 public:
  static constexpr std::string_view kTitleText = "离开战局";
  static constexpr std::string_view kDescriptionText = "现在离开将失去本局获得的物品和赏金";
  static constexpr std::string_view kConfirmText = "确认离开";
  static constexpr std::string_view kCancelText = "取消";
  static constexpr std::string_view kShowState = "Show";
  static constexpr std::string_view kController = "anim/exit_confirm.json";
  static constexpr int kSortingOrder = 40;  // over the pause and death screens
  static constexpr float kHideSeconds = 0.2f;
  static constexpr float kHiddenScale = 0.85f;  // the dialog grows from this as it shows

  /// Builds the canvas with the dialog, hidden; nullptr without a running engine.
  static ExitConfirmPanel* Build();

  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::Animator> anim;
  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::RectTransform> dialogRectT;  // grows in with the "Show" state

  bool ToggleFlag() const { return toggleFlag; }

  void ShowExitConfirm();
  void HideExitConfirm();
  void ConfirmBtnDown();
  void CancelBtnDown();

 protected:
  void Awake() override;
  /// Lays the "Show" state's pose on the panel: opacity and size follow its time.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  engine::Sequence seq;
  bool toggleFlag = false;
  bool m_Confirmed = false;          // this opening has already asked to leave
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
