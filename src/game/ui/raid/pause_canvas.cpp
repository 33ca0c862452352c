/*
 * Shows and hides the pause screen, with its settings, resume and exit buttons, on messages from
 * the in-game UI hub. Build assembles the widgets and fills the component's handles before
 * activating the canvas; Awake then subscribes and switches the root off. toggleFlag records
 * whether the screen counts as open, and opening and closing share one sequence, so each replaces
 * the other. The buttons do not close the screen themselves: they send messages, and it goes when
 * ClosePauseCanvas arrives.
 */
#include "game/ui/raid/pause_canvas.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/menu/setting_panel.h"
#include "game/ui/raid/raid_panel_widgets.h"
#include "game/ui/raid/raid_screen_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

constexpr glm::vec2 kCenter{0.5f, 0.5f};
// Reference units from the content's centre; the whole fits a 21:9 screen's shorter canvas.
constexpr glm::vec2 kContentSize{1500.f, 900.f};  // the settings panel's two columns and a border
// Positions are centres measured from the middle of the 900-high content: the title's top edge is
// at 385 + 40 = 425, inside the upper edge at 450.
constexpr glm::vec2 kTitlePos{0.f, 385.f};
constexpr glm::vec2 kTitleSize{800.f, 80.f};
constexpr glm::vec2 kSettingsPos{0.f, 15.f};
constexpr glm::vec2 kResumePos{-220.f, -375.f};
constexpr glm::vec2 kExitPos{220.f, -375.f};

}  // namespace

PauseCanvas* PauseCanvas::Build() {
  engine::GameObject* canvasObject = raid_screen::MakeCanvas("PauseCanvas", kSortingOrder);
  // Callers have to expect null when no canvas could be made.
  if (canvasObject == nullptr) return nullptr;
  // The component is added before its widgets so that the button callbacks can capture a handle to
  // it. Its own handles stay empty until the assignments below.
  auto* canvas = canvasObject->AddComponent<PauseCanvas>();
  const auto self = engine::Handle<PauseCanvas>::From(canvas);
  engine::RectTransform* root = raid_screen::Stretch("PauseRoot", *canvasObject->transform());
  engine::CanvasGroup* bg = raid_screen::MakeBackdrop(*root->transform(), raid_screen::kDimColour);
  engine::RectTransform* safe = raid_screen::Stretch("SafeArea", *root->transform());
  safe->gameObject()->AddComponent<engine::SafeArea>();
  engine::RectTransform* content =
      MakeRect("Content", *safe->transform(), kCenter, kCenter, {0.f, 0.f}, kContentSize);
  auto* contentGroup = content->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::Transform& tree = *content->transform();
  raid_screen::AddPlate(*raid_screen::Stretch("Card", tree), raid_screen::kCardColour);
  AddText(*MakeRect("TitleText", tree, kCenter, kCenter, kTitlePos, kTitleSize),
          raid_screen::kTitleFontSize, engine::TextAlignment::MiddleCenter, kAccentColour)
      ->SetText(kTitleText);
  SettingPanel* settings = SettingPanel::Build(tree, kSettingRowHeight);
  if (auto* rect = settings->gameObject()->GetComponent<engine::RectTransform>()) {
    rect->SetAnchoredPosition(kSettingsPos);
  }
  raid_screen::MakeButton("ResumeButton", tree, kResumePos, kResumeText, raid_screen::kButtonColour,
                          [self] {
                            if (PauseCanvas* shown = self.Get()) shown->ResumeBtnPressed();
                          });
  raid_screen::MakeButton("ExitButton", tree, kExitPos, kExitText, raid_screen::kLeaveColour,
                          [self] {
                            if (PauseCanvas* shown = self.Get()) shown->ExitBtnPressed();
                          });

  canvas->pauseRootGo = engine::Handle<engine::GameObject>::From(root->gameObject());
  canvas->bgCanG = engine::Handle<engine::CanvasGroup>::From(bg);
  canvas->contentCanG = engine::Handle<engine::CanvasGroup>::From(contentGroup);
  canvas->contentRectT = engine::Handle<engine::RectTransform>::From(content);
  canvas->settingPanel = engine::Handle<SettingPanel>::From(settings);
  // Activation comes last because Awake needs pauseRootGo to hide the screen.
  canvasObject->SetActive(true);
  return canvas;
}

void PauseCanvas::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenPauseCanvas,
                         {this, &PauseCanvas::ShowPauseCanvas});
  m_Subscriptions.Listen(UIMessageHub_Ingame::ClosePauseCanvas,
                         {this, &PauseCanvas::HidePauseCanvas});
  toggleFlag = false;
  // Only the child root is switched off; the canvas object carrying this component stays active.
  if (engine::GameObject* root = pauseRootGo.Get()) root->SetActive(false);
}

void PauseCanvas::OnDestroy() {
  m_Subscriptions.Clear();
  toggleSeq.Kill();
}

// Tells a screen that was already open from one opened in the current frame: opened in frame 100,
// it answers false during 100 and true from 101 until it closes.
bool PauseCanvas::OpenBeforeThisFrame() const {
  return toggleFlag && m_OpenedFrame != engine::Time::frameCount();
}

void PauseCanvas::ShowPauseCanvas() {
  toggleFlag = true;
  m_OpenedFrame = engine::Time::frameCount();
  if (engine::GameObject* root = pauseRootGo.Get()) root->SetActive(true);
  // FadeGroup is given only an end value, so the backdrop's starting alpha is set by hand;
  // SlideFade receives both ends.
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 0.f;
  raid_screen::SetTouchable(contentCanG, true);
  toggleSeq.Kill();
  toggleSeq = engine::Sequence::Create();
  // The backdrop fades in first, then the content drops into place from animOffset above.
  toggleSeq.Append(FadeGroup(bgCanG, 1.f, kFadeSeconds))
      .Append(SlideFade(contentCanG, contentRectT, 0.f,
                        contentRectOriPos + glm::vec2(0.f, animOffset), 1.f, contentRectOriPos,
                        kFadeSeconds, kSlideSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this));
  InputMessageHub::OnScreenUIOpen.Invoke();
  // Done on every opening, once the root is active, so the settings are refreshed each time they
  // are shown.
  if (SettingPanel* settings = settingPanel.Get()) settings->ForceRefreshContent();
}

void PauseCanvas::HidePauseCanvas() {
  // Only an open screen closes: a stray close would unlock the input under the death screen.
  if (!toggleFlag) return;
  toggleFlag = false;
  // The buttons fade with the rest; a tap on them while they go would act on a running world.
  raid_screen::SetTouchable(contentCanG, false);
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 1.f;
  toggleSeq.Kill();
  toggleSeq = engine::Sequence::Create();
  // The opening in reverse: the content leaves first, moving on downward, and the backdrop clears
  // after it.
  toggleSeq
      .Append(SlideFade(contentCanG, contentRectT, 1.f, contentRectOriPos, 0.f,
                        contentRectOriPos - glm::vec2(0.f, animOffset), kFadeSeconds,
                        kSlideSeconds))
      .Append(FadeGroup(bgCanG, 0.f, kFadeSeconds))
      .SetUpdate(true)
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([root = pauseRootGo] {
        // The root is switched off only after both fades. Reopening during the close kills this
        // sequence first, so a late switch-off cannot hide the new screen.
        if (engine::GameObject* r = root.Get()) r->SetActive(false);
      });
  // Sent as the fade starts, so the input does not wait for the animation to finish.
  InputMessageHub::OnScreenUIClose.Invoke();
}

void PauseCanvas::ResumeBtnPressed() {
  IngameMessageHub::RequestResumeGame.Invoke();
}

void PauseCanvas::ExitBtnPressed() {
  // Only asks for the confirmation; the pause screen keeps its open state meanwhile.
  UIMessageHub_Ingame::OpenExitConfirmCanvas.Invoke();
}

}  // namespace game
