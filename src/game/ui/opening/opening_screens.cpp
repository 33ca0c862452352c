/*
 * Builds the opening's two object trees in code and registers them as prefabs. Register binds each
 * prefab name to a builder that reads its JSON parameters; BuildVideo makes the video screen, and
 * BuildLoadCanvas makes the loading screen with the title screen inside it. Each builder creates
 * the visible objects first and then stores handles to them in the controlling component. The
 * order matters: a component's handles must be set before the callback that first uses them, which
 * is Start for the video and the title but Awake for the loading screen.
 */
#include "game/ui/opening/opening_screens.h"

#include <string>
#include <utility>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/platform/video_player.h"
#include "engine/platform/video_view.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/opening/load_canvas.h"
#include "game/ui/opening/open_credit_panel.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;

constexpr glm::vec4 kBackdrop{0.027f, 0.035f, 0.043f, 1.f};  // the video's own background
constexpr glm::vec4 kTitleBackground{0.055f, 0.075f, 0.086f, 1.f};
constexpr glm::vec4 kTitleHorizon{0.086f, 0.125f, 0.102f, 1.f};
// The alpha equals OpenCreditPanel::kGlowDim, so the glow already stands at its resting strength
// before the first show.
constexpr glm::vec4 kGlowColour{0.247f, 0.831f, 0.416f, 0.1f};  // flare green
constexpr glm::vec4 kPulseColour{0.2f, 1.f, 0.867f, 0.35f};
constexpr glm::vec4 kLoginColour{0.16f, 0.36f, 0.32f, 1.f};
constexpr glm::vec2 kSkipSize{220.f, 90.f};
constexpr glm::vec2 kPromptSize{640.f, 110.f};
constexpr glm::vec2 kLoginSize{360.f, 110.f};
constexpr float kTitleSize = 180.f;
constexpr float kPromptTextSize = 48.f;
constexpr float kLoadTextSize = 44.f;

void SetUpCanvas(GameObject& root, int sortingOrder) {
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  // An event system is added only when there is no current one, so the two screens can share it
  // whichever is built first.
  if (engine::EventSystem::current() == nullptr) root.AddComponent<engine::EventSystem>();
}

// Sets both input flags together. Most groups here start transparent and without input, and their
// controllers open them later.
engine::CanvasGroup* AddGroup(GameObject& object, float alpha, bool catchesInput) {
  auto* group = object.AddComponent<engine::CanvasGroup>();
  group->alpha = alpha;
  group->blocksRaycasts = catchesInput;
  group->interactable = catchesInput;
  return group;
}

// Fills the title background and stores in the panel the handles its timelines animate. The shapes
// pass false as their last argument, unlike the background, which is the tap area.
void BuildTitleArt(Transform& background, OpenCreditPanel& panel) {
  // The strip is 1920 * 3 = 5760 units wide, so it still spans the screen when the canvas is much
  // wider than 1920.
  engine::RectTransform* horizon =
      MenuRect("Horizon", background, {0.5f, 0.f}, {0.f, 200.f}, {1920.f * 3.f, 400.f});
  MenuShape(*horizon->gameObject(), engine::SpriteShape::Rect, kTitleHorizon, false);
  engine::RectTransform* glow =
      MenuRect("Glow", background, glm::vec2(0.5f), {0.f, 160.f}, glm::vec2(720.f));
  engine::Image* glowImage =
      MenuShape(*glow->gameObject(), engine::SpriteShape::Circle, kGlowColour, false);
  panel.glowImg = Handle<engine::Image>::From(glowImage);
  MenuText("Title", background, "EXFIL", kTitleSize, glm::vec2(0.5f), {0.f, 160.f},
           {1400.f, 240.f});

  engine::RectTransform* prompt =
      MenuRect("EnterPrompt", background, glm::vec2(0.5f), {0.f, -300.f}, kPromptSize);
  // The prompt starts at alpha 0 and is faded in by the panel's Show. It takes no input itself,
  // since a tap anywhere on the background counts.
  panel.btnCanG = Handle<engine::CanvasGroup>::From(AddGroup(*prompt->gameObject(), 0.f, false));
  // Behind the prompt's text: the pulse that answers the tap.
  engine::RectTransform* pulse =
      MenuRect("EnterPulse", *prompt->transform(), glm::vec2(0.5f), {0.f, 0.f}, kPromptSize);
  MenuShape(*pulse->gameObject(), engine::SpriteShape::RoundedRect, kPulseColour, false);
  panel.fakeBtnRect = Handle<engine::RectTransform>::From(pulse);
  // The pulse has its own group so that it can fade in 0.3 s while the prompt around it stays
  // until 0.5 s.
  panel.fakeBtnCanG = Handle<engine::CanvasGroup>::From(AddGroup(*pulse->gameObject(), 0.f, false));
  MenuText("Label", *prompt->transform(), "点击屏幕开始游戏", kPromptTextSize, glm::vec2(0.5f),
           {0.f, 0.f}, kPromptSize);
}

OpenCreditPanel* BuildTitleScreen(Transform& parent) {
  engine::RectTransform* rect = MenuStretch("OpenCreditPanel", parent);
  GameObject* object = rect->gameObject();
  // The component is added before its handles exist. Its Awake only subscribes to messages; the
  // handles are first needed by Start and Show.
  auto* panel = object->AddComponent<OpenCreditPanel>();

  engine::RectTransform* background = MenuStretch("Background", *object->transform());
  // The whole screen is the tap area; the tap bubbles up to the panel.
  MenuShape(*background->gameObject(), engine::SpriteShape::Rect, kTitleBackground, true);
  // Starts without input, so taps do nothing until the panel's intro has finished and turns
  // blocksRaycasts on.
  panel->bgCanG =
      Handle<engine::CanvasGroup>::From(AddGroup(*background->gameObject(), 0.f, false));
  BuildTitleArt(*background->transform(), *panel);

  // Beside the background, not under it: it takes taps while the screen does not yet.
  engine::Button* login = MenuButton("LoginButton", *object->transform(), "登录", glm::vec2(0.5f),
                                     {0.f, -120.f}, kLoginSize, kLoginColour);
  // With a group of its own the button can be shown, hidden and made pressable separately from the
  // background.
  panel->platformLoginBtn =
      Handle<engine::CanvasGroup>::From(AddGroup(*login->gameObject(), 0.f, false));
  // The listener resolves a handle at the time of the press, so a button that outlives the panel
  // does nothing.
  const auto target = Handle<OpenCreditPanel>::From(panel);
  login->onClick.AddListener([target] {
    if (OpenCreditPanel* p = target.Get()) p->OnLoginBtnPressed();
  });
  return panel;
}

}  // namespace

OpenCreditVideoPlayer* OpeningScreens::BuildVideo(GameObject& root, std::string_view videoAssetRef,
                                                  OpenCreditVideoPlayer::VideoLoader loadVideo) {
  SetUpCanvas(root, kVideoSortingOrder);
  auto* player = root.AddComponent<engine::VideoPlayer>();
  // This child, not `root`, is what the controller switches on and off. The controller sits on
  // `root` and stays active, so hiding the picture does not disable it.
  engine::RectTransform* screenRoot = MenuStretch("VideoRoot", *root.transform());
  // Catches the taps on the video; they bubble up to the opening's player.
  MenuShape(*screenRoot->gameObject(), engine::SpriteShape::Rect, kBackdrop, true);
  engine::RectTransform* screen = MenuStretch("VideoScreen", *screenRoot->transform());
  auto* view = screen->gameObject()->AddComponent<engine::VideoView>();
  // The offset from the upper right corner is a 40 unit margin plus half the button's size: -40 -
  // 110 = -150 across and -40 - 45 = -85 down.
  engine::Button* skip =
      MenuButton("SkipButton", *screenRoot->transform(), "跳过", {1.f, 1.f},
                 {-40.f - kSkipSize.x * 0.5f, -40.f - kSkipSize.y * 0.5f}, kSkipSize);
  // The button is laid out at once but stays transparent and without input until a tap or key
  // press makes the controller show it.
  engine::CanvasGroup* skipGroup = AddGroup(*skip->gameObject(), 0.f, false);

  auto* video = root.AddComponent<OpenCreditVideoPlayer>();
  // These fields are set after AddComponent, which works because the controller first reads them
  // in Start. That Start plays the video, so all of them, loadVideo included, must be in place by
  // then.
  video->videoAssetRef = std::string(videoAssetRef);
  video->videoPlayer = Handle<engine::VideoPlayer>::From(player);
  video->videoImg = Handle<engine::VideoView>::From(view);
  video->root = Handle<GameObject>::From(screenRoot->gameObject());
  video->skipCanG = Handle<engine::CanvasGroup>::From(skipGroup);
  video->loadVideo = std::move(loadVideo);
  const auto target = Handle<OpenCreditVideoPlayer>::From(video);
  skip->onClick.AddListener([target] {
    if (OpenCreditVideoPlayer* v = target.Get()) v->OnSkipBtnDown();
  });
  return video;
}

// Builds the loading screen, with the title as a child of its root, so fading or deactivating that
// root takes the title along.
bool OpeningScreens::BuildLoadCanvas(GameObject& root, float yAxisAnimOffset) {
  SetUpCanvas(root, kLoadSortingOrder);
  engine::RectTransform* screenRoot = MenuStretch("LoadRoot", *root.transform());
  // The loading screen covers and holds the screen until it has faded away.
  MenuShape(*screenRoot->gameObject(), engine::SpriteShape::Rect, kBackdrop, true);
  // Opaque and blocking from the beginning, so the screen covers what lies behind it before any
  // load message arrives.
  engine::CanvasGroup* whole = AddGroup(*screenRoot->gameObject(), 1.f, true);
  OpenCreditPanel* panel = BuildTitleScreen(*screenRoot->transform());

  // This position becomes the rest of the content's slides. The 320 across is half the width of
  // 560 plus a 40 unit margin.
  engine::RectTransform* content = MenuRect("LoadContent", *screenRoot->transform(), {1.f, 0.f},
                                            {-320.f, 110.f}, {560.f, 100.f});
  // The content stays transparent until a load starts; LoadCanvas fades it in then.
  engine::CanvasGroup* contentGroup = AddGroup(*content->gameObject(), 0.f, true);
  engine::Text* text =
      MenuText("LoadText", *content->transform(), "", kLoadTextSize, glm::vec2(0.5f), {0.f, 10.f},
               {560.f, 70.f}, engine::TextAlignment::MiddleRight);
  engine::RectTransform* rule =
      MenuRect("Rule", *content->transform(), {1.f, 0.f}, {-140.f, 8.f}, {280.f, 6.f});
  MenuShape(*rule->gameObject(), engine::SpriteShape::Rect, kMenuAccent, false);

  // Before the canvas wakes: it keeps the content's place as the slides' rest.
  const bool wasActive = root.activeSelf();
  // On an active object AddComponent could run Awake at once, when contentRectT is still unset,
  // and the slides would then rest at {0, 0} instead of {-320, 110}.
  root.SetActive(false);
  auto* canvas = root.AddComponent<LoadCanvas>();
  canvas->root = Handle<GameObject>::From(screenRoot->gameObject());
  canvas->loadContentCanG = Handle<engine::CanvasGroup>::From(contentGroup);
  canvas->sumCanG = Handle<engine::CanvasGroup>::From(whole);
  canvas->contentRectT = Handle<engine::RectTransform>::From(content);
  canvas->loadText = Handle<engine::Text>::From(text);
  canvas->yAxisAnimOffset = yAxisAnimOffset;
  canvas->openCreditPanel = Handle<OpenCreditPanel>::From(panel);
  // Puts back the state the caller had. A root that was active wakes the canvas here, with its
  // handles now bound; one that was inactive stays so.
  root.SetActive(wasActive);
  return true;
}

void OpeningScreens::Register(engine::PrefabRegistry& prefabs,
                              OpenCreditVideoPlayer::VideoLoader loadVideo) {
  // The lambda keeps its own copy of the loader and hands a further copy to each build, so the
  // prefab can be built more than once.
  prefabs.Register(std::string(kVideoPrefab),
                   [loadVideo](GameObject& root, const engine::JsonValue& params) {
                     params.WarnUnknownKeys({"videoAsset"});
                     const std::string asset = params.RequireString("videoAsset", "");
                     return BuildVideo(root, asset, loadVideo) != nullptr;
                   });
  prefabs.Register(std::string(kLoadCanvasPrefab),
                   [](GameObject& root, const engine::JsonValue& params) {
                     params.WarnUnknownKeys({"yAxisAnimOffset"});
                     // The offset is held to 0 to 540 interface units; at 0 the content fades
                     // without sliding.
                     const float offset = params.GetFloat("yAxisAnimOffset", kDefaultSlideOffset,
                                                          engine::JsonRange::Between(0.0, 540.0));
                     return BuildLoadCanvas(root, offset);
                   });
}

}  // namespace game
