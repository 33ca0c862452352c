/*
 * Builds the storage page: warehouse and backpack grids, a store list and an upgrade panel, plus
 * the pop-up and quantity dialog that appear over them. `Read` turns the page's JSON parameters
 * into settings, which `BuildPage` passes to the panel builders before linking the grids to the
 * page. `BuildPopups` makes the two overlays on the canvas, and `AddDialogs` then registers those
 * same objects with the focus navigator, so it must come after. Each builder lays out its widgets
 * first, then adds the component that runs them and fills in its handles.
 */
#include "game/ui/menu/storage_page_builder.h"

#include "engine/base/guid.h"
#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_main_menu.h"
#include "game/ui/menu/backpack_upgrade_panel.h"
#include "game/ui/menu/capacity_bar_main_menu.h"
#include "game/ui/menu/item_grid_bar_main_menu.h"
#include "game/ui/menu/item_grid_info_main_menu.h"
#include "game/ui/menu/item_grid_main_menu.h"
#include "game/ui/menu/item_storage_tab_content_main_menu.h"
#include "game/ui/menu/menu_focus_navigator.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/message_panel_main_menu.h"
#include "game/ui/menu/store_bar_content.h"
#include "game/ui/menu/store_item_grid_main_menu.h"
#include "game/ui/menu/tab_content_main_menu.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Transform;
using Align = engine::TextAlignment;

// Interface units of the 1920x1080 reference canvas.
constexpr float kHeaderBottom = 80.f;  // below a panel's top edge
// Also the side of the weight icon, so the icon fills the row's height.
constexpr float kCapacityRowHeight = 44.f;
constexpr float kCapacityTextWidth = 170.f;  // room for "4000/4000"
// The gap at the sides of a list and below it.
constexpr float kListInset = 18.f;
constexpr float kCellSpacing = 14.f;
constexpr float kRowSpacing = 10.f;
constexpr glm::vec2 kPopupSize{380.f, 300.f};
constexpr glm::vec2 kPopupButtonSize{320.f, 84.f};
constexpr glm::vec2 kDialogSize{1000.f, 620.f};
constexpr glm::vec2 kDialogButtonSize{320.f, 100.f};
constexpr float kUnitIconSide = 52.f;
// Black at 60 percent, so the page stays visible behind the dialog.
constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.6f};
constexpr glm::vec4 kDialogColour{0.1f, 0.11f, 0.13f, 1.f};
constexpr glm::vec4 kPopupColour{0.09f, 0.1f, 0.12f, 0.97f};
constexpr glm::vec4 kTrackColour{0.25f, 0.27f, 0.3f, 1.f};
constexpr glm::vec4 kCancelColour{0.45f, 0.2f, 0.2f, 1.f};

// A rectangle spanning its parent's width minus `inset` on each side, `top` below the parent's
// top edge and `height` tall; a negative height runs down to `-height` above the bottom edge.
engine::RectTransform* Band(const char* name, Transform& parent, float inset, float top,
                            float height) {
  // With inset 24, top 80 and height 44, the band is 48 units narrower than its parent and runs
  // from 80 to 124 below its top edge. The top pivot keeps that edge in place if the height
  // changes later.
  engine::RectTransform* rect = MenuStretch(name, parent);
  if (height >= 0.f) {
    rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rect->SetPivot({0.5f, 1.f});
    rect->SetSizeDelta({-2.f * inset, height});
    rect->SetAnchoredPosition({0.f, -top});
  } else {
    // These sums need a rectangle anchored to all its parent's edges with a centred pivot. For top
    // 140 and height -18, it is 158 units shorter than the parent and its centre sits 61 lower,
    // which leaves 140 free above and 18 below.
    rect->SetSizeDelta({-2.f * inset, -top + height});
    rect->SetAnchoredPosition({0.f, (-top - height) * 0.5f});
  }
  return rect;
}

// A square image that ignores taps, so they go to whatever lies under it.
engine::Image* Sprite(const char* name, Transform& parent, glm::vec2 anchor, glm::vec2 position,
                      float side, std::string_view sprite) {
  engine::RectTransform* rect = MenuRect(name, parent, anchor, position, glm::vec2(side));
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  image->SetSprite(sprite);
  image->raycastTarget = false;
  return image;
}

// Lays out one row: the icon at the left end, the text at the right end and the track stretched
// between them, so only the track's length depends on the panel's width.
CapacityBar_MainMenu* BuildCapacityBar(Transform& panel) {
  engine::RectTransform* row = Band("Capacity", panel, 24.f, kHeaderBottom, kCapacityRowHeight);
  Transform& t = *row->transform();
  Sprite("WeightIcon", t, {0.f, 0.5f}, {kCapacityRowHeight * 0.5f, 0.f}, kCapacityRowHeight, "2");
  engine::Text* text = MenuText("Text", t, "", 32.f, {1.f, 0.5f}, {-kCapacityTextWidth * 0.5f, 0.f},
                                {kCapacityTextWidth, 44.f}, Align::MiddleRight);
  engine::RectTransform* track = MenuStretch("Track", t);
  track->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
  // Between the icon and the text.
  const float left = kCapacityRowHeight + 16.f;
  const float right = kCapacityTextWidth + 16.f;
  // The icon side takes 44 + 16 = 60 units and the text side 170 + 16 = 186. The track is thus 246
  // shorter than the row, and its centre moves (60 - 186) / 2 = -63 to sit between the unequal
  // ends.
  track->SetSizeDelta({-(left + right), 14.f});
  track->SetAnchoredPosition({(left - right) * 0.5f, 0.f});
  MenuShape(*track->gameObject(), engine::SpriteShape::RoundedRect, kTrackColour, false)
      ->cornerRadius = 7.f;
  engine::RectTransform* fill = MenuStretch("Fill", *track->transform());
  MenuShape(*fill->gameObject(), engine::SpriteShape::RoundedRect, kMenuAccent, false)
      ->cornerRadius = 7.f;
  auto* bar = row->gameObject()->AddComponent<CapacityBar_MainMenu>();
  bar->capacityText = Handle<engine::Text>::From(text);
  bar->fillRect = Handle<engine::RectTransform>::From(fill);
  // Called once both handles are set, so the row starts out at 0 of 0 before any real load is
  // known.
  bar->Show(0, 0);
  return bar;
}

// A clipped, vertically dragged list filling `panel` from `top` down; returns its content.
engine::RectTransform* BuildScrollList(Transform& panel, float top, engine::ScrollRect** scroll) {
  // The negative height makes the list end `kListInset` above the panel's bottom edge, whatever
  // the panel's height.
  engine::RectTransform* view = Band("List", panel, kListInset, top, -kListInset);
  // Transparent, but it catches the drags that scroll the list.
  MenuShape(*view->gameObject(), engine::SpriteShape::Rect, glm::vec4(0.f), true);
  // Clips the content to the list's area; without it, rows scrolled past the edge would be drawn
  // over the header.
  view->gameObject()->AddComponent<engine::RectMask>();
  // Starts with no height, fixed to the top of the view. The callers add a layout group with
  // `fitContent` on, which sizes it to its children and so gives the list something to scroll.
  engine::RectTransform* content = Band("Content", *view->transform(), 0.f, 0.f, 0.f);
  auto* list = view->gameObject()->AddComponent<engine::ScrollRect>();
  list->content = Handle<engine::RectTransform>::From(content);
  // A caller that has no use for the scroller passes null.
  if (scroll != nullptr) *scroll = list;
  return content;
}

// Serves both the warehouse and the backpack; only `type` tells the two bars apart. The bar
// component goes on the panel itself, so a panel can hold one such bar.
ItemGridBar_MainMenu* BuildGridBar(Transform& panel, InventoryTypeE type,
                                   const StoragePageSettings& settings) {
  CapacityBar_MainMenu* capacity = BuildCapacityBar(panel);
  engine::ScrollRect* scroll = nullptr;
  // The list starts 16 units under the capacity row: 80 + 44 + 16 = 140 below the panel's top.
  engine::RectTransform* content =
      BuildScrollList(panel, kHeaderBottom + kCapacityRowHeight + 16.f, &scroll);
  auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = glm::vec2(ItemGrid_MainMenu::kSide);
  grid->spacing = glm::vec2(kCellSpacing);
  grid->padding = {4.f, 4.f, 4.f, 4.f};
  grid->childAlignment = Align::UpperCenter;
  grid->fitContent = true;
  auto* bar = panel.gameObject()->AddComponent<ItemGridBar_MainMenu>();
  bar->representInventoryType = type;
  bar->capacityDisplay = Handle<CapacityBar_MainMenu>::From(capacity);
  // The panel's own rectangle, not the list's, so it also covers the header and the capacity row.
  bar->rectT = Handle<engine::RectTransform>::From(
      panel.gameObject()->GetComponent<engine::RectTransform>());
  bar->contentRoot = Handle<engine::RectTransform>::From(content);
  bar->scrollRect = Handle<engine::ScrollRect>::From(scroll);
  bar->itemGridRef = settings.itemGridRef;
  return bar;
}

// Has no capacity row, so its list begins right at `kHeaderBottom`, and the scroller isn't needed
// by the store component.
void BuildStore(Transform& panel, const StoragePageSettings& settings) {
  engine::RectTransform* content = BuildScrollList(panel, kHeaderBottom, nullptr);
  auto* column = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = kRowSpacing;
  // Store rows take the full width of the list, unlike the fixed square cells of the grids.
  column->controlChildWidth = true;
  column->fitContent = true;
  auto* store = panel.gameObject()->AddComponent<StoreBarContent>();
  store->orderList = settings.storeOrderList;
  store->contentRectT = Handle<engine::RectTransform>::From(content);
  store->storeGridAssetRef = settings.storeGridAssetRef;
}

void BuildUpgrade(Transform& panel) {
  // The zero sizes and positions here and for the description are only starting values; both are
  // set below, once the anchors and pivot they depend on are in place.
  engine::Text* level =
      MenuText("Level", panel, "", 34.f, {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, Align::MiddleLeft);
  engine::Text* description = MenuText("Description", panel, "", 30.f, {0.f, 1.f}, {0.f, 0.f},
                                       {0.f, 0.f}, Align::UpperLeft, kMenuMuted);
  // Both texts stretch with the panel's width and hang from their top left corner, so the offsets
  // below measure from the panel's top left.
  for (engine::Text* text : {level, description}) {
    text->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    text->rectTransform()->SetPivot({0.f, 1.f});
  }
  // The texts keep clear of the button on the right.
  level->rectTransform()->SetSizeDelta({-290.f, 48.f});
  // The level line covers 86 to 134 below the panel's top, and the description starts at 142,
  // leaving 8 units between them.
  level->rectTransform()->SetAnchoredPosition({30.f, -kHeaderBottom - 6.f});
  description->rectTransform()->SetSizeDelta({-290.f, 100.f});
  description->rectTransform()->SetAnchoredPosition({30.f, -kHeaderBottom - 62.f});
  // The button covers 250 to 30 units from the right edge. The texts start at 30 and are 290
  // narrower than the panel, so they end 260 from that edge, 10 short of the button. Widening the
  // button means narrowing the texts as well.
  engine::Button* button =
      MenuButton("UpgradeButton", panel, "升级", {1.f, 0.f}, {-140.f, 70.f}, {220.f, 96.f});
  auto* upgrade = panel.gameObject()->AddComponent<BackpackUpgradePanel>();
  upgrade->coinUpgradeBtn = Handle<GameObject>::From(button->gameObject());
  upgrade->levelText = Handle<engine::Text>::From(level);
  upgrade->descText = Handle<engine::Text>::From(description);
  OnClick(*button, upgrade, &BackpackUpgradePanel::OnUpGradeByCoinsBtnPressed);
}

// Reads a catalogue GUID at `key`; a malformed one is reported and left empty.
std::string ReadGuid(const engine::JsonValue& params, const char* key) {
  // A missing key gives an empty result without a warning, while a malformed value gives a warning
  // and the same empty result, so callers can't tell the two apart.
  const engine::JsonValue value = params[key];
  if (!value.Exists()) return {};
  const std::string text = value.AsString("");
  // The parse is only a check: the text is returned as it was written, not in a normalised form.
  if (!engine::Guid::Parse(text)) {
    value.Warning("must be a catalogue GUID (32 hex digits); that part of the page stays empty");
    return {};
  }
  return text;
}

}  // namespace

// The two asset references are checked here, while the order list is read by `StoreBarContent`,
// which owns its format.
StoragePageSettings StoragePageSettings::Read(const engine::JsonValue& params) {
  StoragePageSettings settings;
  settings.itemGridRef = ReadGuid(params, "itemGridRef");
  settings.storeGridAssetRef = ReadGuid(params, "storeGridAssetRef");
  settings.storeOrderList = StoreBarContent::ReadOrderList(params);
  return settings;
}

// All four panels in `panels` must exist, as each is dereferenced without a check. The grid bars
// are made first because the page's content component needs handles to both.
void StoragePageBuilder::BuildPage(TabContent_MainMenu& page, const Panels& panels,
                                   const StoragePageSettings& settings) {
  ItemGridBar_MainMenu* warehouse =
      BuildGridBar(*panels.warehouse, InventoryTypeE::WareHouse, settings);
  ItemGridBar_MainMenu* backpack =
      BuildGridBar(*panels.backpack, InventoryTypeE::Backpack, settings);
  BuildStore(*panels.store, settings);
  BuildUpgrade(*panels.upgrade);
  auto* content = page.gameObject()->AddComponent<ItemStorageTabContent_MainMenu>();
  content->warehouseGridBar = Handle<ItemGridBar_MainMenu>::From(warehouse);
  content->backpackGridBar = Handle<ItemGridBar_MainMenu>::From(backpack);
  // The page and its content point at each other: the content reaches its view through this
  // handle, and the page reaches the content through the next one.
  content->uiView = Handle<BaseUIView>::From(&page);
  page.uiContent = Handle<BaseUIContent>::From(content);
  // Copies the handle set above, so it has to come after that line or the bars would get an empty
  // one.
  for (ItemGridBar_MainMenu* bar : {warehouse, backpack}) bar->uiView = content->uiView;
}

namespace {

// The holder covers the canvas but has no shape of its own, so only the small panel catches taps
// and the page around it still reacts. The component sits on the holder, while the canvas group
// and the returned object belong to the panel.
GameObject* BuildActionPopup(Transform& canvas) {
  engine::RectTransform* holder = MenuStretch("ItemGridInfo_MainMenu", canvas);
  engine::RectTransform* panel =
      MenuRect("InfoPanel", *holder->transform(), glm::vec2(0.5f), {0.f, 0.f}, kPopupSize);
  // With the pivot in the top left corner, a position given to the panel places that corner, and
  // the pop-up extends to the right and down from it.
  panel->SetPivot({0.f, 1.f});
  MenuShape(*panel->gameObject(), engine::SpriteShape::RoundedRect, kPopupColour, true);
  auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
  Transform& t = *panel->transform();
  engine::Text* name =
      MenuText("ItemName", t, "", 36.f, {0.5f, 1.f}, {0.f, -46.f}, {kPopupSize.x - 30.f, 56.f});
  // The upper button's centre is at 40 + 126 + 14 = 180 above the panel's bottom and the lower
  // one's at 30 + 42 = 72. At 84 tall they cover 138 to 222 and 30 to 114, with 24 between them.
  // The name above starts at 226, so taller buttons need a taller pop-up.
  engine::Button* upper =
      MenuButton("UpperButton", t, "放入背包", {0.5f, 0.f},
                 {0.f, 40.f + kPopupButtonSize.y * 1.5f + 14.f}, kPopupButtonSize);
  engine::Button* lower = MenuButton("LowerButton", t, "出售", {0.5f, 0.f},
                                     {0.f, 30.f + kPopupButtonSize.y * 0.5f}, kPopupButtonSize);
  auto* info = holder->gameObject()->AddComponent<ItemGridInfo_MainMenu>();
  info->itemNameText = Handle<engine::Text>::From(name);
  info->rectT = Handle<engine::RectTransform>::From(panel);
  info->canG = Handle<engine::CanvasGroup>::From(group);
  info->upperButton = Handle<engine::Button>::From(upper);
  info->lowerButton = Handle<engine::Button>::From(lower);
  // Counts on `MenuButton` naming its text child `Label`. The result of `Find` is used at once, so
  // renaming that child breaks this line and the next.
  info->upperButtonText = Handle<engine::Text>::From(
      upper->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>());
  info->lowerButtonText = Handle<engine::Text>::From(
      lower->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>());
  // The handlers are named for left and right, but the buttons are stacked: the upper one runs the
  // left action and the lower one the right.
  OnClick(*upper, info, &ItemGridInfo_MainMenu::LeftButtonTriggered);
  OnClick(*lower, info, &ItemGridInfo_MainMenu::RightButtonTriggered);
  return panel->gameObject();
}

// Unlike the action pop-up, this one blocks the whole canvas. Its canvas group is on the holder,
// so the dim layer and the dialog fade or switch together.
MessagePanel_MainMenu* BuildQuantityDialog(Transform& canvas) {
  engine::RectTransform* holder = MenuStretch("MessagePanel_MainMenu", canvas);
  // The dim layer catches every tap around the dialog, so nothing behind it reacts.
  MenuShape(*holder->gameObject(), engine::SpriteShape::Rect, kDim, true);
  auto* group = holder->gameObject()->AddComponent<engine::CanvasGroup>();
  engine::RectTransform* dialog =
      MenuRect("Dialog", *holder->transform(), glm::vec2(0.5f), {0.f, 0.f}, kDialogSize);
  MenuShape(*dialog->gameObject(), engine::SpriteShape::RoundedRect, kDialogColour, true);
  Transform& t = *dialog->transform();
  engine::Text* title = MenuText("QuantityTitle", t, "", 48.f, {0.5f, 1.f}, {0.f, -70.f},
                                 {kDialogSize.x - 80.f, 70.f});
  engine::Image* icon = Sprite("ItemIcon", t, {0.5f, 1.f}, {-220.f, -200.f}, 120.f, "");
  // The coin and the weight icon share one spot, so they are alternatives and would overlap if
  // both were shown. The panel therefore gets their game objects, which can be switched as a
  // whole, rather than their images.
  engine::Image* coin = Sprite("CoinIcon", t, {0.5f, 1.f}, {-40.f, -200.f}, kUnitIconSide, "0");
  engine::Image* weight = Sprite("WeightIcon", t, {0.5f, 1.f}, {-40.f, -200.f}, kUnitIconSide, "2");
  // Begins 10 units left of the centre, 4 past the unit icon's right edge, and is aligned left so
  // the number stays next to its icon however long it grows.
  engine::Text* result = MenuText("QuantityResult", t, "0", 48.f, {0.5f, 1.f}, {110.f, -200.f},
                                  {240.f, 70.f}, Align::MiddleLeft);
  engine::Slider* slider = MenuSlider("CountSlider", t, {0.5f, 1.f}, {0.f, -330.f}, {760.f, 70.f});
  // Sits just below the slider, which ends at 365 under the dialog's top while this text starts at
  // 372. The grey part after the slash is set by the colour tag inside the string.
  engine::Text* count = MenuText("QuantityCount", t, "0/<color=#808080>0</color>", 40.f,
                                 {0.5f, 1.f}, {0.f, -400.f}, {400.f, 56.f});
  // The two buttons are 320 wide with centres 200 to either side of the middle, which leaves 80
  // units between them.
  engine::Button* confirm = MenuButton("QuantityConfirmButton", t, "确认", {0.5f, 0.f},
                                       {-200.f, 90.f}, kDialogButtonSize);
  engine::Button* cancel = MenuButton("QuantityCancelButton", t, "取消", {0.5f, 0.f}, {200.f, 90.f},
                                      kDialogButtonSize, kCancelColour);
  // Added to the holder, the same object `BuildPopups` returns, which is why `AddDialogs` can find
  // it with `GetComponent`.
  auto* panel = holder->gameObject()->AddComponent<MessagePanel_MainMenu>();
  panel->titleText = Handle<engine::Text>::From(title);
  panel->countText = Handle<engine::Text>::From(count);
  panel->infoResultText = Handle<engine::Text>::From(result);
  panel->infoIcon = Handle<engine::Image>::From(icon);
  panel->opSlider = Handle<engine::Slider>::From(slider);
  panel->canG = Handle<engine::CanvasGroup>::From(group);
  panel->coinIcon = Handle<GameObject>::From(coin->gameObject());
  panel->weightIcon = Handle<GameObject>::From(weight->gameObject());
  OnClick(*confirm, panel, &MessagePanel_MainMenu::ConfirmBtnPressed);
  OnClick(*cancel, panel, &MessagePanel_MainMenu::CancelBtnPressed);
  return panel;
}

}  // namespace

// Builds the action pop-up first, so the dialog comes later among the canvas's children and lies
// over it.
StoragePageBuilder::Popups StoragePageBuilder::BuildPopups(Transform& canvas) {
  GameObject* popup = BuildActionPopup(canvas);
  return {popup, BuildQuantityDialog(canvas)->gameObject()};
}

// Expects the objects from `BuildPopups`. Each registration pairs an object with the action that
// closes it.
void StoragePageBuilder::AddDialogs(const Popups& popups, MenuFocusNavigator& navigator) {
  const auto panel = Handle<MessagePanel_MainMenu>::From(
      popups.quantityDialog->GetComponent<MessagePanel_MainMenu>());
  // The dialog sits above the pop-up, so it is asked first.
  navigator.AddDialog(popups.quantityDialog, [panel] {
    // Goes the same way as the dialog's cancel button, so both ways of leaving behave alike. The
    // handle turns the call into nothing if the panel has been destroyed.
    if (MessagePanel_MainMenu* p = panel.Get()) p->CancelBtnPressed();
  });
  // Closes the pop-up by raising the hub's event instead of calling the component, so this
  // callback needs no handle to it.
  navigator.AddDialog(popups.actionPopup, [] { UIMessageHub_MainMenu::HideGridInfo.Invoke(); });
}

}  // namespace game
