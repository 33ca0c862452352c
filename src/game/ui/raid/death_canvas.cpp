/*
 * Builds the death screen in code and runs it from two hub messages, one to open and one to close.
 * Opening refreshes the offer and plays an entrance whose completion turns the buttons on; closing
 * turns them off first and then fades out. Button handlers check IsInputOn and send requests
 * through a hub, the advert one only after its reward is earned, so the revive itself is decided
 * by the listeners. Both directions share m_Shown, the group's touch flags and one sequence, which
 * each kills before starting its own.
 */
#include "game/ui/raid/death_canvas.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"
#include "game/ui/raid/raid_screen_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
// Reference units from the screen's centre, top to bottom.
constexpr glm::vec2 kIconPos{0.f, 270.f};
constexpr glm::vec2 kIconSize{170.f, 170.f};
constexpr glm::vec2 kPerformSize{240.f, 240.f};
constexpr glm::vec2 kTitlePos{0.f, 125.f};
constexpr glm::vec2 kCreditPos{0.f, 45.f};
constexpr glm::vec2 kLineSize{900.f, 70.f};
constexpr glm::vec2 kReviveButtonPos{0.f, -70.f};
constexpr glm::vec2 kDescriptionPos{0.f, -160.f};
constexpr glm::vec2 kExitButtonPos{0.f, -310.f};
constexpr float kCreditFontSize = 40.f;
constexpr float kDescriptionFontSize = 34.f;
constexpr float kNoticeFontSize = 38.f;
constexpr glm::vec4 kScreenColour{0.12f, 0.02f, 0.02f, 0.82f};
// 0x58 is 88, and 88 / 255 gives 0.345. kAdReviveText spells the same colour in its markup, so
// change the two together.
constexpr glm::vec4 kTitleColour{1.f, 0.345f, 0.345f, 1.f};  // #FF5858
constexpr glm::vec4 kReviveColour{0.12f, 0.45f, 0.2f, 0.95f};
constexpr glm::vec4 kAdvertColour{0.62f, 0.42f, 0.08f, 0.95f};
constexpr glm::vec4 kMutedColour{0.75f, 0.75f, 0.75f, 1.f};

engine::Text* Line(const char* name, engine::Transform& parent, const glm::vec2& position,
                   float fontSize, const glm::vec4& colour = kTextColour) {
  engine::RectTransform* rect = MakeRect(name, parent, kCenter, kCenter, position, kLineSize);
  return AddText(*rect, fontSize, engine::TextAlignment::MiddleCenter, colour);
}

// One way back: its button and the line below saying what it costs.
engine::GameObject* ReviveOption(const char* name, engine::Transform& parent,
                                 const glm::vec4& colour, std::function<void()> onClick,
                                 engine::Text*& description) {
  engine::RectTransform* root = raid_screen::Stretch(name, parent);
  raid_screen::MakeButton("ReviveButton", *root->transform(), kReviveButtonPos,
                          DeathCanvas::kReviveText, colour, std::move(onClick));
  description = Line("Description", *root->transform(), kDescriptionPos, kDescriptionFontSize);
  return root->gameObject();
}

// The handler is a template argument, so the closure carries nothing but a handle. A tap that
// arrives after the canvas is gone finds an empty handle and does nothing.
template <void (DeathCanvas::*Handler)()>
std::function<void()> Tap(DeathCanvas* canvas) {
  return [self = engine::Handle<DeathCanvas>::From(canvas)] {
    if (DeathCanvas* shown = self.Get()) (shown->*Handler)();
  };
}

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

DeathCanvas* DeathCanvas::Build() {
  engine::GameObject* canvasObject = raid_screen::MakeCanvas("DeathCanvas", kSortingOrder);
  if (canvasObject == nullptr) return nullptr;
  auto* canvas = canvasObject->AddComponent<DeathCanvas>();
  engine::RectTransform* root = raid_screen::Stretch("DeathRoot", *canvasObject->transform());
  auto* screen = root->gameObject()->AddComponent<engine::CanvasGroup>();
  raid_screen::MakeBackdrop(*root->transform(), kScreenColour);
  // The backdrop hangs on the root and fills the whole screen, while the texts and buttons go
  // under this child and follow the safe area.
  engine::RectTransform* safe = raid_screen::Stretch("SafeArea", *root->transform());
  safe->gameObject()->AddComponent<engine::SafeArea>();
  engine::Transform& tree = *safe->transform();

  // The ring shares the icon's centre and is larger, 240 against 170, so it frames the icon. The
  // entrance then scales it by 1.5, to 360, as it fades.
  engine::RectTransform* perform =
      MakeRect("Perform", tree, kCenter, kCenter, kIconPos, kPerformSize);
  AddImage(*perform, "UI_Ring", kTitleColour);
  auto* performGroup = perform->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* icon = MakeRect("Icon", tree, kCenter, kCenter, kIconPos, kIconSize);
  AddImage(*icon, "Icon_Death", kTextColour);
  auto* iconGroup = icon->gameObject()->AddComponent<engine::CanvasGroup>();
  Line("TitleText", tree, kTitlePos, raid_screen::kTitleFontSize, kTitleColour)
      ->SetText(kTitleText);
  engine::Text* credits = Line("ReviveCreditText", tree, kCreditPos, kCreditFontSize);

  engine::Text* creditDescription = nullptr;
  engine::Text* adDescription = nullptr;
  engine::GameObject* creditRoot =
      ReviveOption("CreditRevive", tree, kReviveColour,
                   Tap<&DeathCanvas::OnCreditReviveButtonPressed>(canvas), creditDescription);
  engine::GameObject* adRoot =
      ReviveOption("AdRevive", tree, kAdvertColour,
                   Tap<&DeathCanvas::OnAdReviveButtonPressed>(canvas), adDescription);
  // The notice takes the position of the revive buttons, and the two options also overlap each
  // other. That works because RefreshContent shows exactly one of the three roots.
  engine::RectTransform* blockRoot = raid_screen::Stretch("ReviveBlock", tree);
  Line("NoticeText", *blockRoot->transform(), kReviveButtonPos, kNoticeFontSize, kMutedColour)
      ->SetText(kNoReviveText);
  raid_screen::MakeButton("ExitButton", tree, kExitButtonPos, kExitText, raid_screen::kLeaveColour,
                          Tap<&DeathCanvas::OnExitButtonPressed>(canvas));

  // Awake hides the screen through deathCanvas and deathCanvasGo. Were they unset at activation,
  // its null checks would skip that work and leave the screen showing.
  canvas->deathCanvasGo = engine::Handle<engine::GameObject>::From(root->gameObject());
  canvas->deathCanvas = engine::Handle<engine::CanvasGroup>::From(screen);
  canvas->IconCanG = engine::Handle<engine::CanvasGroup>::From(iconGroup);
  canvas->performRectT = engine::Handle<engine::RectTransform>::From(perform);
  canvas->performCanG = engine::Handle<engine::CanvasGroup>::From(performGroup);
  canvas->playerReviveCreditText = engine::Handle<engine::Text>::From(credits);
  canvas->creditReviveRoot = engine::Handle<engine::GameObject>::From(creditRoot);
  canvas->adReviveRoot = engine::Handle<engine::GameObject>::From(adRoot);
  canvas->reviveBlockRoot = engine::Handle<engine::GameObject>::From(blockRoot->gameObject());
  canvas->creditReviveDescriptionText = engine::Handle<engine::Text>::From(creditDescription);
  canvas->adReviveDescriptionText = engine::Handle<engine::Text>::From(adDescription);
  // Awake runs on activation, with every reference in place.
  canvasObject->SetActive(true);
  return canvas;
}

void DeathCanvas::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenDeathCanvas,
                         {this, &DeathCanvas::ShowDeathCanvas});
  m_Subscriptions.Listen(UIMessageHub_Ingame::CloseDeathCanvas,
                         {this, &DeathCanvas::HideDeathCanvas});
  if (engine::CanvasGroup* group = deathCanvas.Get()) group->alpha = 0.f;
  raid_screen::SetTouchable(deathCanvas, false);
  // Only the child root is switched off. This component sits on the canvas object above it, which
  // stays active.
  Show(deathCanvasGo, false);
}

void DeathCanvas::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

// The entrance sets m_Shown at once but keeps the touch flags off until it ends, so for its 1.5 s
// this returns false although IsShown is true. The button handlers ask here as well, so a direct
// call is held to the same rule as a tap.
bool DeathCanvas::IsInputOn() const {
  const engine::CanvasGroup* group = deathCanvas.Get();
  return m_Shown && group != nullptr && group->blocksRaycasts && group->interactable;
}

void DeathCanvas::ShowDeathCanvas() {
  InputMessageHub::OnScreenUIOpen.Invoke();
  m_Shown = true;
  // A new death is a new chance: an advert that never answered must not lock the option.
  m_AdvertPending = false;
  Show(deathCanvasGo, true);
  RefreshContent();
  raid_screen::SetTouchable(deathCanvas, false);
  // Puts the parts back to the start of the entrance, since a completed earlier showing leaves the
  // icon opaque and the ring transparent at 1.5 times its size.
  if (engine::CanvasGroup* group = deathCanvas.Get()) group->alpha = 0.f;
  if (engine::CanvasGroup* group = IconCanG.Get()) group->alpha = 0.f;
  if (engine::CanvasGroup* group = performCanG.Get()) group->alpha = 1.f;
  engine::Handle<engine::Transform> perform;
  if (engine::RectTransform* rect = performRectT.Get()) {
    rect->transform()->SetLocalScale(glm::vec3(1.f));
    perform = rect->transform()->handle();
  }
  // An exit may still be fading. Left alive, its completion would switch off the screen that has
  // just reopened.
  seq.Kill();
  seq = engine::Sequence::Create();
  // Insert times count from the start of the sequence: the screen fades in from 0 to 0.5 s, the
  // icon from 0.5 to 1.5 s, and the ring grows and fades from 1.0 to 1.3 s. The icon's fade ends
  // last, so it decides when OnComplete runs; a longer ring effect could delay the buttons.
  seq.Append(FadeGroup(deathCanvas, 1.f, kScreenFadeSeconds))
      .Insert(kIconAtSeconds, FadeGroup(IconCanG, 1.f, kIconFadeSeconds))
      .Insert(kPerformAtSeconds, FadeGroup(performCanG, 0.f, kPerformSeconds))
      .Insert(kPerformAtSeconds, engine::TweenScale(perform, kPerformScale, kPerformSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<DeathCanvas>::From(this)] {
        // m_Shown is checked again so that a completion arriving after closing has begun cannot
        // wake the buttons.
        if (DeathCanvas* canvas = self.Get(); canvas != nullptr && canvas->m_Shown) {
          raid_screen::SetTouchable(canvas->deathCanvas, true);
        }
      });
}

void DeathCanvas::HideDeathCanvas() {
  // A close message can come when no screen is open. Without this return it would send an
  // OnScreenUIClose that no opening preceded.
  if (!m_Shown) return;
  m_Shown = false;
  // Taps stop here, not when the fade ends: a second tap on a revive that is already granted
  // would spend another credit or the advert on a living player.
  raid_screen::SetTouchable(deathCanvas, false);
  seq.Kill();
  seq = engine::Sequence::Create();
  seq.Append(FadeGroup(deathCanvas, 0.f, kScreenFadeSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<DeathCanvas>::From(this)] {
        DeathCanvas* canvas = self.Get();
        if (canvas == nullptr) return;
        raid_screen::SetTouchable(canvas->deathCanvas, false);
        Show(canvas->deathCanvasGo, false);
        // Sent at the end of the fade, so listeners treat the screen as open for as long as it can
        // be seen.
        InputMessageHub::OnScreenUIClose.Invoke();
      });
}

void DeathCanvas::RefreshContent() {
  // The counts are asked for afresh on each refresh and not stored, so the offer reflects what the
  // hubs answer at that moment.
  const int adLeft = IngameMessageHub::CheckIfAdReviveTimeRest.Invoke();
  const int creditLeft = IngameMessageHub::CheckIfCreditReviveTimeRest.Invoke();
  const int owned = GlobalMessageHub::GetPlayerReviveCreditCount.Invoke();
  if (engine::Text* text = playerReviveCreditText.Get()) {
    text->SetText(m_CreditCount.Fill(kCreditCountText, {owned}));
  }
  // A credit, when one can be spent, comes before the advert.
  const bool byCredit = creditLeft > 0 && owned > 0;
  // With creditLeft 1, owned 0 and adLeft 1, byCredit is false and the advert is offered. With
  // adLeft 0 as well, only the notice remains. With owned 2 the credit wins, even if an advert is
  // left.
  const bool byAdvert = !byCredit && adLeft > 0;
  Show(creditReviveRoot, byCredit);
  Show(adReviveRoot, byAdvert);
  Show(reviveBlockRoot, !byCredit && !byAdvert);
  if (engine::Text* text = creditReviveDescriptionText.Get()) {
    text->SetText(m_CreditDescription.Fill(kCreditReviveText, {creditLeft}));
  }
  if (engine::Text* text = adReviveDescriptionText.Get()) {
    text->SetText(m_AdDescription.Fill(kAdReviveText, {adLeft}));
  }
}

void DeathCanvas::OnCreditReviveButtonPressed() {
  if (!IsInputOn()) return;
  // This only asks. No credit is subtracted here, and the screen stays up until CloseDeathCanvas
  // arrives.
  UIMessageHub_Ingame::RequestReviveByConsumingCredit.Invoke();
}

void DeathCanvas::OnAdReviveButtonPressed() {
  // One advert at a time: the service drops a second request without ever answering it.
  if (!IsInputOn() || m_AdvertPending) return;
  // Looked up before the pending flag is set, so a missing service does not leave the option
  // locked.
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("DeathCanvas: no advert service; the advert revive cannot be offered");
    return;
  }
  // Set before the call in case the service answers at once: the callback clears the flag, and
  // setting it afterwards would block further adverts until the next death.
  m_AdvertPending = true;
  // Dropped, not called, once this screen is gone (the raid left while the advert showed).
  ads->ShowRewardVideo(*this,
                       [self = engine::Handle<DeathCanvas>::From(this)](bool earned, int code) {
                         if (DeathCanvas* canvas = self.Get())
                           canvas->OnRewardVideoClosed(earned, code);
                       });
}

void DeathCanvas::OnRewardVideoClosed(bool earned, int code) {
  (void)code;
  // Cleared whether or not the reward was earned, so a player who left the advert early can ask
  // for another.
  m_AdvertPending = false;
  // The mission ignores it unless the player is still dead and the advert revive unspent.
  if (earned) UIMessageHub_Ingame::RequestReviveByAd.Invoke();
  // Unearned views are reported too, with the outcome in successId.
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
    EventData data;
    data.Add(EventAttributeIdDefine::successId, earned)
        .Add(EventAttributeIdDefine::descId, kAdvertDesc);
    analytics->Report(EventIdDefine::watchAdEventId, data);
  }
}

void DeathCanvas::OnExitButtonPressed() {
  if (!IsInputOn()) return;
  // This screen stays open beneath the question, so cancelling there brings the player back to the
  // same offer.
  UIMessageHub_Ingame::OpenExitConfirmCanvas.Invoke();
}

}  // namespace game
