/*
 * Builds a small reward pop-up and plays it whenever the hub reports a kill or crack bounty. Both
 * messages end in Perform(), which differs only in the label it is given. The panel stays active
 * throughout and is hidden by the alpha of its two groups: a coloured flash behind, and the
 * content with the text in front. A single sequence drives both groups and the scale, so it is
 * killed before another starts.
 */
#include "game/ui/raid/kill_bounty_panel.h"

#include <glm/vec3.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_ingame.h"

namespace game {
namespace {

using namespace raid_panel;

// Interface units from the screen's centre: beside the pick panel above the crosshair, clear of
// the right-hand buttons from 4:3 to 21:9.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
// The offset places the centre, so the panel spans 175 to 475 units across and 152 to 228 up.
constexpr glm::vec2 kPos{325.f, 190.f};
constexpr glm::vec2 kSize{300.f, 76.f};
constexpr float kLabelSize = 32.f;
constexpr float kAmountSize = 44.f;
constexpr glm::vec4 kFlashColour{0.2f, 1.f, 0.867f, 0.55f};

constexpr float kStartScale = 1.3f;
constexpr float kPopSeconds = 0.1f;
constexpr float kFlashFadeSeconds = 0.1f;
constexpr float kContentFadeAt = 0.5f;  // seconds after the pop-up started
constexpr float kContentFadeSeconds = 0.5f;

}  // namespace

KillBountyPanel* KillBountyPanel::Build(engine::Transform& parent) {
  engine::RectTransform* root = MakeRect("KillBountyPanel", parent, kCenter, kCenter, kPos, kSize);
  // Awake() hides the two groups through their handles, so the object stays inactive until those
  // are set and is activated last.
  root->gameObject()->SetActive(false);
  engine::RectTransform* bg =
      MakeRect("Background", *root->transform(), kCenter, kCenter, {0.f, 0.f}, kSize);
  bg->StretchToParent();
  AddImage(*bg, "UI_Panel", kFlashColour);
  auto* bgGroup = bg->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* content =
      MakeRect("Content", *root->transform(), kCenter, kCenter, {0.f, 0.f}, kSize);
  content->StretchToParent();
  AddImage(*content, "UI_Panel", kCardColour);
  auto* contentGroup = content->gameObject()->AddComponent<engine::CanvasGroup>();
  // The pop-up appears during play and must not catch touches meant for what lies under it.
  for (engine::CanvasGroup* group : {bgGroup, contentGroup}) {
    group->blocksRaycasts = false;
    group->interactable = false;
  }
  engine::RectTransform* labelRect = MakeRect("StatsText", *content->transform(), {0.f, 0.5f},
                                              {0.f, 0.5f}, {24.f, 0.f}, {110.f, kSize.y});
  engine::Text* label = AddText(*labelRect, kLabelSize, engine::TextAlignment::MiddleLeft);
  engine::RectTransform* amountRect = MakeRect("BountyText", *content->transform(), {1.f, 0.5f},
                                               {1.f, 0.5f}, {-24.f, 0.f}, {170.f, kSize.y});
  engine::Text* amount =
      AddText(*amountRect, kAmountSize, engine::TextAlignment::MiddleRight, kAccentColour);

  auto* panel = root->gameObject()->AddComponent<KillBountyPanel>();
  panel->rectT = engine::Handle<engine::RectTransform>::From(root);
  panel->bgCanG = engine::Handle<engine::CanvasGroup>::From(bgGroup);
  panel->contentCanG = engine::Handle<engine::CanvasGroup>::From(contentGroup);
  panel->bountyText = engine::Handle<engine::Text>::From(amount);
  panel->statsText = engine::Handle<engine::Text>::From(label);
  root->gameObject()->SetActive(true);
  return panel;
}

void KillBountyPanel::Awake() {
  using Ui = UIMessageHub_Ingame;
  m_Subscriptions.Listen(Ui::PerformKillBountyText, {this, &KillBountyPanel::PerformKillBounty});
  m_Subscriptions.Listen(Ui::PerformCrackBounty, {this, &KillBountyPanel::PerformCrackBounty});
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 0.f;
  if (engine::CanvasGroup* group = contentCanG.Get()) group->alpha = 0.f;
}

// Stops both ways in: no further bounty can start a pop-up, and a running one no longer drives the
// groups.
void KillBountyPanel::OnDestroy() {
  m_Subscriptions.Clear();
  seq.Kill();
}

// Restarts from a fixed state. A sequence cut short can leave the alphas and scale anywhere, so
// each is set again before the new one is built.
void KillBountyPanel::Perform(std::string_view label, int bounty) {
  seq.Kill();
  if (engine::Text* text = statsText.Get()) text->SetText(label);
  // A bounty of 150 reads "+150".
  if (engine::Text* text = bountyText.Get()) text->SetText(m_Amount.Fill(kAmountText, {bounty}));
  if (engine::CanvasGroup* group = bgCanG.Get()) group->alpha = 1.f;
  if (engine::CanvasGroup* group = contentCanG.Get()) group->alpha = 0.f;
  engine::Handle<engine::Transform> transform;
  if (engine::RectTransform* rect = rectT.Get()) {
    rect->transform()->SetLocalScale(glm::vec3(kStartScale));
    transform = engine::Handle<engine::Transform>::From(rect->transform());
  }
  seq = engine::Sequence::Create();
  // From 0 to 0.1 s the content fades in while the scale falls from 1.3 to 1; from 0.1 to 0.2 s
  // the flash fades out. The last fade is inserted at an absolute 0.5 s, not appended, so the text
  // holds until then and is gone at 1 s.
  seq.Append(FadeGroup(contentCanG, 1.f, kPopSeconds))
      .Join(engine::TweenScale(transform, 1.f, kPopSeconds))
      .Append(FadeGroup(bgCanG, 0.f, kFlashFadeSeconds))
      .Insert(kContentFadeAt, FadeGroup(contentCanG, 0.f, kContentFadeSeconds));
}

}  // namespace game
