/*
 * Lays out two columns of interface on a canvas the caller supplies: the menu panel on the left,
 * the mission card and coin strip on the right. BuildMenuColumn makes one panel and passes its
 * transform to four helpers, which place their blocks at fixed offsets inside it, so resizing one
 * block means checking its neighbours by hand. The two public builders share no state and can be
 * called in either order. What moves afterwards is driven by looping tweens that reach the widgets
 * through handles.
 */
#include <array>
#include <string_view>
#include <utility>

#include "app/gallery_panels.h"
#include "app/gallery_widgets.h"
#include "engine/base/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace app::gallery {
namespace {

// The menu column: tabs, buttons, settings and a scrolling storage list.
void BuildMenuTabs(Transform* p) {
  // The main menu's four tabs: a toggle group in a row, each an icon over its label.
  GameObject* tabs = Node("Tabs", p, {0.f, 1.f}, {300.f, -150.f}, {560.f, 130.f});
  // Four tabs of 130 with three gaps of 10 take 550 of the row's 560 units, so a fifth tab would
  // need narrower ones.
  auto* row = tabs->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 10.f;
  row->childAlignment = TextAlignment::MiddleCenter;
  auto* group = tabs->AddComponent<engine::ToggleGroup>();
  const auto kTabs =
      std::to_array<std::pair<const char*, const char*>>({{"Icon_Map", "地图"},
                                                          {"Icon_ItemStorage", "仓库"},
                                                          {"Icon_GunSmith", "武器库"},
                                                          {"Icon_Setting", "设置"}});
  for (size_t i = 0; i < kTabs.size(); ++i) {
    // The layout group arranges the tabs, so they are all created at position zero and only their
    // size matters.
    GameObject* tab = Node("Tab", tabs->transform(), glm::vec2(0.5f), {0.f, 0.f}, {130.f, 130.f});
    AddImage(tab, "UI_Button", glm::vec4(1.f), true);
    GameObject* on = Node("On", tab->transform(), {0.5f, 0.f}, {0.f, 4.f}, {110.f, 6.f});
    AddShape(on, engine::SpriteShape::Rect, kAccent);
    GameObject* icon = Node("Icon", tab->transform(), glm::vec2(0.5f), {0.f, 18.f}, {72.f, 72.f});
    AddImage(icon, kTabs[i].first);
    AddLabel(tab->transform(), kTabs[i].second, 26.f, {0.5f, 0.f}, {0.f, 26.f}, {130.f, 34.f},
             TextAlignment::MiddleCenter);
    auto* toggle = tab->AddComponent<engine::Toggle>();
    // The accent bar is the graphic tied to the toggle's state, which marks the chosen tab.
    toggle->graphic = Handle<GameObject>::From(on);
    // The toggle joins its group before its state is set, so the group already knows it when the
    // chosen tab turns on.
    toggle->SetGroup(group);
    // Index 2 is the tab whose label matches the panel's title in BuildMenuColumn; the two should
    // change together.
    toggle->SetIsOn(i == 2);
  }
}

// Four buttons fill two columns and two rows: 2 x 270 + 20 = 560 wide, and 2 x 76 + 16 = 168 of
// the 170 available height.
void BuildMenuButtons(Transform* p) {
  // Buttons in a grid.
  GameObject* buttons = Node("Buttons", p, {0.f, 1.f}, {300.f, -320.f}, {560.f, 170.f});
  auto* grid = buttons->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {270.f, 76.f};
  grid->spacing = {20.f, 16.f};
  grid->constraintCount = 2;
  const char* kButtons[] = {"购买", "升级", "确认", "取消"};
  for (const char* label : kButtons) {
    GameObject* button =
        Node("Button", buttons->transform(), glm::vec2(0.5f), {0.f, 0.f}, {270.f, 76.f});
    Image* face = AddImage(button, "UI_Button", glm::vec4(1.f), true);
    // The label is wrapped in a string_view so that the text is compared; comparing the bare
    // pointers would test addresses. The match is on the displayed words, so rewording this label
    // also drops its red tint.
    if (std::string_view(label) == "取消") face->color = {1.f, 0.55f, 0.55f, 1.f};
    AddLabel(button->transform(), label, 34.f, glm::vec2(0.5f), {0.f, 0.f}, {270.f, 76.f},
             TextAlignment::MiddleCenter);
    button->AddComponent<engine::Button>();
  }
}

void BuildMenuSettings(Transform* p) {
  // Settings: two sliders and a switch.
  const std::pair<const char*, float> kSliders[] = {{"音乐音量", 0.7f}, {"音效音量", 0.4f}};
  // The running row centre, measured down from the panel's top: sliders at -435 and -490, then the
  // switch at -545, where the loop leaves it.
  float y = -435.f;
  for (const auto& [name, value] : kSliders) {
    AddLabel(p, name, 30.f, {0.f, 1.f}, {110.f, y}, {180.f, 40.f}, TextAlignment::MiddleLeft,
             kMuted);
    GameObject* slider = Node("Slider", p, {0.f, 1.f}, {400.f, y}, {300.f, 44.f});
    GameObject* track =
        Node("Track", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {300.f, 12.f});
    AddImage(track, "UI_Bar", {0.25f, 0.27f, 0.3f, 1.f}, true);
    // The negative heights are insets for anchors stretched over the slider's 44 units, while
    // Place itself sets a single anchor point. On that basis -32 leaves 12, the track's height,
    // and the handle's -4 leaves 40, equal to its width.
    GameObject* fill = Node("Fill", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {0.f, -32.f});
    AddImage(fill, "UI_Bar", kAccent);
    GameObject* knob =
        Node("Handle", slider->transform(), glm::vec2(0.5f), {0.f, 0.f}, {40.f, -4.f});
    AddImage(knob, "UI_Circle", glm::vec4(1.f), true);
    auto* control = slider->AddComponent<engine::Slider>();
    control->fillRect = Handle<RectTransform>::From(fill->GetComponent<RectTransform>());
    control->handleRect = Handle<RectTransform>::From(knob->GetComponent<RectTransform>());
    // The value comes after both rects are assigned, so the slider has a fill and a handle to move
    // when it is set.
    control->SetValue(value);
    y -= 55.f;
  }
  AddLabel(p, "声音", 30.f, {0.f, 1.f}, {110.f, y}, {180.f, 40.f}, TextAlignment::MiddleLeft,
           kMuted);
  GameObject* box = Node("SoundToggle", p, {0.f, 1.f}, {282.f, y}, {44.f, 44.f});
  AddImage(box, "UI_Button", glm::vec4(1.f), true);
  GameObject* tick = Node("Tick", box->transform(), glm::vec2(0.5f), {0.f, 0.f}, {26.f, 26.f});
  AddShape(tick, engine::SpriteShape::RoundedRect, kAccent)->cornerRadius = 5.f;
  auto* sound = box->AddComponent<engine::Toggle>();
  sound->graphic = Handle<GameObject>::From(tick);
  sound->SetIsOn(true);
}

// The list stands on the panel's lower edge: centred at 150 and 250 high, it covers 25 to 275. Its
// heading covers 278 to 314, just below the sound row, which ends at 325 in the 890-high panel.
void BuildStorageList(Transform* p) {
  // A scrolling list of storage rows, clipped by its viewport.
  GameObject* view = Node("Storage", p, {0.f, 0.f}, {300.f, 150.f}, {560.f, 250.f});
  AddShape(view, engine::SpriteShape::Rect, {0.f, 0.f, 0.f, 0.35f}, true);
  view->AddComponent<engine::RectMask>();
  // Anchor and pivot are both at the top centre, so the content grows downwards from the
  // viewport's top edge. Its height starts at zero because fitContent works it out from the rows.
  GameObject* content =
      Node("Content", view->transform(), {0.5f, 1.f}, {0.f, 0.f}, {560.f, 0.f}, {0.5f, 1.f});
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->spacing = 6.f;
  // The side padding leaves 560 - 20 = 540 for a row. Seven rows of 56, six gaps of 6 and 16 of
  // vertical padding come to 444, so 194 units lie outside the 250-high viewport and there is
  // something to scroll.
  column->padding = {10.f, 10.f, 8.f, 8.f};
  column->fitContent = true;
  column->controlChildWidth = true;
  const char* kRows[] = {
      ".45 ACP子弹  <color=#808080>×60</color>  <sprite name=\"2\">60  <sprite name=\"0\">180",
      "7.62×39子弹  <color=#808080>×30</color>  <sprite name=\"2\">30  <sprite name=\"0\">120",
      "医疗针  <color=#808080>×1</color>  <sprite name=\"2\">5  <sprite name=\"0\">200",
      "红点瞄准镜  <sprite name=\"2\">10  <sprite name=\"0\">600",
      "全息瞄准镜  <sprite name=\"2\">10  <sprite name=\"0\">900",
      "5.56×45子弹  <color=#808080>×50</color>  <sprite name=\"2\">50  <sprite name=\"0\">200",
      "7.62×51子弹  <color=#808080>×20</color>  <sprite name=\"2\">40  <sprite name=\"0\">160"};
  for (const char* text : kRows) {
    GameObject* rowObject =
        Node("Row", content->transform(), glm::vec2(0.5f), {0.f, 0.f}, {540.f, 56.f});
    AddShape(rowObject, engine::SpriteShape::RoundedRect, {1.f, 1.f, 1.f, 0.08f}, true)
        ->cornerRadius = 8.f;
    AddLabel(rowObject->transform(), text, 28.f, glm::vec2(0.5f), {0.f, 0.f}, {510.f, 48.f},
             TextAlignment::MiddleLeft);
  }
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = Handle<RectTransform>::From(content->GetComponent<RectTransform>());
  AddLabel(p, "仓库  <sprite name=\"2\">4000", 28.f, {0.f, 0.f}, {300.f, 296.f}, {560.f, 36.f},
           TextAlignment::MiddleLeft, kMuted);
  // The list drifts up and down by itself, so a still picture shows it mid-scroll.
  Handle<engine::ScrollRect> scrollHandle = Handle<engine::ScrollRect>::From(scroll);
  // The callbacks run long after this function returns, so they hold a handle and check it instead
  // of keeping the raw pointer. The tween starts from the position the getter reads, eases to 0.35
  // in three seconds and returns; `view` is the owner that ends it.
  Loop(engine::Tween::To(
           [scrollHandle] {
             const engine::ScrollRect* s = scrollHandle.Get();
             return s != nullptr ? s->verticalNormalizedPosition() : 1.f;
           },
           [scrollHandle](float v) {
             if (engine::ScrollRect* s = scrollHandle.Get()) s->SetVerticalNormalizedPosition(v);
           },
           0.35f, 3.f)
           .SetEase(engine::Ease::InOutSine)
           .SetDelay(0.5f),
       view);
}

}  // namespace

// The title, tabs, buttons and settings hang from the panel's top edge while the storage list
// stands on its bottom edge. Changing the panel's height therefore widens or closes the gap
// between the settings and the list.
void BuildMenuColumn(Transform* canvas) {
  // Below the pause button, which keeps its corner.
  GameObject* panel = Panel("MenuPanel", canvas, {30.f, 40.f}, {600.f, 890.f});
  Transform* p = panel->transform();
  AddLabel(p, "武器库", 44.f, {0.f, 1.f}, {300.f, -40.f}, {560.f, 60.f},
           TextAlignment::MiddleCenter, kAccent);
  BuildMenuTabs(p);
  BuildMenuButtons(p);
  BuildMenuSettings(p);
  BuildStorageList(p);
}

// The card covers 1290 to 1890 across and 560 to 1050 up, in canvas units from the lower left
// corner.
void BuildMissionColumn(Transform* canvas) {
  GameObject* card = Panel("MissionCard", canvas, {1290.f, 560.f}, {600.f, 490.f});
  Transform* c = card->transform();
  AddLabel(c, "任务目标", 40.f, {0.f, 1.f}, {300.f, -40.f}, {560.f, 56.f},
           TextAlignment::MiddleCenter, kAccent);
  const char* kLines[] = {"找到并破解<color=#33FFDD>目标</color>",
                          "已破解<color=#33FFDD>1/4</color>个目标",
                          "破解赏金<sprite name=\"0\"><color=#33FFDD>300</color>",
                          "击杀赏金<sprite name=\"0\"><color=#33FFDD>120</color>",
                          "<color=#FF5858>目标就在附近</color>"};
  float y = -110.f;
  for (const char* line : kLines) {
    AddLabel(c, line, 32.f, {0.f, 1.f}, {250.f, y}, {440.f, 48.f}, TextAlignment::MiddleLeft);
    y -= 56.f;
  }
  // The proximity ring: a ring that glows on a loop, and its filled sector.
  ProgressRing("ProximityRing", c, {1.f, 1.f}, {-85.f, -160.f}, 120.f, kWarn, 0.15f, 0.9f, 2.5f);

  // Backpack capacity and upgrade lines, rich text with sizes and signs.
  AddLabel(c, "背包 120<color=#808080><size=80%>/200</size></color>", 32.f, {0.f, 0.f},
           {300.f, 110.f}, {560.f, 44.f}, TextAlignment::MiddleLeft);
  AddLabel(c, "下一级负重<sprite name=\"2\">350\n需花费<sprite name=\"0\">2000", 30.f, {0.f, 0.f},
           {300.f, 45.f}, {560.f, 80.f}, TextAlignment::MiddleLeft, kMuted);

  // The death screen's revive line and the coin counter, with their signs.
  GameObject* coins = Panel("Coins", canvas, {1290.f, 930.f - 420.f - 20.f}, {600.f, 60.f});
  // This sets the strip's final position, replacing the one given to Panel: it covers 480 to 540,
  // 20 below the card.
  coins->GetComponent<RectTransform>()->SetAnchoredPosition({1290.f, 480.f});
  AddLabel(
      coins->transform(),
      "<sprite name=\"0\"> 2300    <sprite name=\"1\"> 2    消耗<sprite name=\"1\">1 (剩余2次)",
      30.f, glm::vec2(0.5f), {0.f, 0.f}, {570.f, 50.f}, TextAlignment::MiddleCenter);
}

}  // namespace app::gallery
