/*
 * Builds the daily reward's two widget trees in code: the button on the map page and the panel
 * over the canvas. Each tree is assembled under an inactive holder, its component is given handles
 * to the parts, and only then is the holder activated. The two do not know each other; a press
 * reaches the panel through the hub event that DailyAdRewardBtn raises. The returned panel can
 * then be registered with the focus navigator.
 */
#include "game/ui/menu/daily_reward_widgets.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/daily_ad_reward_btn.h"
#include "game/ui/menu/game_event_panel.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;

constexpr glm::vec2 kButtonSize{300.f, 200.f};
constexpr float kButtonInset = 40.f;
constexpr float kNotifySide = 36.f;
constexpr glm::vec4 kNotifyColour{1.f, 0.345f, 0.345f, 1.f};  // #FF5858
constexpr glm::vec2 kPanelSize{1040.f, 580.f};
// How far above its resting place the panel starts before it drops in.
constexpr float kPanelAnimOffset = 80.f;  // interface units
constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kCloseColour{0.45f, 0.2f, 0.2f, 1.f};

engine::CanvasGroup* AddGroup(GameObject& object) {
  return object.AddComponent<engine::CanvasGroup>();
}

void BuildRewardButton(Transform& mapPage) {
  // Anchored to the middle of the left edge and placed by its centre: 40 + 300 / 2 puts it at x =
  // 190, which leaves 40 units free beside the button.
  engine::RectTransform* holder = MenuRect("DailyAdRewardBtn", mapPage, {0.f, 0.5f},
                                           {kButtonInset + kButtonSize.x * 0.5f, 0.f}, kButtonSize);
  engine::Button* button = MenuButton("RewardButton", *holder->transform(), "每日奖励",
                                      glm::vec2(0.5f), {0.f, 0.f}, kButtonSize);
  Transform* face = button->transform();
  // The label moves from the middle to 40 units above the bottom edge, which makes room for the
  // icon, centred 30 units above the button's middle.
  if (Transform* label = face->Find("Label")) {
    auto* rect = label->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rect->SetAnchoredPosition({0.f, 40.f});
  }
  engine::RectTransform* icon =
      MenuRect("Icon", *face, glm::vec2(0.5f), {0.f, 30.f}, glm::vec2(84.f));
  auto* iconImage = icon->gameObject()->AddComponent<engine::Image>();
  iconImage->SetSprite("0");
  // The icon lies over the button, so it must not take the taps meant for it.
  iconImage->raycastTarget = false;
  // The centre sits 36 units in from the top right corner on both axes. With a side of 36 that
  // leaves a gap of 18 units to each edge.
  engine::RectTransform* notify = MenuRect("NotifyIcon", *face, {1.f, 1.f},
                                           {-kNotifySide, -kNotifySide}, glm::vec2(kNotifySide));
  engine::Image* notifyImage =
      MenuShape(*notify->gameObject(), engine::SpriteShape::Circle, kNotifyColour, false);

  // Woken once its parts are set: it hides the button it was given. The component stays on the
  // holder; the button below it is what shows and hides.
  holder->gameObject()->SetActive(false);
  auto* reward = holder->gameObject()->AddComponent<DailyAdRewardBtn>();
  reward->btnRoot = Handle<GameObject>::From(button->gameObject());
  reward->canG = Handle<engine::CanvasGroup>::From(AddGroup(*button->gameObject()));
  reward->notifyIconRectT = Handle<engine::RectTransform>::From(notify);
  reward->notifyImg = Handle<engine::Image>::From(notifyImage);
  holder->gameObject()->SetActive(true);
  // The listener holds a handle rather than the raw pointer, so a press after the component is
  // gone does nothing.
  const auto target = Handle<DailyAdRewardBtn>::From(reward);
  button->onClick.AddListener([target] {
    if (DailyAdRewardBtn* b = target.Get()) b->OnRewardBtnPressed();
  });
}

// The holder carries the GameEventPanel and stays active, while SumRoot below it holds all that is
// visible and is what opening and closing switch.
GameEventPanel* BuildRewardPanel(Transform& canvas) {
  engine::RectTransform* holder = MenuStretch("GameEventPanel", canvas);
  engine::RectTransform* root = MenuStretch("SumRoot", *holder->transform());
  engine::RectTransform* dim = MenuStretch("Background", *root->transform());
  // The dim layer blocks every tap around the panel while it shows.
  MenuShape(*dim->gameObject(), engine::SpriteShape::Rect, kDim, true);
  // The dim layer and the panel are siblings with a group each, so the panel can fade and move on
  // its own while the background follows its own timing.
  engine::CanvasGroup* bg = AddGroup(*dim->gameObject());
  engine::RectTransform* panelRect =
      MenuRect("DailyRewardPanel", *root->transform(), glm::vec2(0.5f), {0.f, 0.f}, kPanelSize);
  MenuShape(*panelRect->gameObject(), engine::SpriteShape::RoundedRect, {0.1f, 0.11f, 0.13f, 1.f},
            true);
  engine::CanvasGroup* panelGroup = AddGroup(*panelRect->gameObject());
  Transform& panel = *panelRect->transform();
  MenuText("Title", panel, "每日奖励", 52.f, {0.5f, 1.f}, {0.f, -80.f}, {kPanelSize.x - 80.f, 80.f},
           engine::TextAlignment::MiddleCenter, kMenuAccent);
  engine::Text* body = MenuText("Description", panel, "观看一段广告，即可领取2000硬币和2个复活点数",
                                40.f, glm::vec2(0.5f), {0.f, 30.f}, {kPanelSize.x - 120.f, 160.f});
  body->SetWrap(true);
  // The two buttons are 340 wide and centred 210 to either side, so they span -380 to -40 and 40
  // to 380, with 80 units between them.
  engine::Button* confirm =
      MenuButton("WatchAdButton", panel, "观看广告", {0.5f, 0.f}, {-210.f, 100.f}, {340.f, 110.f});
  engine::Button* close = MenuButton("CloseButton", panel, "关闭", {0.5f, 0.f}, {210.f, 100.f},
                                     {340.f, 110.f}, kCloseColour);

  // GameEventPanel::Awake hides sumRoot and clears the dim layer through these handles. Were the
  // holder active when the component is added, Awake could run with the handles still empty and
  // leave the panel showing.
  holder->gameObject()->SetActive(false);
  auto* view = holder->gameObject()->AddComponent<GameEventPanel>();
  view->sumRoot = Handle<GameObject>::From(root->gameObject());
  view->dailyRewardPanelCanG = Handle<engine::CanvasGroup>::From(panelGroup);
  view->dailyRewardPanelRectT = Handle<engine::RectTransform>::From(panelRect);
  view->bgCanG = Handle<engine::CanvasGroup>::From(bg);
  view->animOffset = kPanelAnimOffset;
  holder->gameObject()->SetActive(true);
  const auto target = Handle<GameEventPanel>::From(view);
  confirm->onClick.AddListener([target] {
    if (GameEventPanel* p = target.Get()) p->OnAdRewardConfirmBtnPressed();
  });
  close->onClick.AddListener([target] {
    if (GameEventPanel* p = target.Get()) p->OnAdRewardCloseBtnPressed();
  });
  return view;
}

}  // namespace

GameEventPanel* BuildDailyReward(Transform& mapPage, Transform& canvas) {
  BuildRewardButton(mapPage);
  return BuildRewardPanel(canvas);
}

// Registers SumRoot, the object whose active state follows the panel, and closes through the same
// handler as the close button. That handler ignores calls while the panel is not open, so a
// repeated key press is harmless.
void AddDailyRewardDialog(MenuFocusNavigator& navigator, GameEventPanel& panel) {
  const auto target = Handle<GameEventPanel>::From(&panel);
  navigator.AddDialog(panel.sumRoot.Get(), [target] {
    if (GameEventPanel* p = target.Get()) p->OnAdRewardCloseBtnPressed();
  });
}

}  // namespace game
