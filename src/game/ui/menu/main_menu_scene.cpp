/*
 * Builds the main menu in code: a canvas with its pages, top bar, pop-ups and dialogs, a second
 * canvas for short messages, and the prefab registrations for the menu canvas and its cells. The
 * registered callback reads the scene's settings, picks the first tab and calls BuildMenuCanvas,
 * which runs the helpers from back to front, since later siblings draw over earlier ones. The
 * helpers create the objects and give the components handles to the parts they drive; from then on
 * behaviour runs through those components and the menu's message hub.
 */
#include "game/ui/menu/main_menu_scene.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/assets/prefab_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/layout/touch_layout_editor.h"
#include "game/ui/menu/count_panel_main_menu.h"
#include "game/ui/menu/daily_reward_widgets.h"
#include "game/ui/menu/game_event_panel.h"
#include "game/ui/menu/global_message_canvas_main_menu.h"
#include "game/ui/menu/gun_show_case_main_menu.h"
#include "game/ui/menu/gun_smith_page_builder.h"
#include "game/ui/menu/gun_smith_tab_content_main_menu.h"
#include "game/ui/menu/info_block_layer_main_menu.h"
#include "game/ui/menu/item_grid_main_menu.h"
#include "game/ui/menu/map_select_tab_main_menu.h"
#include "game/ui/menu/menu_background_main_menu.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/op_confirm_panel_mainmenu.h"
#include "game/ui/menu/safe_area_adapter.h"
#include "game/ui/menu/setting_pages.h"
#include "game/ui/menu/setting_panel.h"
#include "game/ui/menu/storage_page_builder.h"
#include "game/ui/menu/store_item_grid_main_menu.h"
#include "game/ui/menu/tab_button_main_menu.h"
#include "game/ui/menu/tab_content_main_menu.h"
#include "game/ui/menu/tab_hub_main_menu.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;
using Align = engine::TextAlignment;

constexpr float kTopBarHeight = 150.f;  // interface units
constexpr glm::vec2 kReferenceSize{1920.f, 1080.f};
constexpr float kOverscan = 3.f;  // backdrops span this many reference screens
constexpr glm::vec2 kTabSize{190.f, 130.f};
constexpr float kTabGap = 12.f;
constexpr float kTabIconSide = 64.f;
constexpr float kTabLabelSize = 34.f;
constexpr glm::vec2 kCounterSize{230.f, 80.f};
constexpr float kCounterIconSide = 56.f;
constexpr float kCounterTextSize = 40.f;
constexpr float kCounterChangeSize = 32.f;
constexpr float kCounterAnimOffset = 40.f;
constexpr float kMessageAnimOffset = 40.f;
constexpr float kHeaderSize = 44.f;
constexpr float kSettingRowHeight = 110.f;
constexpr glm::vec2 kDialogSize{980.f, 520.f};
constexpr glm::vec4 kBackgroundTop{0.10f, 0.13f, 0.16f, 1.f};
constexpr glm::vec4 kBackgroundBand{0.14f, 0.18f, 0.21f, 1.f};
constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kFocusColour{0.2f, 1.f, 0.867f, 0.28f};
constexpr glm::vec4 kCancelColour{0.45f, 0.2f, 0.2f, 1.f};

// One row serves two uses: BuildTabButtons makes a button from it, and Register compares `key`
// with the scene's first-tab setting. `name` names the button's object, while `label` is the text
// the player reads.
struct TabLabel {
  ContentTabE tab;
  const char* key;  // the page's name in the menu scene's data
  const char* name;
  const char* label;
  const char* icon;
};
// The order here is the order of the buttons from left to right. The warning in Register spells
// out the four keys, so a changed key has to be changed there as well.
constexpr std::array<TabLabel, 4> kTabs{{
    {ContentTabE::Map, "Map", "Tab_Map", "地图", "Icon_Map"},
    {ContentTabE::ItemStorage, "ItemStorage", "Tab_ItemStorage", "仓库", "Icon_ItemStorage"},
    {ContentTabE::GunSmith, "GunSmith", "Tab_GunSmith", "武器库", "Icon_GunSmith"},
    {ContentTabE::Setting, "Setting", "Tab_Setting", "设置", "Icon_Setting"},
}};

GameObject* BuildBackground(Transform& canvas) {
  engine::RectTransform* rect = MenuStretch("MenuBackGround", canvas);
  GameObject* root = rect->gameObject();
  MenuShape(*root, engine::SpriteShape::Rect, kBackgroundTop, false);
  // A lighter band low on the screen reads as a horizon behind the pages.
  engine::RectTransform* band =
      MenuRect("Horizon", *root->transform(), {0.5f, 0.f}, {0.f, 260.f}, {1920.f * 2.f, 360.f});
  MenuShape(*band->gameObject(), engine::SpriteShape::Rect, kBackgroundBand, false);
  auto* group = root->AddComponent<engine::CanvasGroup>();
  // The background fills the canvas, so it is kept out of raycasts as a group, whatever its shapes
  // ask for.
  group->blocksRaycasts = false;
  auto* background = root->AddComponent<MenuBackGround_MainMenu>();
  background->canG = Handle<engine::CanvasGroup>::From(group);
  return root;
}

void BuildTabButtons(Transform& bar) {
  // `x` is a button's centre measured from the bar's left edge. It starts at 40 + 95 = 135 and
  // grows by 190 + 12 = 202, giving 135, 337, 539 and 741, so the row ends at 836.
  float x = 40.f + kTabSize.x * 0.5f;
  for (const TabLabel& entry : kTabs) {
    engine::RectTransform* rect = MenuRect(entry.name, bar, {0.f, 0.5f}, {x, 0.f}, kTabSize);
    GameObject* object = rect->gameObject();
    // This shape is the tab's touch area; the icon and underline are kept out of raycasts so that
    // they do not take its taps.
    MenuShape(*object, engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.25f}, true);
    engine::RectTransform* icon =
        MenuRect("Icon", *object->transform(), {0.5f, 0.5f}, {0.f, 20.f}, glm::vec2(kTabIconSide));
    auto* iconImage = icon->gameObject()->AddComponent<engine::Image>();
    iconImage->SetSprite(entry.icon);
    iconImage->raycastTarget = false;
    engine::Text* label =
        MenuText("Label", *object->transform(), entry.label, kTabLabelSize, {0.5f, 0.f},
                 {0.f, 26.f}, {kTabSize.x, 40.f}, Align::MiddleCenter, kMenuMuted);
    engine::RectTransform* underline = MenuRect("Underline", *object->transform(), {0.5f, 0.f},
                                                {0.f, 3.f}, {kTabSize.x - 30.f, 6.f});
    // Starts with zero alpha, so no tab looks chosen until the tab component, which receives this
    // image as `anim`, changes it.
    engine::Image* mark = MenuShape(*underline->gameObject(), engine::SpriteShape::Rect,
                                    {kMenuAccent.x, kMenuAccent.y, kMenuAccent.z, 0.f}, false);
    auto* tab = object->AddComponent<TabButton_MainMenu>();
    tab->tabTextList.push_back(Handle<engine::Text>::From(label));
    tab->iconList.push_back(Handle<engine::Image>::From(iconImage));
    tab->anim = Handle<engine::Image>::From(mark);
    tab->tabTextContent = entry.label;
    tab->iconSprite = entry.icon;
    tab->representContentTab = entry.tab;
    x += kTabSize.x + kTabGap;
  }
}

// The counters differ just in their component, so `Panel` must offer countText, opCountText,
// opRectT and animOffset. `x` is the centre measured from the bar's right edge and is therefore
// negative for a counter inside the bar.
template <class Panel>
void BuildCounter(const char* name, Transform& bar, float x, const char* sprite) {
  engine::RectTransform* rect = MenuRect(name, bar, {1.f, 0.5f}, {x, 0.f}, kCounterSize);
  GameObject* object = rect->gameObject();
  MenuShape(*object, engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.35f}, false);
  engine::RectTransform* icon =
      MenuRect("Icon", *object->transform(), {0.f, 0.5f}, {20.f + kCounterIconSide * 0.5f, 0.f},
               glm::vec2(kCounterIconSide));
  auto* iconImage = icon->gameObject()->AddComponent<engine::Image>();
  iconImage->SetSprite(sprite);
  iconImage->raycastTarget = false;
  // The icon spans 20 to 76 from the left edge. The text is centred at 176 and 160 wide, so it
  // begins at 96, 20 units after the icon.
  engine::Text* count =
      MenuText("Count", *object->transform(), "0", kCounterTextSize, {0.f, 0.5f},
               {kCounterIconSide + 40.f + 80.f, 0.f}, {160.f, kCounterSize.y}, Align::MiddleLeft);
  // Below the counter, so the rising change stays clear of the top edge.
  engine::Text* change =
      MenuText("Change", *object->transform(), "", kCounterChangeSize, {0.5f, 0.f}, {30.f, -30.f},
               {200.f, 44.f}, Align::MiddleCenter, kMenuAccent);
  auto* panel = object->AddComponent<Panel>();
  panel->countText = Handle<engine::Text>::From(count);
  panel->opCountText = Handle<engine::Text>::From(change);
  // The panel gets the rect of the change text and not of the counter, so moving it leaves the
  // count in place.
  panel->opRectT = Handle<engine::RectTransform>::From(change->rectTransform());
  panel->animOffset = kCounterAnimOffset;
}

void BuildTopBar(Transform& canvas) {
  engine::RectTransform* bar = MenuRect("TopBar", canvas, {0.5f, 1.f}, {0.f, -kTopBarHeight * 0.5f},
                                        {1920.f * 2.f, kTopBarHeight});
  // Stretch across, whatever the screen's width.
  bar->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  // With the anchors at both sides, a width delta of 0 means exactly the parent's width; this
  // replaces the fixed width given at creation.
  bar->SetSizeDelta({0.f, kTopBarHeight});
  // The bar's colour runs on past the screen's sides and top on screens wider or taller
  // than 16:9.
  const float backdropHeight = kTopBarHeight + kReferenceSize.y;
  // The backdrop is 150 + 1080 = 1230 high and raised by 540, which puts its bottom edge at 540 -
  // 615 = -75, level with the bar's own, and lets all the extra height run upward. It is made
  // before the tabs and counters so that they draw over it.
  engine::RectTransform* backdrop = MenuRect("Backdrop", *bar->transform(), glm::vec2(0.5f),
                                             {0.f, (backdropHeight - kTopBarHeight) * 0.5f},
                                             {kReferenceSize.x * kOverscan, backdropHeight});
  MenuShape(*backdrop->gameObject(), engine::SpriteShape::Rect, kMenuPanel, false);
  BuildTabButtons(*bar->transform());
  // Placed from the right edge: the revive counter is centred at -155 and covers -270 to -40, the
  // coin counter at -405 and covers -520 to -290. That leaves 20 units between them.
  BuildCounter<CoinPanel_MainMenu>("CoinPanel", *bar->transform(),
                                   -40.f - kCounterSize.x * 1.5f - 20.f, "0");
  BuildCounter<ReviveCreditPanel>("ReviveCreditPanel", *bar->transform(),
                                  -40.f - kCounterSize.x * 0.5f, "1");
}

// A page's frame: the slide and fade move `page`, `content` holds what it shows.
struct Page {
  // Plain pointers for use while the page is being built; references that last longer are stored
  // as handles.
  TabContent_MainMenu* view;
  Transform* content;
};

// The view is given the outer object's rect and canvas group, and the inner object as its content
// root. Switching the content off therefore leaves the component and the parts it animates in
// place.
Page BuildPage(const char* name, Transform& pages, ContentTabE tab) {
  engine::RectTransform* rect = MenuStretch(name, pages);
  GameObject* object = rect->gameObject();
  auto* group = object->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* content = MenuStretch("Content", *object->transform());
  // Below the top bar.
  content->SetSizeDelta({0.f, -kTopBarHeight});
  // The smaller height takes 75 units off each end. Moving the content down by 75 brings the
  // bottom edge back and leaves the full 150 free at the top.
  content->SetAnchoredPosition({0.f, -kTopBarHeight * 0.5f});
  auto* view = object->AddComponent<TabContent_MainMenu>();
  view->contentRoot = Handle<GameObject>::From(content->gameObject());
  view->rectT = Handle<engine::RectTransform>::From(rect);
  view->canG = Handle<engine::CanvasGroup>::From(group);
  view->representTabE = tab;
  view->seqDuration = 0.5f;
  return {view, content->transform()};
}

// The map page's content, where the daily reward's button sits beside the maps.
Transform* BuildMapPage(Transform& pages) {
  const Page page = BuildPage("Page_Map", pages, ContentTabE::Map);
  auto* maps = page.content->gameObject()->AddComponent<MapSelectTab_MainMenu>();
  engine::Button* button = MenuButton("MapButton_0", *page.content, "废弃工厂", glm::vec2(0.5f),
                                      {0.f, 20.f}, {640.f, 380.f}, {0.16f, 0.2f, 0.23f, 1.f});
  Transform* face = button->transform();
  // The button's label is moved from its default place to the bottom edge, 60 units up, so the
  // icon can take the middle of the face. A button without a child of this name keeps its layout.
  if (Transform* label = face->Find("Label")) {
    auto* rect = label->gameObject()->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rect->SetAnchoredPosition({0.f, 60.f});
    rect->SetSizeDelta({600.f, 70.f});
    label->gameObject()->GetComponent<engine::Text>()->SetFontSize(48.f);
  }
  engine::RectTransform* icon =
      MenuRect("Icon", *face, {0.5f, 0.5f}, {0.f, 50.f}, glm::vec2(180.f));
  auto* iconImage = icon->gameObject()->AddComponent<engine::Image>();
  iconImage->SetSprite("Icon_Map");
  iconImage->raycastTarget = false;
  // The listener holds a handle and not the pointer, so a click after the component is gone does
  // nothing.
  const auto target = Handle<MapSelectTab_MainMenu>::From(maps);
  button->onClick.AddListener([target] {
    // The page has a single map button, and it asks for index 0.
    if (MapSelectTab_MainMenu* tab = target.Get()) tab->RequestLoadMap(0);
  });
  return page.content;
}

// A titled panel spanning `anchorMin`..`anchorMax` of its page, so the columns share any
// screen's width rather than run off a narrow one.
Transform* BuildHeaderPanel(Transform& parent, const char* name, const char* title,
                            glm::vec2 anchorMin, glm::vec2 anchorMax) {
  engine::RectTransform* rect = MenuStretch(name, parent);
  rect->SetAnchors(anchorMin, anchorMax);
  MenuShape(*rect->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, false);
  engine::Text* header = MenuText("Header", *rect->transform(), title, kHeaderSize, {0.5f, 1.f},
                                  {0.f, -45.f}, {0.f, 60.f});
  // The header runs the panel's width, inset from its edges.
  header->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  // With the anchors at both sides the width is the panel's width minus 40, which is 20 units in
  // from each edge. The zero width passed at creation is replaced here.
  header->rectTransform()->SetSizeDelta({-40.f, 60.f});
  return rect->transform();
}

void BuildStoragePage(Transform& pages, const StoragePageSettings& settings) {
  const Page page = BuildPage("Page_ItemStorage", pages, ContentTabE::ItemStorage);
  // The braces fill the fields by position, so the order must match the struct. The fractions
  // leave 2% gaps: columns at 0.02 to 0.29, 0.31 to 0.58 and 0.60 to 0.98, with the last one split
  // between 0.34 and 0.36. On a page 1920 wide the warehouse column is about 518 units.
  const StoragePageBuilder::Panels panels{
      BuildHeaderPanel(*page.content, "Warehouse", "仓库", {0.02f, 0.04f}, {0.29f, 0.96f}),
      BuildHeaderPanel(*page.content, "Backpack", "背包", {0.31f, 0.04f}, {0.58f, 0.96f}),
      BuildHeaderPanel(*page.content, "Store", "商店", {0.60f, 0.36f}, {0.98f, 0.96f}),
      BuildHeaderPanel(*page.content, "BackpackUpgrade", "背包升级", {0.60f, 0.04f},
                       {0.98f, 0.34f})};
  StoragePageBuilder::BuildPage(*page.view, panels, settings);
}

void BuildGunSmithPage(Transform& pages) {
  const Page page = BuildPage("Page_GunSmith", pages, ContentTabE::GunSmith);
  GunSmithTabContent_MainMenu* gunSmith = GunSmithPageBuilder::Build(*page.content);
  // View and content are linked in both directions: the page can reach what it shows, and the
  // content can reach the page it sits on.
  page.view->uiContent = Handle<BaseUIContent>::From(gunSmith);
  gunSmith->uiView = Handle<BaseUIView>::From(page.view);
}

// The touch layout editor over the menu. What the menu does with keys and what it draws rests
// meanwhile: its focus and page keys, so no key reaches it; its canvas and the showcase's studio,
// so the raid's still shows beneath the editor in the raid's own light.
void OpenTouchLayoutEditor(GameObject& menu) {
  GunShowCase_mainMenu* showcase = nullptr;
  // The showcase is looked up among the scene's root objects because it does not belong to the
  // menu's canvas. The first root carrying the component is taken and children are not searched.
  // With no scene or no such root, `showcase` stays null and the editor is opened without it.
  std::vector<GameObject*> roots;
  if (engine::Scene* scene = menu.scene()) scene->GetRootGameObjects(roots);
  for (GameObject* root : roots) {
    if (showcase == nullptr) showcase = root->GetComponent<GunShowCase_mainMenu>();
  }
  TouchLayoutEditor::Open({menu.GetComponent<MenuFocusNavigator>(),
                           menu.GetComponentInChildren<SettingPages>(true),
                           menu.GetComponent<engine::Canvas>(), showcase});
}

void BuildSettingPage(Transform& pages) {
  const Page page = BuildPage("Page_Setting", pages, ContentTabE::Setting);
  SettingPanel* settings = SettingPanel::Build(*page.content, kSettingRowHeight);
  page.view->uiContent = Handle<BaseUIContent>::From(settings);
  settings->uiView = Handle<BaseUIView>::From(page.view);
  // Only the menu opens the touch layout editor: a layout edited during a raid would not
  // reach that raid's controls, which are already built.
  if (SettingPages* view = settings->pageView.Get()) {
    engine::Button* edit =
        view->AddButtonRow(SettingPage::Other, "触屏布局", "LayoutEditorButton", "编辑");
    // The menu is found at click time by walking up from the button to its canvas, so the page
    // builder needs no reference to the menu root. If the button is gone or has no canvas above
    // it, the click does nothing.
    edit->onClick.AddListener([button = Handle<engine::Button>::From(edit)] {
      engine::Button* b = button.Get();
      engine::Canvas* menu = b != nullptr ? b->GetComponentInParent<engine::Canvas>() : nullptr;
      if (menu != nullptr) OpenTouchLayoutEditor(*menu->gameObject());
    });
  }
}

// Over the pages and under the dialogs: item pop-ups open above it.
void BuildInfoBlockLayer(Transform& canvas) {
  engine::RectTransform* rect = MenuStretch("InfoBlockLayer_MainMenu", canvas);
  // Fully transparent but still a raycast target, so the layer can catch taps meant for the pages
  // while it stays unseen.
  MenuShape(*rect->gameObject(), engine::SpriteShape::Rect, glm::vec4(0.f), true);
  auto* group = rect->gameObject()->AddComponent<engine::CanvasGroup>();
  auto* layer = rect->gameObject()->AddComponent<InfoBlockLayer_MainMenu>();
  layer->canG = Handle<engine::CanvasGroup>::From(group);
}

OpConfirmPanel_Mainmenu* BuildConfirmPanel(Transform& canvas) {
  engine::RectTransform* holder = MenuStretch("OpConfirmPanel_Mainmenu", canvas);
  // Two levels: the component sits on the holder and receives this inner object as `panelRoot`.
  // The dialog can then be switched off without disabling the component that has to open it again.
  engine::RectTransform* root = MenuStretch("PanelRoot", *holder->transform());
  // The dim layer catches every tap around the dialog, so nothing behind it reacts.
  MenuShape(*root->gameObject(), engine::SpriteShape::Rect, kDim, true);
  auto* group = root->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* dialog =
      MenuRect("Dialog", *root->transform(), glm::vec2(0.5f), {0.f, 0.f}, kDialogSize);
  // The dialog's own face takes raycasts too, so a tap between its buttons stops here.
  MenuShape(*dialog->gameObject(), engine::SpriteShape::RoundedRect, {0.1f, 0.11f, 0.13f, 1.f},
            true);
  engine::Text* title = MenuText("Title", *dialog->transform(), "", 48.f, {0.5f, 1.f}, {0.f, -70.f},
                                 {kDialogSize.x - 80.f, 70.f});
  engine::Text* description =
      MenuText("Description", *dialog->transform(), "", 38.f, glm::vec2(0.5f), {0.f, 30.f},
               {kDialogSize.x - 100.f, 160.f});
  description->SetWrap(true);
  // The buttons are centred at -200 and 200 and are 320 wide, which leaves 80 units between them
  // and keeps both inside the dialog's half width of 490.
  engine::Button* confirm = MenuButton("ConfirmButton", *dialog->transform(), "确认", {0.5f, 0.f},
                                       {-200.f, 90.f}, {320.f, 100.f});
  engine::Button* cancel = MenuButton("CancelButton", *dialog->transform(), "取消", {0.5f, 0.f},
                                      {200.f, 90.f}, {320.f, 100.f}, kCancelColour);
  auto* panel = holder->gameObject()->AddComponent<OpConfirmPanel_Mainmenu>();
  panel->panelRoot = Handle<GameObject>::From(root->gameObject());
  panel->titleText = Handle<engine::Text>::From(title);
  panel->descriptionText = Handle<engine::Text>::From(description);
  panel->anim = Handle<engine::CanvasGroup>::From(group);
  panel->dialogT = Handle<engine::RectTransform>::From(dialog);
  OnClick(*confirm, panel, &OpConfirmPanel_Mainmenu::OnConfirmBtnPressed);
  OnClick(*cancel, panel, &OpConfirmPanel_Mainmenu::OnCancelBtnPressed);
  return panel;
}

}  // namespace

// Fills `root` with the whole menu. The order of the calls is the drawing order, from the
// background through the pages and top bar to the pop-ups, dialogs and focus frame, so moving a
// call changes what covers what.
bool MainMenuScene::BuildMenuCanvas(GameObject& root, ContentTabE firstTab,
                                    const StoragePageSettings& storage) {
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>()->SetSortingOrder(kCanvasSortingOrder);
  // An event system is added just when there is no current one, so the menu works in a scene that
  // already has its own.
  if (engine::EventSystem::current() == nullptr) root.AddComponent<engine::EventSystem>();
  Transform& canvas = *root.transform();
  // `firstTab` is handed over as the hub's default; the pages and tab buttons are created further
  // down.
  root.AddComponent<TabHub_MainMenu>()->defaultActiveTab = firstTab;
  BuildBackground(canvas);
  // Everything that must stay reachable keeps clear of a notch; backdrops run on under it.
  engine::RectTransform* safe = MenuStretch("SafeArea", canvas);
  safe->gameObject()->AddComponent<SafeAreaAdapter>();
  engine::RectTransform* pages = MenuStretch("Pages", *safe->transform());
  // Kept because the daily reward, built later, puts its button on this page.
  Transform* mapPage = BuildMapPage(*pages->transform());
  BuildStoragePage(*pages->transform(), storage);
  BuildGunSmithPage(*pages->transform());
  BuildSettingPage(*pages->transform());
  // Built after the pages, so a page that slides passes under the bar.
  BuildTopBar(*safe->transform());
  // These layers are children of the canvas and not of the safe area, so they cover the full
  // screen, including the part beside a notch.
  BuildInfoBlockLayer(canvas);
  const StoragePageBuilder::Popups popups = StoragePageBuilder::BuildPopups(canvas);
  OpConfirmPanel_Mainmenu* confirm = BuildConfirmPanel(canvas);
  GameEventPanel* dailyReward = BuildDailyReward(*mapPage, canvas);

  // Created after the dialogs so that it draws over them. It takes no raycasts and therefore does
  // not block the control it marks, and it stays off until something activates it.
  engine::RectTransform* frame =
      MenuRect("FocusFrame", canvas, glm::vec2(0.5f), {0.f, 0.f}, glm::vec2(100.f));
  MenuShape(*frame->gameObject(), engine::SpriteShape::RoundedRect, kFocusColour, false);
  frame->gameObject()->SetActive(false);
  auto* navigator = root.AddComponent<MenuFocusNavigator>();
  navigator->searchRoot = Handle<GameObject>::From(&root);
  navigator->focusFrame = Handle<engine::RectTransform>::From(frame);
  // The default back action asks for the map page through the hub message for tab clicks, so no
  // direct reference to the tab hub is needed.
  navigator->backAction = [] {
    UIMessageHub_MainMenu::OnTabButtonClicked.Invoke(ContentTabE::Map);
  };
  const auto panel = Handle<OpConfirmPanel_Mainmenu>::From(confirm);
  // Registers the object that is shown and hidden, not the holder, together with its way out.
  // Leaving the dialog through the navigator runs the same method as its Cancel button.
  navigator->AddDialog(confirm->panelRoot.Get(), [panel] {
    if (OpConfirmPanel_Mainmenu* p = panel.Get()) p->OnCancelBtnPressed();
  });
  StoragePageBuilder::AddDialogs(popups, *navigator);
  AddDailyRewardDialog(*navigator, *dailyReward);
  return true;
}

GameObject* MainMenuScene::BuildMessageCanvas() {
  GameObject* root = GameObject::Create(std::string(kMessageCanvasName));
  if (root == nullptr) return nullptr;
  // Kept inactive while the parts are created and linked, so the message component becomes active
  // with its handles already set. The activation at the end must stay after the last assignment.
  root->SetActive(false);
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kMessageSortingOrder);
  // The line's centre lies 150 + 90 = 240 units below the top edge and it is 90 high, so it begins
  // at 195, 45 units under the top bar.
  engine::RectTransform* line = MenuRect("Message", *root->transform(), {0.5f, 1.f},
                                         {0.f, -kTopBarHeight - 90.f}, {1100.f, 90.f});
  // The message line takes no raycasts, so taps go through it to the menu below.
  MenuShape(*line->gameObject(), engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.7f}, false);
  auto* group = line->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::Text* text =
      MenuText("Text", *line->transform(), "", 40.f, glm::vec2(0.5f), {0.f, 0.f}, {1060.f, 80.f});
  auto* canvas = root->AddComponent<GlobalMessageCanvas_MainMenu>();
  canvas->messageRectT = engine::Handle<engine::RectTransform>::From(line);
  canvas->messageCanG = engine::Handle<engine::CanvasGroup>::From(group);
  canvas->messageText = engine::Handle<engine::Text>::From(text);
  canvas->animOffset = kMessageAnimOffset;
  root->SetActive(true);
  return root;
}

// Must run before a scene or pool asks for these names. The cells are registered with their own
// Build functions, while the canvas uses a callback that turns the scene's parameters into
// arguments.
void MainMenuScene::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(ItemGrid_MainMenu::kPrefabName), &ItemGrid_MainMenu::Build);
  prefabs.Register(std::string(StoreItemGrid_MainMenu::kPrefabName),
                   &StoreItemGrid_MainMenu::Build);
  GunShowCase_mainMenu::Register(prefabs);
  prefabs.Register(std::string(kCanvasPrefab), [](GameObject& root,
                                                  const engine::JsonValue& params) {
    // Lists the keys read here and by StoragePageSettings; a new setting has to be added, or it is
    // reported as unknown.
    params.WarnUnknownKeys({"defaultActiveTab", "itemGridRef", "storeGridAssetRef",
                            "storeOrderList", "openLayoutEditor"});
    const std::string name = params.GetString("defaultActiveTab", "Map");
    // The match is exact, including case: "Setting" finds its tab, while "setting" gives a warning
    // and opens the map. A missing key reads as "Map" and so causes no warning.
    const auto named = std::find_if(kTabs.begin(), kTabs.end(),
                                    [&name](const TabLabel& tab) { return name == tab.key; });
    if (named == kTabs.end()) {
      params["defaultActiveTab"].Warning("must be Map, ItemStorage, GunSmith or Setting; Map used");
    }
    const bool built = BuildMenuCanvas(root, named != kTabs.end() ? named->tab : ContentTabE::Map,
                                       StoragePageSettings::Read(params));
    // For looking at the editor on any screen shape: a replay would fix the window to 16:9.
    if (built && params.GetBool("openLayoutEditor", false)) {
      // Runs after the build because the editor looks up the navigator, setting pages and canvas
      // on the finished root.
      OpenTouchLayoutEditor(root);
    }
    return built;
  });
}

}  // namespace game
