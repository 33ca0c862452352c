#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

/// The title screen over the loading screen: waits until login and the compliance check have
/// passed, offers the login button when the account flow asks for it, and is entered with a
/// tap (or Enter / A), which plays a pulse and then raises
/// `GlobalMessageHub.OnPlayerConfirmOpenCredit`. Runs on unscaled time.
class OpenCreditPanel final : public engine::Component, public engine::IPointerClickHandler {
 public:
  static constexpr float kBgFadeSeconds = 1.f;
  static constexpr float kGlowDim = 0.1f;  // the glow's resting alpha
  static constexpr float kGlowDimSeconds = 0.2f;
  static constexpr float kPromptAt = 1.2f;  // seconds into the show
  static constexpr float kPromptFadeSeconds = 1.f;
  static constexpr float kLoginAt = 0.8f;
  static constexpr float kLoginFadeSeconds = 1.f;
  static constexpr float kLoginHideSeconds = 0.2f;
  static constexpr float kPulseScale = 1.5f;
  static constexpr float kPulseGrowSeconds = 0.5f;
  static constexpr float kPulseFadeSeconds = 0.3f;
  static constexpr float kGlowFlashSeconds = 0.1f;
  static constexpr float kGlowSettleAt = 0.1f;
  static constexpr float kGlowSettleSeconds = 0.4f;
  static constexpr float kPromptOutSeconds = 0.8f;

  engine::Handle<engine::CanvasGroup> bgCanG;
  engine::Handle<engine::CanvasGroup> btnCanG;
  engine::Handle<engine::Image> glowImg;
  engine::Handle<engine::RectTransform> fakeBtnRect;
  engine::Handle<engine::CanvasGroup> fakeBtnCanG;
  engine::Handle<engine::CanvasGroup> platformLoginBtn;

  void Show(bool showLogin);
  void Hide();
  void OnLoginAndAntiAddictSuccess();
  void ShowLoginBtn();
  void OnLoginBtnPressed();
  /// Enters the game when login and compliance have passed and the screen was not yet entered.
  void OnScreenTapped();
  void OnPointerClick(engine::PointerEventData& eventData) override;

  bool IsEnterAllGreen() const { return isEnterAllGreen; }
  bool IsEnterConfirmed() const { return isEnterConfirmed; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  void ResetLook();
  bool LoginButtonUsable() const;
  bool Shown() const;

  engine::Sequence seq;
  engine::Sequence actSeq;
  engine::Tween m_LoginFade;
  bool isEnterAllGreen = false;
  bool isEnterConfirmed = false;
  HubSubscriptions m_Hubs;
};

}  // namespace game
