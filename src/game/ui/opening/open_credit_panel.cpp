/*
 * Runs the title screen as a small state machine over canvas groups. Show plays the intro and
 * opens the background for taps at its end; the login success message sets isEnterAllGreen; a tap
 * then sets isEnterConfirmed and plays the pulse, whose completion raises the confirm message. The
 * groups' blocksRaycasts flags double as state, since Update reads them to decide what a key press
 * stands for. The intro, the pulse and the login button's fade each have their own tween, so one
 * can be stopped without the others.
 */
#include "game/ui/opening/open_credit_panel.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/opening/opening_input.h"
#include "game/ui/opening/opening_tweens.h"

namespace game {
namespace {

void SetGroup(engine::CanvasGroup* group, float alpha, bool catchesInput) {
  if (group == nullptr) return;
  group->alpha = alpha;
  group->blocksRaycasts = catchesInput;
  group->interactable = catchesInput;
}

// The glow tweens take a Graphic handle, so the image is resolved and wrapped again under its base
// type.
engine::Handle<engine::Graphic> AsGraphic(const engine::Handle<engine::Image>& image) {
  return engine::Handle<engine::Graphic>::From(image.Get());
}

}  // namespace

void OpenCreditPanel::Awake() {
  m_Hubs.Listen(AccountMessageHub::OnLoginAndAntiAddictSuccess,
                {this, &OpenCreditPanel::OnLoginAndAntiAddictSuccess});
  m_Hubs.Listen(AccountMessageHub::ShowLoginBtn, {this, &OpenCreditPanel::ShowLoginBtn});
}

void OpenCreditPanel::Start() {
  isEnterAllGreen = false;
  ResetLook();
}

void OpenCreditPanel::ResetLook() {
  SetGroup(bgCanG.Get(), 0.f, false);
  if (engine::CanvasGroup* prompt = btnCanG.Get()) prompt->alpha = 0.f;
  if (engine::CanvasGroup* pulse = fakeBtnCanG.Get()) pulse->alpha = 0.f;
  if (engine::RectTransform* pulse = fakeBtnRect.Get())
    pulse->transform()->SetLocalScale(glm::vec3(1.f));
  // A fade still running would write its own alpha over the zero set on the next line.
  KillTween(m_LoginFade);
  SetGroup(platformLoginBtn.Get(), 0.f, false);
}

void OpenCreditPanel::Show(bool showLogin) {
  // Each showing can be entered once. isEnterAllGreen is left alone, so a login that has already
  // passed still counts.
  isEnterConfirmed = false;
  ResetLook();
  KillTween(seq);
  KillTween(actSeq);
  const auto self = engine::Handle<OpenCreditPanel>::From(this);
  seq = engine::Sequence::Create();
  // The background fades over 0 to 1 s, the login button over 0.8 to 1.8 s if asked for, and the
  // prompt over 1.2 to 2.2 s, which ends the sequence.
  seq.Join(TweenFade(bgCanG, 1.f, kBgFadeSeconds))
      .Join(TweenGraphicAlpha(AsGraphic(glowImg), kGlowDim, kGlowDimSeconds))
      .Insert(kPromptAt, TweenFade(btnCanG, 1.f, kPromptFadeSeconds));
  if (showLogin) {
    seq.Insert(kLoginAt, TweenFade(platformLoginBtn, 1.f, kLoginFadeSeconds));
    if (engine::CanvasGroup* login = platformLoginBtn.Get()) {
      // The button accepts presses from the start of the show, before its fade has begun, while
      // the screen itself has to wait for the sequence to end.
      login->blocksRaycasts = true;
      login->interactable = true;
    }
  }
  seq.SetUpdate(true).SetTarget(engine::Handle<engine::Trackable>::From(this)).OnComplete([self] {
    OpenCreditPanel* panel = self.Get();
    if (panel == nullptr) return;
    // This flag is also what Shown tests, so keys begin to stand for a tap at the same moment as
    // fingers do.
    if (engine::CanvasGroup* bg = panel->bgCanG.Get()) bg->blocksRaycasts = true;
  });
}

void OpenCreditPanel::Hide() {
  KillTween(seq);
  KillTween(actSeq);
  SetGroup(bgCanG.Get(), 0.f, false);
  if (engine::CanvasGroup* prompt = btnCanG.Get()) prompt->alpha = 0.f;
  if (engine::CanvasGroup* pulse = fakeBtnCanG.Get()) pulse->alpha = 0.f;
  if (engine::RectTransform* pulse = fakeBtnRect.Get())
    pulse->transform()->SetLocalScale(glm::vec3(1.f));
}

void OpenCreditPanel::OnLoginAndAntiAddictSuccess() {
  isEnterAllGreen = true;
  KillTween(m_LoginFade);
  // A button faded out must not keep taking taps meant for the screen.
  if (engine::CanvasGroup* login = platformLoginBtn.Get()) {
    login->blocksRaycasts = false;
    login->interactable = false;
  }
  // The handle to this tween is kept so that ShowLoginBtn can stop it and bring the button back at
  // full alpha.
  m_LoginFade = TweenFade(platformLoginBtn, 0.f, kLoginHideSeconds)
                    .SetUpdate(true)
                    .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void OpenCreditPanel::ShowLoginBtn() {
  KillTween(m_LoginFade);
  SetGroup(platformLoginBtn.Get(), 1.f, true);
}

void OpenCreditPanel::OnLoginBtnPressed() {
  AccountMessageHub::RequestLogin.Invoke();
}

void OpenCreditPanel::OnPointerClick(engine::PointerEventData&) {
  OnScreenTapped();
}

void OpenCreditPanel::OnScreenTapped() {
  // Taps before the login has passed do nothing, and further taps during the pulse cannot restart
  // it or raise the confirm message twice.
  if (!isEnterAllGreen || isEnterConfirmed) return;
  AudioMessageHub::PlayOpenCreditImpact.Invoke();
  isEnterConfirmed = true;
  if (engine::CanvasGroup* pulse = fakeBtnCanG.Get()) pulse->alpha = 1.f;
  engine::RectTransform* pulseRect = fakeBtnRect.Get();
  if (pulseRect != nullptr) pulseRect->transform()->SetLocalScale(glm::vec3(1.f));
  const auto pulseTransform = engine::Handle<engine::Transform>::From(
      pulseRect != nullptr ? pulseRect->transform() : nullptr);
  KillTween(actSeq);
  actSeq = engine::Sequence::Create();
  // The joined tweens start together and the longest lasts 0.5 s, so the appended prompt fade runs
  // from 0.5 to 1.3 s. The glow flashes up by 0.1 s and settles from there to 0.5 s. The message
  // goes out when the prompt has faded, at about 1.3 s.
  actSeq
      .Join(
          TweenScale(pulseTransform, kPulseScale, kPulseGrowSeconds).SetEase(engine::Ease::OutCirc))
      .Join(TweenGraphicAlpha(AsGraphic(glowImg), 1.f, kGlowFlashSeconds))
      .Join(TweenFade(fakeBtnCanG, 0.f, kPulseFadeSeconds))
      .Append(TweenFade(btnCanG, 0.f, kPromptOutSeconds))
      .Insert(kGlowSettleAt, TweenGraphicAlpha(AsGraphic(glowImg), kGlowDim, kGlowSettleSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([] { GlobalMessageHub::OnPlayerConfirmOpenCredit.Invoke(); });
}

bool OpenCreditPanel::Shown() const {
  const engine::CanvasGroup* bg = bgCanG.Get();
  return bg != nullptr && bg->blocksRaycasts && gameObject()->activeInHierarchy();
}

bool OpenCreditPanel::LoginButtonUsable() const {
  const engine::CanvasGroup* login = platformLoginBtn.Get();
  return login != nullptr && login->blocksRaycasts && gameObject()->activeInHierarchy();
}

void OpenCreditPanel::Update() {
  if (!OpeningConfirmPressed()) return;
  // Keys and the gamepad stand in for a finger: the screen once it may be entered, else the
  // login button while it is offered.
  if (isEnterAllGreen && Shown()) {
    OnScreenTapped();
  } else if (LoginButtonUsable()) {
    OnLoginBtnPressed();
  }
}

}  // namespace game
