#include "game/services/local_advert_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {

using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec2 kCloseButtonSize{180.f, 76.f};  // interface units
constexpr float kEdgeMargin = 40.f;                  // interface units
constexpr float kProgressHeight = 10.f;              // interface units
constexpr float kSweepWidth = 260.f;                 // interface units
constexpr double kSweepPeriodSeconds = 3.0;          // one pass of the stand-in picture

RectTransform* Rect(const char* name, engine::Transform& parent, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size) {
  GameObject* object = GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

RectTransform* Stretch(const char* name, engine::Transform& parent) {
  GameObject* object = GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->StretchToParent();
  return rect;
}

engine::Image* Fill(GameObject& object, engine::SpriteShape shape, glm::vec4 color,
                    bool raycast = false) {
  auto* image = object.AddComponent<engine::Image>();
  image->shape = shape;
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

engine::Text* Label(const char* name, engine::Transform& parent, std::string_view text,
                    float fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter) {
  RectTransform* rect = Rect(name, parent, anchor, position, size);
  auto* label = rect->gameObject()->AddComponent<engine::Text>();
  label->SetFontSize(fontSize);
  label->SetAlignment(alignment);
  label->color = glm::vec4(1.f);
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

std::string CountdownText(int seconds) { return std::to_string(seconds) + "秒后可获得奖励"; }

}  // namespace

GameObject* LocalAdvertScreen::Create(std::weak_ptr<LocalAdvertFeed> feed) {
  GameObject* root = GameObject::Create("LocalAdvertScreen");
  if (root == nullptr) return nullptr;
  root->AddComponent<RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  auto* screen = root->AddComponent<LocalAdvertScreen>();
  if (engine::Engine* engine = engine::Engine::Current()) {
    screen->m_DeliveryHook = engine->AddPhaseHook(engine::EnginePhase::Async, [feed] {
      if (std::shared_ptr<LocalAdvertFeed> live = feed.lock()) live->WaitForDeliveries();
    });
  }
  screen->m_Feed = std::move(feed);
  screen->Build();
  GameObject::DontDestroyOnLoad(root);
  return root;
}

void LocalAdvertScreen::Build() {
  // The backdrop catches every press, so nothing below the advert can be tapped through it.
  RectTransform* panel = Stretch("Advert", *transform());
  Fill(*panel->gameObject(), engine::SpriteShape::Rect, {0.f, 0.f, 0.f, 1.f}, true);
  m_Panel = panel->gameObject()->handle();

  RectTransform* video = Stretch("Video", *panel->transform());
  Fill(*video->gameObject(), engine::SpriteShape::Rect, {0.07f, 0.09f, 0.15f, 1.f});
  RectTransform* sweep = Stretch("Sweep", *video->transform());
  sweep->SetSizeDelta({kSweepWidth, 0.f});
  Fill(*sweep->gameObject(), engine::SpriteShape::Rect, {0.25f, 0.45f, 0.85f, 0.18f});
  m_Sweep = engine::Handle<RectTransform>::From(sweep);
  Label("Title", *video->transform(), "示例广告", 120.f, {0.5f, 0.5f}, {0.f, 60.f},
        {1400.f, 160.f});
  Label("Subtitle", *video->transform(), "观看完整视频即可获得奖励", 44.f, {0.5f, 0.5f},
        {0.f, -70.f}, {1400.f, 70.f})
      ->color = {0.75f, 0.8f, 0.9f, 1.f};

  RectTransform* bar = Stretch("Progress", *panel->transform());
  bar->SetAnchors({0.f, 0.f}, {1.f, 0.f});
  bar->SetPivot({0.5f, 0.f});
  bar->SetSizeDelta({-2.f * kEdgeMargin, kProgressHeight});
  bar->SetAnchoredPosition({0.f, kEdgeMargin});
  Fill(*bar->gameObject(), engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.2f});
  RectTransform* fill = Stretch("Fill", *bar->transform());
  fill->SetAnchorMax({0.f, 1.f});
  Fill(*fill->gameObject(), engine::SpriteShape::Rect, {1.f, 0.8f, 0.2f, 1.f});
  m_ProgressFill = engine::Handle<RectTransform>::From(fill);

  // The corner controls keep clear of notches.
  RectTransform* safe = Stretch("SafeArea", *panel->transform());
  safe->gameObject()->AddComponent<engine::SafeArea>();
  RectTransform* tag = Rect("Tag", *safe->transform(), {0.f, 1.f}, {kEdgeMargin, -kEdgeMargin},
                            {120.f, 60.f});
  engine::Image* tagFace =
      Fill(*tag->gameObject(), engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f});
  tagFace->cornerRadius = 12.f;
  Label("Text", *tag->transform(), "广告", 34.f, {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 60.f});

  RectTransform* close = Rect("Close", *safe->transform(), {1.f, 1.f},
                              {-kEdgeMargin, -kEdgeMargin}, kCloseButtonSize);
  engine::Image* closeFace =
      Fill(*close->gameObject(), engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f}, true);
  closeFace->cornerRadius = 16.f;
  Label("Text", *close->transform(), "关闭", 38.f, {0.5f, 0.5f}, {0.f, 0.f}, kCloseButtonSize);
  auto* button = close->gameObject()->AddComponent<engine::Button>();
  button->onClick.AddListener([feed = m_Feed] {
    if (std::shared_ptr<LocalAdvertFeed> live = feed.lock()) live->CloseAdvert();
  });

  RectTransform* countdown = Rect("Countdown", *safe->transform(), {1.f, 1.f},
                                  {-kEdgeMargin - kCloseButtonSize.x - 24.f, -kEdgeMargin},
                                  {520.f, kCloseButtonSize.y});
  engine::Image* countdownFace =
      Fill(*countdown->gameObject(), engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f});
  countdownFace->cornerRadius = 16.f;
  m_Countdown = engine::Handle<engine::Text>::From(Label(
      "Text", *countdown->transform(), "", 36.f, {0.5f, 0.5f}, {0.f, 0.f},
      {520.f, kCloseButtonSize.y}));

  panel->gameObject()->SetActive(false);
}

void LocalAdvertScreen::Update() {
  std::shared_ptr<LocalAdvertFeed> feed = m_Feed.lock();
  if (feed == nullptr) {
    GameObject::Destroy(gameObject());
    return;
  }
  feed->Advance(engine::Time::unscaledDeltaTime());
  Refresh(feed->CurrentPlayback());
}

void LocalAdvertScreen::OnDestroy() {
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr && m_DeliveryHook.has_value()) engine->RemovePhaseHook(*m_DeliveryHook);
  m_DeliveryHook.reset();
}

void LocalAdvertScreen::Refresh(const LocalAdvertPlayback& playback) {
  GameObject* panel = m_Panel.Get();
  if (panel == nullptr) return;
  if (panel->activeSelf() != playback.showing) panel->SetActive(playback.showing);
  if (!playback.showing) {
    m_ShownSeconds = -1;
    return;
  }
  const double left = std::max(0.0, playback.videoSeconds - playback.elapsedSeconds);
  const int seconds = playback.watched ? 0 : std::max(1, static_cast<int>(std::ceil(left)));
  if (seconds != m_ShownSeconds) {
    m_ShownSeconds = seconds;
    if (engine::Text* text = m_Countdown.Get()) {
      text->SetText(playback.watched ? std::string("奖励已获得") : CountdownText(seconds));
    }
  }
  const double share =
      playback.videoSeconds > 0.0 ? std::min(1.0, playback.elapsedSeconds / playback.videoSeconds)
                                  : 1.0;
  if (RectTransform* fill = m_ProgressFill.Get()) {
    fill->SetAnchorMax({static_cast<float>(share), 1.f});
  }
  if (RectTransform* sweep = m_Sweep.Get()) {
    const double phase = std::fmod(engine::Time::unscaledTimeAsDouble(), kSweepPeriodSeconds) /
                         kSweepPeriodSeconds;
    // Anchored across the picture's width, whatever the screen's shape.
    const float x = static_cast<float>(phase);
    sweep->SetAnchors({x, 0.f}, {x, 1.f});
  }
}

}  // namespace game
