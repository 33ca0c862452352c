/*
 * Queues the raid's notices as the hub announces them and plays them one at a time on a line near
 * the top of the screen. FetchMessageInfo stores a message, Update takes the oldest once
 * isShowingMessage is false, and ShowMessage sets that flag and starts a sequence whose completion
 * clears it again. That flag is what keeps two notices from sharing the line.
 */
#include "game/ui/raid/global_message_canvas_ingame.h"

#include <cmath>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

// Below the mission card, so a notice never covers it on a narrow screen.
constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kLinePos{0.f, -380.f};
constexpr glm::vec2 kLineSize{900.f, 80.f};
constexpr float kFontSize = 38.f;
constexpr glm::vec4 kLineColour{0.f, 0.f, 0.f, 0.6f};

}  // namespace

GlobalMessageCanvas_Ingame* GlobalMessageCanvas_Ingame::Build() {
  engine::GameObject* root = engine::GameObject::Create("GlobalMessageCanvas_Ingame");
  if (root == nullptr) return nullptr;
  // The root stays inactive while it is put together, because Awake reads the three handles
  // assigned near the end; activating it earlier would leave oriPos at zero.
  root->SetActive(false);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  engine::RectTransform* safe =
      MakeRect("SafeArea", *root->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
  safe->StretchToParent();
  safe->gameObject()->AddComponent<engine::SafeArea>();
  engine::RectTransform* line =
      MakeRect("Message", *safe->transform(), kTop, {0.5f, 0.5f}, kLinePos, kLineSize);
  AddImage(*line, "UI_Panel", kLineColour);
  auto* group = line->gameObject()->AddComponent<engine::CanvasGroup>();
  // A notice is read, never touched: taps go through to the controls beneath.
  group->blocksRaycasts = false;
  group->interactable = false;
  engine::RectTransform* textRect =
      MakeRect("Text", *line->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, kLineSize);
  textRect->StretchToParent();
  engine::Text* text = AddText(*textRect, kFontSize, engine::TextAlignment::MiddleCenter);
  auto* canvas = root->AddComponent<GlobalMessageCanvas_Ingame>();
  canvas->messageRectT = engine::Handle<engine::RectTransform>::From(line);
  canvas->messageCanG = engine::Handle<engine::CanvasGroup>::From(group);
  canvas->messageText = engine::Handle<engine::Text>::From(text);
  root->SetActive(true);
  return canvas;
}

// Takes the position laid out by Build as the resting place oriPos, then parks the line animOffset
// above it and fully transparent. With y = -380 and the default offset of 40 it waits at -340.
void GlobalMessageCanvas_Ingame::Awake() {
  m_ScrambleRng = engine::Random::Derive(engine::Engine::RunSeed(), "GlobalMessageCanvas_Ingame");
  m_Subscriptions.Listen(GlobalMessageHub::ShowInGameNotify,
                         {this, &GlobalMessageCanvas_Ingame::FetchMessageInfo});
  isShowingMessage = false;
  if (engine::RectTransform* rect = messageRectT.Get()) {
    oriPos = rect->anchoredPosition();
    rect->SetAnchoredPosition(oriPos + glm::vec2(0.f, animOffset));
  }
  if (engine::CanvasGroup* group = messageCanG.Get()) group->alpha = 0.f;
  if (engine::Text* text = messageText.Get()) text->SetText("");
}

void GlobalMessageCanvas_Ingame::OnDestroy() {
  m_Subscriptions.Clear();
  // The reveal tween is handed a pointer to m_ScrambleRng, so the sequence must stop before this
  // component's members go.
  seq.Kill();
}

void GlobalMessageCanvas_Ingame::FetchMessageInfo(const MessageInfo& info) {
  // Kept by value: the sender's message lives only for its call.
  messageInfoQueue.push_back(info);
}

void GlobalMessageCanvas_Ingame::Update() {
  if (isShowingMessage || messageInfoQueue.empty()) return;
  // Moved out before pop_front destroys the element. At most one notice starts per call.
  const MessageInfo next = std::move(messageInfoQueue.front());
  messageInfoQueue.pop_front();
  ShowMessage(next);
}

void GlobalMessageCanvas_Ingame::ShowMessage(const MessageInfo& info) {
  // A duration that is not a number would leave the notice up for ever and the queue stuck.
  const float duration = std::isfinite(info.Duration) && info.Duration > 0.f ? info.Duration : 0.f;
  // The line fades in before the reveal begins at kSlideSeconds, so the previous notice's text has
  // to be gone by now.
  if (engine::Text* text = messageText.Get()) text->SetText("");
  isShowingMessage = true;
  // The stay is counted from the end of the slide in. A duration of 2 gives 2.3: the text writes
  // itself from 0.3 to 1.3, the fade out runs from 2.3 to 2.5, and the slide out ends at 2.6,
  // which frees the line. With a duration of 0 the exit starts at 0.3, and the reveal, ending at
  // 1.3, decides when the next notice may begin.
  const float leaveAt = duration + kSlideSeconds;
  seq.Kill();
  seq = engine::Sequence::Create();
  seq.Append(SlideFade(messageCanG, messageRectT, 0.f, oriPos + glm::vec2(0.f, animOffset), 1.f,
                       oriPos, kFadeInSeconds, kSlideSeconds))
      .Insert(kSlideSeconds, RevealText(messageText, info.Content, kRevealSeconds, &m_ScrambleRng))
      .Insert(leaveAt, FadeGroup(messageCanG, 0.f, kFadeOutSeconds))
      .Insert(leaveAt,
              MoveAnchored(messageRectT, oriPos - glm::vec2(0.f, animOffset), kSlideSeconds)
                  .SetEase(engine::Ease::OutCirc))
      .SetTarget(engine::Handle<engine::Trackable>::From(this))
      .OnComplete([self = engine::Handle<GlobalMessageCanvas_Ingame>::From(this)] {
        // The handle is looked up again when the sequence ends, so a canvas destroyed meanwhile is
        // not touched.
        if (GlobalMessageCanvas_Ingame* canvas = self.Get()) canvas->isShowingMessage = false;
      });
}

}  // namespace game
