#include "game/ui/menu/gun_smith_page_builder.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/gun_detail_panel_main_menu.h"
#include "game/ui/menu/gun_op_panel.h"
#include "game/ui/menu/gun_showcase_drag_area_main_menu.h"
#include "game/ui/menu/gun_smith_tab_content_main_menu.h"
#include "game/ui/menu/menu_widgets.h"
#include "game/ui/menu/perk_grid_main_menu.h"
#include "game/ui/menu/tab_toggle_group_main_menu.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::RectTransform;
using engine::Transform;
using Align = engine::TextAlignment;

// Interface units of the 1920x1080 reference canvas.
constexpr float kHeaderSize = 44.f;
constexpr float kListTop = 100.f;  // below the list's header
constexpr float kGap = 14.f;
constexpr float kGunTitleSize = 40.f;
constexpr float kGunDescriptionSize = 28.f;
constexpr float kGunNameSize = 64.f;
constexpr float kGearTextSize = 34.f;
constexpr float kRowButtonHeight = 96.f;
constexpr float kPerkTitleSize = 34.f;
constexpr float kPerkStatsSize = 28.f;
constexpr float kPerkPriceSize = 36.f;
constexpr float kCoinIconSide = 40.f;
constexpr glm::vec2 kIconSize{100.f, 50.f};
constexpr float kCardTextLeft = 34.f;  // clear of the selection bar
constexpr glm::vec4 kCardColor{0.11f, 0.13f, 0.15f, 0.92f};
constexpr glm::vec4 kAdButtonColor{0.16f, 0.3f, 0.28f, 1.f};

// A rectangle spanning `anchorMin`..`anchorMax` of its parent, inset by `left`, `right`, `top`
// and `bottom` units, so columns and rows share any screen's room.
RectTransform* Region(const char* name, Transform& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                      float left = 0.f, float right = 0.f, float top = 0.f, float bottom = 0.f) {
  RectTransform* rect = MenuStretch(name, parent);
  rect->SetAnchors(anchorMin, anchorMax);
  // The size delta is added to the anchored span, so insets make it negative, and the position
  // shifts the centre by half the difference of opposite insets. The gun list's insets of 20 left,
  // 20 right, 100 top and 20 bottom give a delta of (-40, -120) and a position of (0, -40).
  rect->SetSizeDelta({-left - right, -top - bottom});
  rect->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return rect;
}

// Makes a line of text as wide as its parent, less `inset` on each side, whose upper edge lies
// `top` units below the parent's. The zero position and size passed to MenuText are replaced
// straight after. The list's header, with top 15 and height 60, is centred at -45 and ends 75
// units down, above the list that starts at 100.
engine::Text* StretchedText(const char* name, Transform& parent, std::string_view text, float size,
                            float top, float height, Align align = Align::MiddleCenter,
                            glm::vec4 color = kMenuText, float inset = 30.f) {
  engine::Text* label =
      MenuText(name, parent, text, size, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, align, color);
  label->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  label->rectTransform()->SetSizeDelta({-2.f * inset, height});
  label->rectTransform()->SetAnchoredPosition({0.f, -top - height * 0.5f});
  return label;
}

// Fits `rect` to a row of its card between `anchorMin` and `anchorMax`, inset from the sides
// and raised by `lift`.
void InsetRow(RectTransform& rect, glm::vec2 anchorMin, glm::vec2 anchorMax, float left,
              float right, float lift) {
  // The height delta is zero, so the row is exactly as tall as its anchors span and grows with the
  // card. A gun title with insets of 34 and 130 gets a width delta of -164 and is shifted by -48;
  // a negative lift lowers the row.
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta({-left - right, 0.f});
  rect.SetAnchoredPosition({(left - right) * 0.5f, lift});
}

// Binds a button to a method without arguments. The listener keeps a handle rather than the raw
// pointer, so a click after the target is gone does nothing instead of calling into a dead object.
template <class Target, class Method>
void OnClick(engine::Button* button, Target* target, Method method) {
  const auto handle = Handle<Target>::From(target);
  button->onClick.AddListener([handle, method] {
    if (Target* t = handle.Get()) (t->*method)();
  });
}

TabToggleButton_MainMenu* BuildGunButton(Transform& list, WeaponNameE gun, int index, int count) {
  // Cards split the list's height evenly and are counted from the top, while anchors count from
  // the bottom. With five guns the share is 0.2, so the card at index 1 spans 0.6 to 0.8.
  const float share = 1.f / static_cast<float>(count);
  const float top = 1.f - share * static_cast<float>(index);
  const std::string name = "GunButton_" + std::string(WeaponNameText(gun));
  RectTransform* rect = Region(name.c_str(), list, {0.f, top - share}, {1.f, top}, 0.f, 0.f,
                               kGap * 0.5f, kGap * 0.5f);
  GameObject* object = rect->gameObject();
  MenuShape(*object, engine::SpriteShape::RoundedRect, kCardColor, true);
  // The accent bar down the left edge lights when the gun is selected.
  RectTransform* bar = MenuRect("Mark", *object->transform(), {0.f, 0.5f}, {6.f, 0.f}, {8.f, 0.f});
  // The anchors let the bar follow the card's height, from 10% to 90% of it, while the size delta
  // alone gives the width of 8 units.
  bar->SetAnchors({0.f, 0.1f}, {0.f, 0.9f});
  bar->SetSizeDelta({8.f, 0.f});
  // The accent colour starts with zero alpha, so the bar of a newly built card is not visible.
  engine::Image* mark = MenuShape(*bar->gameObject(), engine::SpriteShape::Rect,
                                  {kMenuAccent.x, kMenuAccent.y, kMenuAccent.z, 0.f}, false);
  // The icon shares the title's row, so the description has the card's whole width.
  engine::RectTransform* iconRect = MenuRect("Icon", *object->transform(), {1.f, 0.75f},
                                             {-20.f - kIconSize.x * 0.5f, -4.f}, kIconSize);
  auto* icon = iconRect->gameObject()->AddComponent<engine::Image>();
  // A tap on the icon must reach the card beneath it, which carries the button.
  icon->raycastTarget = false;
  engine::Text* title =
      MenuText("GunTitle", *object->transform(), WeaponNameText(gun), kGunTitleSize, {0.f, 0.5f},
               {0.f, 0.f}, {0.f, 0.f}, Align::MiddleLeft, kMenuMuted);
  // The icon is centred 70 units in from the right edge and is 100 wide, so it reaches 120 units
  // in; the right inset of 130 stops the title 10 units short of it.
  InsetRow(*title->rectTransform(), {0.f, 0.5f}, {1.f, 1.f}, kCardTextLeft, kIconSize.x + 30.f,
           -4.f);
  engine::Text* description =
      MenuText("Description", *object->transform(), "", kGunDescriptionSize, {0.f, 0.f}, {0.f, 0.f},
               {0.f, 0.f}, Align::MiddleLeft, kMenuMuted);
  InsetRow(*description->rectTransform(), {0.f, 0.f}, {1.f, 0.5f}, kCardTextLeft, 16.f, 6.f);
  auto* button = object->AddComponent<TabToggleButton_MainMenu>();
  // The button gets handles to its parts here; InitContent later passes it the gun's id,
  // description and icon through RefreshUI.
  button->textList.push_back(Handle<engine::Text>::From(title));
  button->descriptionList.push_back(Handle<engine::Text>::From(description));
  button->iconList.push_back(Handle<engine::Image>::From(icon));
  button->anim = Handle<engine::Image>::From(mark);
  return button;
}

// Builds the left panel and its cards, and returns the component that owns the selection. Its
// detail panel is still unset at this point; Build links it afterwards.
GunSmithTabContent_MainMenu* BuildGunList(Transform& page) {
  RectTransform* panel = Region("GunList", page, {0.02f, 0.04f}, {0.25f, 0.96f});
  MenuShape(*panel->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, false);
  StretchedText("Header", *panel->transform(), "武器库", kHeaderSize, 15.f, 60.f);
  RectTransform* list =
      Region("Guns", *panel->transform(), {0.f, 0.f}, {1.f, 1.f}, 20.f, 20.f, kListTop, 20.f);
  auto* content = panel->gameObject()->AddComponent<GunSmithTabContent_MainMenu>();
  const int count = static_cast<int>(GunSmithPageBuilder::kOrderList.size());
  for (int i = 0; i < count; ++i) {
    const WeaponNameE gun = GunSmithPageBuilder::kOrderList[static_cast<std::size_t>(i)];
    TabToggleButton_MainMenu* button = BuildGunButton(*list->transform(), gun, i, count);
    // The two lists grow together, because InitContent pairs a button with its gun purely by
    // position. Adding to one without the other would shift or drop guns.
    content->toggleButtonList.push_back(Handle<TabToggleButton_MainMenu>::From(button));
    content->orderList.push_back(gun);
    const auto target = Handle<GunSmithTabContent_MainMenu>::From(content);
    button->clickEvent.AddListener([target](TabToggleButton_MainMenu* pressed) {
      if (GunSmithTabContent_MainMenu* c = target.Get()) c->ReceiveToggleButtonDown(pressed);
    });
  }
  // The first gun of kOrderList is selected at the start, the same one as
  // GunShowCase_mainMenu::kFirstGun. Calling front() needs at least one gun in that array.
  content->defaultActiveButton = content->toggleButtonList.front();
  return content;
}

// The small corner ticks and the edge of a perk card, coloured by whether it is bought.
engine::Image* Decoration(const char* name, Transform& card, glm::vec2 anchor, glm::vec2 at,
                          glm::vec2 size) {
  RectTransform* rect = MenuRect(name, card, anchor, at, size);
  return MenuShape(*rect->gameObject(), engine::SpriteShape::Rect, PerkGrid_MainMenu::kOpenColor,
                   false);
}

// Builds one perk card and hands its parts to the PerkGrid_MainMenu on it. `index` sets the card's
// place from the top and is also the number reported to `op` when the card is pressed, so the two
// cannot drift apart.
PerkGrid_MainMenu* BuildPerkGrid(Transform& perks, int index, GunOpPanel& op) {
  const float share = 1.f / static_cast<float>(GunOpPanel::kPerkCount);
  const float top = 1.f - share * static_cast<float>(index);
  const std::string name = "PerkGrid_" + std::to_string(index);
  RectTransform* rect = Region(name.c_str(), perks, {0.f, top - share}, {1.f, top}, 0.f, 0.f,
                               kGap * 0.5f, kGap * 0.5f);
  GameObject* object = rect->gameObject();
  Transform& card = *object->transform();
  MenuShape(*object, engine::SpriteShape::RoundedRect, kCardColor, true);
  auto* group = object->AddComponent<engine::CanvasGroup>();
  auto* grid = object->AddComponent<PerkGrid_MainMenu>();
  RectTransform* edge = MenuRect("RectBorder", card, {0.f, 0.5f}, {4.f, 0.f}, {6.f, 0.f});
  edge->SetAnchors({0.f, 0.08f}, {0.f, 0.92f});
  edge->SetSizeDelta({6.f, 0.f});
  grid->rectBorder = Handle<engine::Image>::From(MenuShape(
      *edge->gameObject(), engine::SpriteShape::Rect, PerkGrid_MainMenu::kOpenColor, false));
  grid->conner = Handle<engine::Image>::From(
      Decoration("Conner", card, {1.f, 1.f}, {-26.f, -12.f}, {28.f, 4.f}));
  grid->conner2 = Handle<engine::Image>::From(
      Decoration("Conner2", card, {1.f, 0.f}, {-26.f, 12.f}, {28.f, 4.f}));
  engine::Text* title = MenuText("PerkTitle", card, "", kPerkTitleSize, {0.f, 0.5f}, {0.f, 0.f},
                                 {0.f, 0.f}, Align::MiddleLeft);
  // The right inset of 170 is where the coin begins: it is centred 150 units in from the right
  // edge and is 40 wide. Both text rows end there.
  InsetRow(*title->rectTransform(), {0.f, 0.5f}, {1.f, 1.f}, kCardTextLeft - 4.f, 170.f, -4.f);
  engine::Text* stats = MenuText("Stats", card, "未升级", kPerkStatsSize, {0.f, 0.f}, {0.f, 0.f},
                                 {0.f, 0.f}, Align::MiddleLeft, PerkGrid_MainMenu::kOpenColor);
  InsetRow(*stats->rectTransform(), {0.f, 0.f}, {1.f, 0.5f}, kCardTextLeft - 4.f, 170.f, 6.f);
  RectTransform* coin =
      MenuRect("Coin", card, {1.f, 0.5f}, {-150.f, 0.f}, glm::vec2(kCoinIconSide));
  auto* coinImage = coin->gameObject()->AddComponent<engine::Image>();
  coinImage->SetSprite("0");
  coinImage->raycastTarget = false;
  // Centred 70 units in and 110 wide, the price covers 15 to 125 units from the right edge,
  // leaving 5 units between it and the coin.
  engine::Text* price = MenuText("Price", card, "0", kPerkPriceSize, {1.f, 0.5f}, {-70.f, 0.f},
                                 {110.f, 60.f}, Align::MiddleLeft);
  grid->titleText = Handle<engine::Text>::From(title);
  grid->statsText = Handle<engine::Text>::From(stats);
  grid->coinText = Handle<engine::Text>::From(price);
  grid->canG = Handle<engine::CanvasGroup>::From(group);
  auto* button = object->AddComponent<engine::Button>();
  const auto target = Handle<GunOpPanel>::From(&op);
  // OnClick binds only methods without arguments, so this listener is written out to carry the
  // card's index, copied by value.
  button->onClick.AddListener([target, index] {
    if (GunOpPanel* panel = target.Get()) panel->OnPerkBtnPressed(index);
  });
  return grid;
}

// Builds the panel with the two ways to unlock a gun. It fills the same area as the perk panel, so
// the two overlap; each has a canvas group of its own, and `op` holds the handles to both.
void BuildLockPanel(Transform& area, GunOpPanel& op) {
  RectTransform* rect = MenuStretch("LockPanel", area);
  GameObject* object = rect->gameObject();
  MenuShape(*object, engine::SpriteShape::RoundedRect, kCardColor, false);
  op.lockPanelCanG = Handle<engine::CanvasGroup>::From(object->AddComponent<engine::CanvasGroup>());
  op.unlockDetailText = Handle<engine::Text>::From(
      StretchedText("UnlockDetail", *rect->transform(), "", 40.f, 40.f, 70.f));
  engine::Button* coins = MenuButton("CoinUnlockButton", *rect->transform(), "硬币解锁",
                                     {0.5f, 0.5f}, {0.f, 0.f}, {0.f, kRowButtonHeight});
  // MenuButton was given a zero width; these anchors stretch the button across the panel, and the
  // delta of -60 leaves 30 units free on each side.
  coins->rectTransform()->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
  coins->rectTransform()->SetSizeDelta({-60.f, kRowButtonHeight});
  coins->rectTransform()->SetAnchoredPosition({0.f, 0.f});
  OnClick(coins, &op, &GunOpPanel::OnCoinUnlockBtnPressed);
  engine::Button* advert =
      MenuButton("AdUnlockButton", *rect->transform(), "广告解锁", {0.5f, 0.5f}, {0.f, 0.f},
                 {0.f, kRowButtonHeight}, kAdButtonColor);
  advert->rectTransform()->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
  advert->rectTransform()->SetSizeDelta({-60.f, kRowButtonHeight});
  // Both buttons are 96 high and anchored to the panel's middle, so a centre 120 units below the
  // first one leaves a gap of 24 between them.
  advert->rectTransform()->SetAnchoredPosition({0.f, -kRowButtonHeight - 24.f});
  OnClick(advert, &op, &GunOpPanel::OnAdUnlockBtnPressed);
}

// Stacks the right panel from the top down: the name from 20 to 104 units, the gear line from 106
// to 154, the gear buttons from 170 to 266, and the operations area from 296 to 30 above the
// bottom. These offsets are written out separately, so a change to one height means moving what
// follows it.
GunDetailPanel_MainMenu* BuildDetail(Transform& page) {
  RectTransform* panel = Region("GunDetail", page, {0.68f, 0.04f}, {0.98f, 0.96f});
  MenuShape(*panel->gameObject(), engine::SpriteShape::RoundedRect, kMenuPanel, false);
  Transform& frame = *panel->transform();
  auto* detail = panel->gameObject()->AddComponent<GunDetailPanel_MainMenu>();
  detail->gunNameText =
      Handle<engine::Text>::From(StretchedText("GunName", frame, "", kGunNameSize, 20.f, 84.f));
  detail->gearStatText = Handle<engine::Text>::From(StretchedText(
      "GearStat", frame, "", kGearTextSize, 106.f, 48.f, Align::MiddleCenter, kMenuAccent));
  // The two gear buttons share the panel's width.
  RectTransform* row = Region("GearRow", frame, {0.f, 1.f}, {1.f, 1.f}, 30.f, 30.f, 0.f, 0.f);
  // The row's anchors meet at the top edge and give it no height, so the height is set here. The
  // width delta of -60 repeats the insets of 30 passed to Region, which this call overwrites.
  row->SetSizeDelta({-60.f, kRowButtonHeight});
  row->SetAnchoredPosition({0.f, -170.f - kRowButtonHeight * 0.5f});
  const char* kGearNames[] = {"GearSlot1Button", "GearSlot2Button"};
  const char* kGearLabels[] = {"装备于1", "装备于2"};
  for (int i = 0; i < 2; ++i) {
    engine::Button* gear = MenuButton(kGearNames[i], *row->transform(), kGearLabels[i],
                                      glm::vec2(0.5f), {0.f, 0.f}, {0.f, 0.f});
    // The first button takes the left half, 0 to 0.5, and the second 0.5 to 1. The delta of -14
    // below trims 7 units from each side, which leaves 14 between them.
    gear->rectTransform()->SetAnchors({i * 0.5f, 0.f}, {i * 0.5f + 0.5f, 1.f});
    gear->rectTransform()->SetSizeDelta({-kGap, 0.f});
    gear->rectTransform()->SetAnchoredPosition({0.f, 0.f});
    OnClick(gear, detail,
            i == 0 ? &GunDetailPanel_MainMenu::OnGearSlot1BtnPressed
                   : &GunDetailPanel_MainMenu::OnGearSlot2BtnPressed);
  }
  RectTransform* area = Region("GunOpPanel", frame, {0.f, 0.f}, {1.f, 1.f}, 30.f, 30.f,
                               170.f + kRowButtonHeight + 30.f, 30.f);
  // The operations component has to exist before the lock panel and the perk cards are built,
  // since their listeners take handles to it and its fields receive theirs.
  auto* op = area->gameObject()->AddComponent<GunOpPanel>();
  detail->gunOpPanel = Handle<GunOpPanel>::From(op);
  BuildLockPanel(*area->transform(), *op);
  RectTransform* perks = MenuStretch("PerkPanel", *area->transform());
  op->perkPanelCanG =
      Handle<engine::CanvasGroup>::From(perks->gameObject()->AddComponent<engine::CanvasGroup>());
  for (int k = 0; k < GunOpPanel::kPerkCount; ++k) {
    // The position in perkGridList equals the index the card reports when pressed.
    op->perkGridList.push_back(
        Handle<PerkGrid_MainMenu>::From(BuildPerkGrid(*perks->transform(), k, *op)));
  }
  return detail;
}

}  // namespace

// Creates the page's three parts and returns the list's component, through which the detail panel
// can be reached.
GunSmithTabContent_MainMenu* GunSmithPageBuilder::Build(Transform& content) {
  // Under the panels: the open area between them turns the gun.
  RectTransform* open = Region("ShowcaseDragArea", content, {0.25f, 0.f}, {0.68f, 1.f});
  // Zero alpha keeps the showcase visible through the area.
  MenuShape(*open->gameObject(), engine::SpriteShape::Rect, glm::vec4(0.f), true);
  open->gameObject()->AddComponent<GunShowcaseDragArea_MainMenu>();
  GunSmithTabContent_MainMenu* gunSmith = BuildGunList(content);
  // Without this link RefreshDetail has nothing to fill, and selecting a gun would only change the
  // buttons.
  gunSmith->gunDetailPanel = Handle<GunDetailPanel_MainMenu>::From(BuildDetail(content));
  return gunSmith;
}

}  // namespace game
