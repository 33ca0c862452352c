/*
 * Builds the raid's mission card, guide button and crack progress block in code, then keeps them
 * current from the in-game UI hub. Build wires every widget into the component while the tree is
 * inactive; activating it runs Awake, which subscribes, records the open positions and starts the
 * first slide. From then on, hub messages drive the texts, the bar and the ring. The card and the
 * progress block each have a flag and a sequence of their own, so they fold independently, while
 * LateUpdate turns the animator's time into the ring's glow.
 */
#include "game/ui/raid/mission_info_panel.h"

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/assets/asset_catalog.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/just_a_beep.h"

namespace game {
namespace {

using namespace raid_panel;

// Interface units from the safe area's top-left corner. The guide button sits right of the
// corner's fire button and the card beside it, short enough to stay above the pick panel over
// the crosshair on a 4:3 screen and narrow enough to stay left of it on a 16:9 one; the crack
// progress hangs below the fire button, over the move stick's open ground but not its base.
// Nothing here but the guide button takes a touch.
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kGuideCenter{370.f, -125.f};
constexpr float kGuideDiameter = 92.f;
constexpr float kGuideRingDiameter = 118.f;
// The pulse widens this to 156 * 1.08, about 168.5, or 84 units either side of the guide button's
// centre. The card's left edge lies 100 units from that centre (470 - 370), so the two stay apart.
constexpr float kGlowRingDiameter = 156.f;
constexpr glm::vec2 kCardPos{470.f, -40.f};
// The height follows from the rows Build places: the last one starts at -204 and is 38 high, so it
// ends at -242 and leaves 20 units below it.
constexpr glm::vec2 kCardSize{330.f, 262.f};
constexpr glm::vec2 kProgressPos{130.f, -290.f};
constexpr glm::vec2 kProgressSize{330.f, 100.f};
constexpr float kTextInset = 22.f;
constexpr float kTitleSize = 34.f;
constexpr float kNotifySize = 31.f;
constexpr float kLineSize = 27.f;

constexpr float kFadeSeconds = 0.3f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kGuideSpinSeconds = 0.4f;
// The two spins end at the same visible angle, since 410 - 360 and -310 + 360 are both 50. Only
// the path there differs, so changing one value alone would leave the ring at different angles for
// an open and a folded card.
constexpr float kGuideOpenDegrees = 410.f;
constexpr float kGuideFoldDegrees = -310.f;
constexpr float kNotifyRevealSeconds = 0.5f;
constexpr float kRingTurnSeconds = 0.2f;
constexpr float kCrackStartRevealSeconds = 0.1f;
constexpr float kCrackSliderSeconds = 0.1f;
constexpr float kCrackEndRevealSeconds = 0.6f;
// These are animator speeds. LateUpdate takes its pulse from the animator's time, so the glow
// breathes twice as fast when the target is very close.
constexpr float kVeryCloseRingSpeed = 2.f;
constexpr float kSomethingAroundRingSpeed = 1.f;
// The glow ring breathes with its animator's cycle; at rest it stays dim.
constexpr float kRestGlowAlpha = 0.35f;
// Added to the rest alpha this peaks at 0.35 + 0.65 = 1, so raising either value means lowering
// the other to stay within full opacity.
constexpr float kGlowPulseAlpha = 0.65f;
constexpr float kGlowPulseScale = 0.08f;

constexpr glm::vec4 kGuideColour{0.06f, 0.09f, 0.1f, 0.75f};
constexpr glm::vec4 kProgressFill{0.2f, 1.f, 0.867f, 0.9f};

// Loads the controller on the first call and hands the same shared one to later panels. The result
// can be null, which callers have to check.
std::shared_ptr<const engine::AnimatorController> RingController() {
  // One file for every raid; a broken one was reported on load and the ring simply stays still.
  static const std::shared_ptr<const engine::AnimatorController> controller =
      engine::AnimatorController::Load(
          engine::AssetCatalog::DefaultDataFolder() / MissionInfoPanel::kRingController,
          "data/" + std::string(MissionInfoPanel::kRingController));
  return controller;
}

// Adds one row of the card, hung from the card's top-left corner, so a more negative y lies lower.
// The inset is taken off both sides: 330 - 2 * 22 leaves 286 units for the text.
engine::Text* CardLine(const char* name, engine::Transform& card, float y, float height, float size,
                       std::string_view text = {}) {
  engine::RectTransform* rect = MakeRect(name, card, kTopLeft, {0.f, 1.f}, {kTextInset, y},
                                         {kCardSize.x - 2.f * kTextInset, height});
  engine::Text* label = AddText(*rect, size, engine::TextAlignment::MiddleLeft);
  label->SetText(text);
  return label;
}

void SetLocalAngle(engine::Transform* transform, float degrees) {
  if (transform != nullptr) transform->SetLocalEulerAngles({0.f, 0.f, degrees});
}

}  // namespace

MissionInfoPanel* MissionInfoPanel::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      MakeRect("MissionInfoPanel", parent, {0.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
  root->StretchToParent();
  // Filled while inactive, so the panel wakes with every reference in place.
  root->gameObject()->SetActive(false);
  engine::Transform& tree = *root->transform();

  engine::RectTransform* guide = MakeRect("GuideButton", tree, kTopLeft, {0.5f, 0.5f}, kGuideCenter,
                                          glm::vec2(kGuideDiameter));
  engine::Image* guideImage = AddImage(*guide, "UI_Circle", kGuideColour);
  guideImage->raycastTarget = true;
  auto* guideButton = guide->gameObject()->AddComponent<engine::Button>();
  engine::RectTransform* glow = MakeRect("GlowRing", *guide->transform(), {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2(kGlowRingDiameter));
  engine::Image* glowImage = AddImage(*glow, "UI_GlowRing", kAccentColour);
  auto* animator = glow->gameObject()->AddComponent<engine::Animator>();
  // Without a controller the animator is still added and stored. SetRing checks for the controller
  // before playing a state, and LateUpdate checks the layer count before reading one.
  if (auto controller = RingController()) animator->SetController(controller);
  glow->gameObject()->AddComponent<JustABeep>();
  engine::RectTransform* ring = MakeRect("GuideRing", *guide->transform(), {0.5f, 0.5f},
                                         {0.5f, 0.5f}, {0.f, 0.f}, glm::vec2(kGuideRingDiameter));
  AddImage(*ring, "UI_GuideRing", kTextColour);
  engine::RectTransform* icon =
      MakeRect("GuideIcon", *guide->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
               glm::vec2(kGuideDiameter * 0.6f));
  AddImage(*icon, "Icon_Guide", kTextColour);

  engine::RectTransform* card =
      MakeRect("MissionCard", tree, kTopLeft, {0.f, 1.f}, kCardPos, kCardSize);
  AddImage(*card, "UI_Panel", kCardColour);
  auto* cardGroup = card->gameObject()->AddComponent<engine::CanvasGroup>();
  cardGroup->blocksRaycasts = false;
  cardGroup->interactable = false;
  engine::Transform& cardTree = *card->transform();
  engine::Text* title = CardLine("Title", cardTree, -10.f, 46.f, kTitleSize, kTitleText);
  title->color = kAccentColour;
  engine::Text* notify = CardLine("NotifyText", cardTree, -60.f, 42.f, kNotifySize, kSpareText);
  // These three rows start blank; Awake writes their zero values as soon as the panel is
  // activated.
  engine::Text* count = CardLine("CrackedCount", cardTree, -112.f, 38.f, kLineSize);
  engine::Text* crackBounty = CardLine("CrackBounty", cardTree, -158.f, 38.f, kLineSize);
  engine::Text* killBounty = CardLine("KillBounty", cardTree, -204.f, 38.f, kLineSize);

  engine::RectTransform* progress =
      MakeRect("MissionProgress", tree, kTopLeft, {0.f, 1.f}, kProgressPos, kProgressSize);
  AddImage(*progress, "UI_Panel", kCardColour);
  auto* progressGroup = progress->gameObject()->AddComponent<engine::CanvasGroup>();
  progressGroup->blocksRaycasts = false;
  progressGroup->interactable = false;
  engine::RectTransform* statusRect =
      MakeRect("CrackProgressText", *progress->transform(), kTopLeft, {0.f, 1.f},
               {kTextInset, -10.f}, {kProgressSize.x - 2.f * kTextInset, 44.f});
  engine::Text* status = AddText(*statusRect, kLineSize, engine::TextAlignment::MiddleLeft);
  engine::Slider* slider =
      MakeProgressBar("CrackProgressSlider", *progress->transform(), {0.5f, 0.f}, {0.f, 28.f},
                      {kProgressSize.x - 2.f * kTextInset, 16.f}, kProgressFill);

  // The component joins the root only after the widgets exist, and its handles are filled before
  // the root is activated at the end. A new widget that Awake reads has to be assigned in this
  // stretch too.
  auto* panel = root->gameObject()->AddComponent<MissionInfoPanel>();
  panel->missionInfoCanG = engine::Handle<engine::CanvasGroup>::From(cardGroup);
  panel->missionInfoRectT = engine::Handle<engine::RectTransform>::From(card);
  panel->missionProgressCanG = engine::Handle<engine::CanvasGroup>::From(progressGroup);
  panel->missionProgressRectT = engine::Handle<engine::RectTransform>::From(progress);
  panel->missionNotifyText = engine::Handle<engine::Text>::From(notify);
  panel->crackedObjCountText = engine::Handle<engine::Text>::From(count);
  panel->crackBountyText = engine::Handle<engine::Text>::From(crackBounty);
  panel->crackProgressText = engine::Handle<engine::Text>::From(status);
  panel->killBountyText = engine::Handle<engine::Text>::From(killBounty);
  panel->crackProgressSlider = engine::Handle<engine::Slider>::From(slider);
  panel->guideBtnRingRectT = engine::Handle<engine::RectTransform>::From(ring);
  panel->ringAnim = engine::Handle<engine::Animator>::From(animator);
  panel->glowRingTransform = engine::Handle<engine::Transform>::From(glow->transform());
  panel->m_GlowImage = engine::Handle<engine::Image>::From(glowImage);
  // The listener holds a handle rather than the raw pointer, so a press that arrives after the
  // panel is gone does nothing.
  guideButton->onClick.AddListener([self = engine::Handle<MissionInfoPanel>::From(panel)] {
    if (MissionInfoPanel* shown = self.Get()) shown->OnGuidBtnPressed();
  });
  root->gameObject()->SetActive(true);
  return panel;
}

void MissionInfoPanel::Awake() {
  using Ui = UIMessageHub_Ingame;
  using P = MissionInfoPanel;
  // The scramble generator comes from the run seed and a fixed name, not from a clock. It is set
  // before the first subscription because RefreshNotifyText and EndCrackReveal pass it on.
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "MissionInfoPanel");
  m_Subscriptions.Listen(Ui::SyncMissionNotifyState, {this, &P::RefreshNotifyText});
  m_Subscriptions.Listen(Ui::SyncMissionObjectiveCracked, {this, &P::RefreshCrackedObjCountText});
  m_Subscriptions.Listen(Ui::SyncMissionBounty, {this, &P::RefreshMissionBounty});
  m_Subscriptions.Listen(Ui::SyncKillBounty, {this, &P::RefreshKillBounty});
  m_Subscriptions.Listen(Ui::OnCrackStart, {this, &P::OnCrackStart});
  m_Subscriptions.Listen(Ui::OnCrackProcessing, {this, &P::OnCrackProcess});
  m_Subscriptions.Listen(Ui::OnCrackProcessStop, {this, &P::OnCrackStopped});
  m_Subscriptions.Listen(Ui::OnCrackEnd, {this, &P::OnCrackEnd});
  // The ring's clock stands still until a proximity state other than Spare arrives and SetRing
  // gives it a speed.
  if (engine::Animator* animator = ringAnim.Get()) animator->SetSpeed(0.f);
  // The built positions become the open places that every later slide starts from or returns to.
  // They must be read before ShowMissionInfo below, as a position taken during a slide would shift
  // the card for good.
  if (const engine::RectTransform* rect = missionInfoRectT.Get()) {
    missionInfoRectTOriPos = rect->anchoredPosition();
  }
  if (const engine::RectTransform* rect = missionProgressRectT.Get()) {
    missionProgressRectTOriPos = rect->anchoredPosition();
  }
  // Counts read from the first sync on; until then they read as a raid that has just begun.
  RefreshCrackedObjCountText(0);
  RefreshMissionBounty(0);
  RefreshKillBounty(0);
  // This sets missionInfoFlag, so the first toggle, whether from the guide button or from the
  // timer below, folds the card.
  ShowMissionInfo();
  // Hidden at once rather than faded: it was never on screen.
  missionProgressFlag = false;
  if (engine::CanvasGroup* group = missionProgressCanG.Get()) group->alpha = 0.f;
  if (engine::RectTransform* rect = missionProgressRectT.Get()) {
    rect->SetAnchoredPosition(ProgressFoldedPos());
  }
  Invoke(kToggleOpenInfo, kAutoFoldSeconds, [this] { ToggleOpenInfo(); });
}

void MissionInfoPanel::OnDestroy() {
  // Subscriptions go first, so no hub message can start a new sequence after the two below are
  // killed.
  m_Subscriptions.Clear();
  infoSeq.Kill();
  progressSeq.Kill();
}

void MissionInfoPanel::LateUpdate() {
  engine::Image* glow = m_GlowImage.Get();
  const engine::Animator* animator = ringAnim.Get();
  engine::Transform* ring = glowRingTransform.Get();
  if (glow == nullptr || animator == nullptr || ring == nullptr) return;
  // Outside the glow state the pulse stays 0, which writes the dim alpha and a scale of 1 again
  // each frame; no separate reset is needed when the state changes.
  float pulse = 0.f;
  if (animator->layerCount() > 0) {
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    if (state.IsName(kGlowState)) {
      const float phase = state.normalizedTime - std::floor(state.normalizedTime);
      pulse = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
    }
  }
  glow->color.a = kRestGlowAlpha + kGlowPulseAlpha * pulse;
  ring->SetLocalScale(glm::vec3(1.f + kGlowPulseScale * pulse));
}

void MissionInfoPanel::ToggleOpenInfo() {
  // The flag changes when a slide starts, not when it ends, so a press during a slide turns the
  // card back the other way.
  if (missionInfoFlag) {
    HideMissionInfo();
  } else {
    ShowMissionInfo();
  }
}

// The folded card lies up and to the left of its open place: with the default offset of 60, (470,
// -40) becomes (410, 20).
glm::vec2 MissionInfoPanel::InfoFoldedPos() const {
  return missionInfoRectTOriPos + glm::vec2(-animOffset, animOffset);
}

// The progress block folds down and to the left instead, away from the card above it: (130, -290)
// becomes (70, -350).
glm::vec2 MissionInfoPanel::ProgressFoldedPos() const {
  return missionProgressRectTOriPos + glm::vec2(-animOffset, -animOffset);
}

void MissionInfoPanel::ShowMissionInfo() {
  missionInfoFlag = true;
  PlayInfo(0.f, InfoFoldedPos(), 1.f, missionInfoRectTOriPos, kGuideOpenDegrees);
}

void MissionInfoPanel::HideMissionInfo() {
  missionInfoFlag = false;
  PlayInfo(1.f, missionInfoRectTOriPos, 0.f, InfoFoldedPos(), kGuideFoldDegrees);
}

// Shared by opening and folding, which differ only in the ends they pass. Killing the previous
// sequence first keeps two slides from pulling the card in opposite directions.
void MissionInfoPanel::PlayInfo(float fromAlpha, const glm::vec2& from, float toAlpha,
                                const glm::vec2& to, float ringDegrees) {
  infoSeq.Kill();
  infoSeq = SlideFade(missionInfoCanG, missionInfoRectT, fromAlpha, from, toAlpha, to, kFadeSeconds,
                      kSlideSeconds);
  // The spin joins the same sequence, so killing infoSeq stops the card and the ring together.
  // With no ring the card still slides.
  if (const engine::RectTransform* ring = guideBtnRingRectT.Get()) {
    const auto transform = engine::Handle<engine::Transform>::From(ring->transform());
    infoSeq.Join(engine::TweenLocalRotate(transform, {0.f, 0.f, ringDegrees}, kGuideSpinSeconds,
                                          engine::RotateMode::FastBeyond360));
  }
}

void MissionInfoPanel::ShowMissionProgress() {
  missionProgressFlag = true;
  // A new crack can begin while the block is still folding from the last one; the fold is dropped
  // so that it cannot carry on against this slide.
  progressSeq.Kill();
  progressSeq = SlideFade(missionProgressCanG, missionProgressRectT, 0.f, ProgressFoldedPos(), 1.f,
                          missionProgressRectTOriPos, kFadeSeconds, kSlideSeconds);
}

void MissionInfoPanel::HideMissionProgress() {
  missionProgressFlag = false;
  progressSeq.Kill();
  progressSeq =
      SlideFade(missionProgressCanG, missionProgressRectT, 1.f, missionProgressRectTOriPos, 0.f,
                ProgressFoldedPos(), kFadeSeconds, kSlideSeconds);
}

void MissionInfoPanel::SetRing(std::string_view state, float speed) {
  if (engine::Animator* animator = ringAnim.Get()) {
    // Only Play depends on a controller; the speed is set either way.
    if (animator->controller() != nullptr) animator->Play(state);
    animator->SetSpeed(speed);
  }
}

// Handles the state and the angle separately. Text and pulse restart only when the state changes,
// so repeated syncs do not restart a reveal. The starting state is Spare and the card is built
// with the Spare text, so a first Spare sync leaves the text alone.
void MissionInfoPanel::RefreshNotifyText(MissionNotifyState state, float angle) {
  if (state != curNotifyState) {
    curNotifyState = state;
    switch (state) {
      case MissionNotifyState::VeryClose:
        RevealText(missionNotifyText, kVeryCloseText, kNotifyRevealSeconds, &m_ScrambleRng);
        SetRing(kGlowState, kVeryCloseRingSpeed);
        break;
      case MissionNotifyState::SomethingAround:
        RevealText(missionNotifyText, kSomethingAroundText, kNotifyRevealSeconds, &m_ScrambleRng);
        SetRing(kGlowState, kSomethingAroundRingSpeed);
        break;
      case MissionNotifyState::Spare:
        RevealText(missionNotifyText, kSpareText, kNotifyRevealSeconds, &m_ScrambleRng);
        SetRing(kRestState, 0.f);
        break;
    }
  }
  // A NaN angle would never compare as changed, and must never reach the ring either.
  if (!std::isfinite(angle) || std::fabs(angle - curRelativeAngle) <= kAngleEpsilon) return;
  // Only accepted angles are stored, so small drifts add up instead of being lost. From 10
  // degrees, 10.06 is ignored, but a following 10.12 is compared with 10 as well and passes.
  curRelativeAngle = angle;
  engine::Transform* ring = glowRingTransform.Get();
  if (ring == nullptr) return;
  // The previous turn may still be running, and two turns would fight over the rotation.
  // LateUpdate writes only this transform's scale, so it does not interfere.
  StopTweens(ring);
  // With no target near, the accepted angle is stored but not shown: the ring is set upright at
  // once, without a tween.
  if (curNotifyState == MissionNotifyState::Spare) {
    SetLocalAngle(ring, 0.f);
    return;
  }
  engine::TweenLocalRotate(glowRingTransform, {0.f, 0.f, angle}, kRingTurnSeconds)
      .SetEase(engine::Ease::Linear);
}

void MissionInfoPanel::RefreshCrackedObjCountText(int count) {
  if (engine::Text* text = crackedObjCountText.Get()) {
    // The count fills the first slot and the fixed total the second, so a count of 2 reads 2/4.
    text->SetText(m_CountText.Fill(kCrackedCountText, {count, kTargetsShown}));
  }
}

void MissionInfoPanel::RefreshMissionBounty(int bounty) {
  if (engine::Text* text = crackBountyText.Get()) {
    text->SetText(m_CrackBountyText.Fill(kCrackBountyText, {bounty}));
  }
}

void MissionInfoPanel::RefreshKillBounty(int bounty) {
  if (engine::Text* text = killBountyText.Get()) {
    text->SetText(m_KillBountyText.Fill(kKillBountyText, {bounty}));
  }
}

void MissionInfoPanel::OnCrackStart(float crackSeconds) {
  ShowMissionProgress();
  if (engine::Slider* slider = crackProgressSlider.Get()) {
    // A bar tween left from the previous crack would drag the value away from the zero set below.
    StopTweens(slider);
    // A zero or broken crack time must not leave the bar with an empty range.
    slider->SetMaxValue(std::isfinite(crackSeconds) && crackSeconds > 0.f ? crackSeconds : 1.f);
    slider->SetValue(0.f);
  }
  if (engine::Text* text = crackProgressText.Get()) {
    // The text may still be running the previous crack's closing reveal, whose completion hides
    // the block. Left alone, it would fold away the progress of the crack that has just begun.
    StopTweens(text);
    text->SetText("");
  }
  RevealText(crackProgressText, kCrackingText, kCrackStartRevealSeconds, nullptr);
}

void MissionInfoPanel::OnCrackProcess(float elapsedSeconds) {
  if (!std::isfinite(elapsedSeconds)) return;
  // The slider's maximum is the crack time in seconds, so the elapsed time goes in without being
  // turned into a fraction: 1 second of a 4 second crack is value 1 out of 4.
  SliderTo(crackProgressSlider, elapsedSeconds, kCrackSliderSeconds);
}

void MissionInfoPanel::OnCrackStopped() {
  EndCrackReveal(kCrackStoppedText);
}

void MissionInfoPanel::OnCrackEnd() {
  EndCrackReveal(kCrackSucceededText);
}

// Both endings come through here and differ only in their text. The block is hidden from the
// reveal's completion, so it stays up for the 0.6 s the result takes to appear, and the handle
// covers a panel destroyed in the meantime.
void MissionInfoPanel::EndCrackReveal(std::string_view text) {
  RevealText(crackProgressText, text, kCrackEndRevealSeconds, &m_ScrambleRng)
      .OnComplete([self = engine::Handle<MissionInfoPanel>::From(this)] {
        if (MissionInfoPanel* panel = self.Get()) panel->HideMissionProgress();
      });
}

}  // namespace game
