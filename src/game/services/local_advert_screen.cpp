#include "game/services/local_advert_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

namespace {

using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec2 kCloseButtonSize{180.f, 76.f};  // interface units
constexpr float kEdgeMargin = 40.f;                  // interface units
constexpr float kFocusRim = 4.f;                     // interface units
constexpr float kProgressHeight = 10.f;              // interface units
constexpr float kCountdownWidth = 400.f;             // interface units

struct Light {
  float diameter;  // interface units
  glm::vec4 color;
  double speedX, speedY;  // radians per second
  double phase;           // radians
};
// The two speeds of a light differ, so it wanders instead of circling: the first takes about 20 s
// (2π / 0.31) to swing sideways and back, but about 27 s (2π / 0.23) vertically. The phases lie
// about a third of a turn apart.
constexpr std::array<Light, LocalAdvertScreen::kLightCount> kLights{{
    {760.f, {0.25f, 0.45f, 0.95f, 0.14f}, 0.31, 0.23, 0.0},
    {560.f, {0.95f, 0.45f, 0.3f, 0.11f}, 0.19, 0.37, 2.1},
    {440.f, {0.35f, 0.9f, 0.7f, 0.10f}, 0.43, 0.17, 4.2},
}};

// The one anchor is also the pivot, so `position` is the offset between matching points of parent
// and child: anchor {1, 1} with position {-40, -40} puts the top right corner 40 units inside the
// parent's.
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

// Images ignore presses unless `raycast` is set, so decoration can't take a press meant for the
// close button.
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

// Reads through the holder's view, because HoldButtons takes the keys and gamepad from the
// ordinary readers while the advert shows.
bool CloseAsked() {
  const engine::InputSystem* input = engine::InputSystem::Current();
  if (input == nullptr) return false;
  const engine::InputSystem::HolderView keys = input->holderView();
  for (const char* key : {"Return", "Keypad Enter", "Escape"}) {
    if (keys.GetKeyDown(key)) return true;
  }
  return keys.GetGamepadButtonDown("a") || keys.GetGamepadButtonDown("b");
}

// Written as a whole template so the interface's other language can reorder it.
std::string CountdownText(int seconds) {
  constexpr std::string_view kCountdown = "{0}秒后可获得奖励";
  std::string text(kCountdown);
  // The placeholder has to stay in the template: without it `find` returns npos and `replace`
  // throws. The 3 is the length of "{0}".
  text.replace(text.find("{0}"), 3, std::to_string(seconds));
  return text;
}

}  // namespace

GameObject* LocalAdvertScreen::Create(std::weak_ptr<LocalAdvertFeed> feed) {
  GameObject* root = GameObject::Create("LocalAdvertScreen");
  if (root == nullptr) return nullptr;
  root->AddComponent<RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  auto* screen = root->AddComponent<LocalAdvertScreen>();
  if (engine::Engine* engine = engine::Engine::Current()) {
    // The hook copies the weak pointer, so it has to be made before `feed` is moved from below.
    // Holding it weakly lets the service go while the hook is still registered.
    screen->m_DeliveryHook = engine->AddPhaseHook(engine::EnginePhase::Async, [feed] {
      if (std::shared_ptr<LocalAdvertFeed> live = feed.lock()) live->WaitForDeliveries();
    });
  }
  screen->m_Feed = std::move(feed);
  // Build copies m_Feed into the close button's listener, so the feed must be stored first;
  // otherwise the button would hold an empty pointer and do nothing.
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
  // Soft lights drift over the stand-in picture so it reads as a playing video.
  for (std::size_t i = 0; i < kLights.size(); ++i) {
    RectTransform* light = Rect("Light", *video->transform(), {0.5f, 0.5f}, {0.f, 0.f},
                                glm::vec2(kLights[i].diameter));
    light->SetPivot({0.5f, 0.5f});
    Fill(*light->gameObject(), engine::SpriteShape::Circle, kLights[i].color);
    m_Lights[i] = engine::Handle<RectTransform>::From(light);
  }
  Label("Title", *video->transform(), "示例广告", 120.f, {0.5f, 0.5f}, {0.f, 60.f},
        {1400.f, 160.f});
  Label("Subtitle", *video->transform(), "观看完整视频即可获得奖励", 44.f, {0.5f, 0.5f},
        {0.f, -70.f}, {1400.f, 70.f})
      ->color = {0.75f, 0.8f, 0.9f, 1.f};

  RectTransform* bar = Stretch("Progress", *panel->transform());
  bar->SetAnchors({0.f, 0.f}, {1.f, 0.f});
  bar->SetPivot({0.5f, 0.f});
  // The anchors span the parent's width, so the x size is relative to it: -80 leaves 40 units free
  // on each side, while the height is a plain 10.
  bar->SetSizeDelta({-2.f * kEdgeMargin, kProgressHeight});
  bar->SetAnchoredPosition({0.f, kEdgeMargin});
  Fill(*bar->gameObject(), engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.2f});
  RectTransform* fill = Stretch("Fill", *bar->transform());
  // Starts with no width; Refresh moves the right anchor to the played share, which fits any
  // screen width without measuring the bar.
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

  // A light rim marks the button as focused: Enter or the gamepad's A presses it.
  RectTransform* rim = Rect("CloseFocus", *safe->transform(), {1.f, 1.f},
                            {-kEdgeMargin + kFocusRim, -kEdgeMargin + kFocusRim},
                            kCloseButtonSize + glm::vec2(2.f * kFocusRim));
  // The rim is 188 by 84 units around a button of 180 by 76 and is shifted 4 units outwards, so 4
  // units show on each side. Adding the same 4 to the corner radius keeps the curves parallel.
  Fill(*rim->gameObject(), engine::SpriteShape::RoundedRect, {1.f, 1.f, 1.f, 0.85f})
      ->cornerRadius = 16.f + kFocusRim;
  RectTransform* close = Rect("Close", *safe->transform(), {1.f, 1.f},
                              {-kEdgeMargin, -kEdgeMargin}, kCloseButtonSize);
  engine::Image* closeFace = Fill(*close->gameObject(), engine::SpriteShape::RoundedRect,
                                  {0.13f, 0.13f, 0.15f, 1.f}, true);
  closeFace->cornerRadius = 16.f;
  Label("Text", *close->transform(), "关闭", 38.f, {0.5f, 0.5f}, {0.f, 0.f}, kCloseButtonSize);
  auto* button = close->gameObject()->AddComponent<engine::Button>();
  // The listener holds the feed weakly, so a click after the service has gone does nothing.
  button->onClick.AddListener([feed = m_Feed] {
    if (std::shared_ptr<LocalAdvertFeed> live = feed.lock()) live->CloseAdvert();
  });

  // The right edge lies 252 units in from the safe area's (40 + 180 + 32), which leaves a gap of
  // 32 beside the close button.
  RectTransform* countdown = Rect("Countdown", *safe->transform(), {1.f, 1.f},
                                  {-kEdgeMargin - kCloseButtonSize.x - 32.f, -kEdgeMargin},
                                  {kCountdownWidth, kCloseButtonSize.y});
  engine::Image* countdownFace =
      Fill(*countdown->gameObject(), engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f});
  countdownFace->cornerRadius = 16.f;
  m_Countdown = engine::Handle<engine::Text>::From(Label(
      "Text", *countdown->transform(), "", 36.f, {0.5f, 0.5f}, {0.f, 0.f},
      {kCountdownWidth, kCloseButtonSize.y}));

  // Only the panel is hidden. The root stays active so that Update keeps running and can notice
  // the next advert.
  panel->gameObject()->SetActive(false);
}

void LocalAdvertScreen::Update() {
  std::shared_ptr<LocalAdvertFeed> feed = m_Feed.lock();
  if (feed == nullptr) {
    GameObject::Destroy(gameObject());
    return;
  }
  // Advancing comes before the snapshot, so this frame already draws the time just added.
  feed->Advance(engine::Time::unscaledDeltaTime());
  LocalAdvertPlayback playback = feed->CurrentPlayback();
  // The close button is the advert's only control, so it holds the keyboard and gamepad focus.
  if (playback.showing && CloseAsked()) {
    feed->CloseAdvert();
    // The earlier snapshot predates the close; drawing it would keep the advert up and the buttons
    // held for another frame.
    playback = feed->CurrentPlayback();
  }
  Refresh(playback);
}

void LocalAdvertScreen::OnDestroy() {
  // The window may go while an advert is showing; without this release the game's other readers
  // would stay cut off from the keys and gamepad.
  HoldButtons(false);
  engine::Engine* engine = engine::Engine::Current();
  if (engine != nullptr && m_DeliveryHook.has_value()) engine->RemovePhaseHook(*m_DeliveryHook);
  m_DeliveryHook.reset();
}

void LocalAdvertScreen::HoldButtons(bool hold) {
  // Refresh calls this every frame, so acting only on a change pairs each hold with one release.
  // Without an input system the flag keeps its value and a later call tries again.
  if (hold == m_HoldsButtons) return;
  engine::InputSystem* input = engine::InputSystem::Current();
  if (input == nullptr) return;
  // Otherwise Escape or B closing the advert would also back out of the screen beneath.
  hold ? input->HoldButtons() : input->ReleaseButtons();
  m_HoldsButtons = hold;
}

void LocalAdvertScreen::Refresh(const LocalAdvertPlayback& playback) {
  GameObject* panel = m_Panel.Get();
  if (panel == nullptr) return;
  if (panel->activeSelf() != playback.showing) {
    // The close button needs pointer dispatch even where no scene brought it.
    if (playback.showing && engine::EventSystem::current() == nullptr) {
      gameObject()->AddComponent<engine::EventSystem>();
    }
    panel->SetActive(playback.showing);
  }
  HoldButtons(playback.showing);
  if (!playback.showing) {
    // No real countdown is -1, so the next advert writes its text even if it starts on the second
    // the last one ended on.
    m_ShownSeconds = -1;
    return;
  }
  const double left = std::max(0.0, playback.videoSeconds - playback.elapsedSeconds);
  // Rounded up and kept at 1 or more until the feed reports the advert watched: 2.3 s left shows
  // 3, and 0 s left but not yet watched still shows 1. Zero therefore stands for the reward text
  // alone.
  const int seconds = playback.watched ? 0 : std::max(1, static_cast<int>(std::ceil(left)));
  if (seconds != m_ShownSeconds) {
    m_ShownSeconds = seconds;
    if (engine::Text* text = m_Countdown.Get()) {
      text->SetText(playback.watched ? std::string("奖励已获得") : CountdownText(seconds));
    }
  }
  // 6 s of a 15 s video gives 0.4. Running over is capped at 1, and a video without length counts
  // as played, which avoids dividing by zero.
  const double share =
      playback.videoSeconds > 0.0 ? std::min(1.0, playback.elapsedSeconds / playback.videoSeconds)
                                  : 1.0;
  if (RectTransform* fill = m_ProgressFill.Get()) {
    fill->SetAnchorMax({static_cast<float>(share), 1.f});
  }
  const double t = engine::Time::unscaledTimeAsDouble();
  for (std::size_t i = 0; i < kLights.size(); ++i) {
    RectTransform* light = m_Lights[i].Get();
    if (light == nullptr) continue;
    // Anchored by fractions of the picture, so the drift fills any screen shape.
    const Light& path = kLights[i];
    // The light's centre stays between 0.1 and 0.9 of the picture's width and between 0.15 and
    // 0.85 of its height.
    const glm::vec2 at{0.5f + 0.4f * static_cast<float>(std::sin(t * path.speedX + path.phase)),
                       0.5f + 0.35f * static_cast<float>(std::cos(t * path.speedY + path.phase))};
    light->SetAnchors(at, at);
  }
}

}  // namespace game
