/*
 * Exercises the UI toolkit from two sides: setters called from code, and simulated presses, moves
 * and releases sent to boxes on a canvas. The widget tests build their objects through the
 * fixture, then compare values, callback logs and world corners with figures worked out by hand.
 * Boxes are placed by their centre, so a 400 wide box at x 960 begins at 760. The event and sprite
 * tests at the end need no canvas. Screen mapping and the sprite registry are reached through
 * static calls, so what one step sets is still there for the next.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_fixture.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

class WidgetTest : public ui_test::UiFixture {};

// The first half changes the value from code and expects silence; the second drags the handle and
// expects one callback for each change of the rounded value.
TEST_F(WidgetTest, SliderCallsBackOnlyForThePlayersChanges) {
  GameObject* object = MakeBox("Slider", {960, 540}, {400, 40});
  auto* slider = object->AddComponent<engine::Slider>();
  GameObject* fill = MakeBox("Fill", object->transform(), {0, 0}, {0, 0});
  slider->fillRect = engine::Handle<RectTransform>::From(fill->GetComponent<RectTransform>());
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  slider->SetMaxValue(10.f);
  slider->SetWholeNumbers(true);
  // With whole numbers on, 3.4 cannot stay as it is. The call must also leave the change list
  // empty, as must the clamp of 20 to 10 after it.
  slider->SetValue(3.4f);
  slider->SetValueWithoutNotify(20.f);
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  slider->SetMaxValue(4.f);  // clamps silently
  EXPECT_FLOAT_EQ(slider->value(), 4.f);
  EXPECT_TRUE(changes.empty());

  // Restores the 0 to 10 range, so a fraction of the 400 wide track times ten is the value before
  // rounding.
  slider->SetMaxValue(10.f);
  // The track's left edge is 960 - 200 = 760, so 0.26 of the width is 104 pixels further right.
  Down(0, {760 + 400 * 0.26f, 540});  // 2.6 rounds to 3
  Move(0, {760 + 400 * 0.27f, 540});  // still 3 (and inside the drag threshold)
  // 0.9 of the track gives 9. The small change in y plays no part in the value.
  Move(0, {760 + 400 * 0.9f, 545});
  Move(0, {2000, 545});  // past the end: the maximum
  Up(0, {2000, 545});
  // Five pointer events give three entries: the move that still rounds to 3 and the release at the
  // maximum add nothing.
  EXPECT_EQ(changes, (std::vector<float>{3.f, 9.f, 10.f}));
  // The fill shows the value through its right anchor: 10 of 10 puts it at 1.
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 1.f);

  slider->interactable = false;
  // The left edge would mean 0, a change from 10, so an unchanged count proves the press was
  // ignored.
  Down(0, {760, 540});
  Up(0, {760, 540});
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(WidgetTest, TogglesFlipOnTapAndGroupsKeepOneOn) {
  // The group sits on the canvas object and the toggles join it through SetGroup, so membership
  // does not depend on being its children.
  auto* group = canvas->gameObject()->AddComponent<engine::ToggleGroup>();
  engine::Toggle* toggles[3];
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    toggles[i] =
        MakeBox("Toggle", {200.f + i * 200.f, 200}, {100, 100})->AddComponent<engine::Toggle>();
    toggles[i]->SetGroup(group);
    toggles[i]->onValueChanged.AddListener(
        [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
  }
  toggles[0]->SetIsOn(true);  // from code: no callback
  // Turning on toggle 1 must turn off toggle 0, and neither change may reach the log.
  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(toggles[0]->isOn()) << "the group still keeps one on";
  EXPECT_TRUE(log.empty());

  auto tap = [&](float x) {
    Down(0, {x, 200});
    Up(0, {x, 200});
  };
  // Toggle 2 is centred at 200 + 2 * 200 = 600. The one losing its state reports before the one
  // gaining it, hence "1-" ahead of "2+".
  tap(600);
  EXPECT_EQ(log, (std::vector<std::string>{"1-", "2+"}));
  tap(600);  // tapping the one that is on leaves it on
  EXPECT_TRUE(toggles[2]->isOn());
  group->allowSwitchOff = true;
  // The same tap that was refused a moment ago now switches toggle 2 off, which leaves the group
  // with none on.
  tap(600);
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log.back(), "2-");
}

TEST_F(WidgetTest, AToggleGraphicWiredAfterCreationFollowsTheStateSetFromCode) {
  // Built from code, the graphic is assigned after the toggle's Awake; setting the state it
  // already has must still hide or show the graphic.
  auto* toggle = MakeBox("Toggle", {200, 200}, {100, 100})->AddComponent<engine::Toggle>();
  GameObject* check = engine::GameObject::Create("Check", toggle->transform());
  toggle->graphic = engine::Handle<GameObject>::From(check);
  // The toggle is already off, so a setter that returned early on an equal value would leave the
  // check mark showing.
  toggle->SetIsOn(false);
  EXPECT_FALSE(check->activeSelf());
  toggle->SetIsOn(true);
  EXPECT_TRUE(check->activeSelf());
}

TEST_F(WidgetTest, RectTransformAnchorsAndScreenConversions) {
  // The panel spans x 560 to 1360 and y 340 to 740, with y growing upwards. The expected corners
  // below are measured from these edges.
  GameObject* panel = MakeBox("Panel", {960, 540}, {800, 400});
  GameObject* corner = engine::GameObject::Create("Corner", panel->transform());
  auto* rect = corner->AddComponent<RectTransform>();
  rect->SetAnchors({1, 1}, {1, 1});  // the panel's top-right corner
  rect->SetPivot({1, 1});
  rect->SetSizeDelta({100, 50});
  rect->SetAnchoredPosition({-10, -10});
  // Corner 0 is bottom left, 1 top left and 2 top right. With the pivot at its own top right, the
  // child ends at 1360 - 10 and 740 - 10, and begins 100 further left.
  auto corners = rect->GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 1350.f, 1e-3);  // panel right edge 1360, inset 10
  EXPECT_NEAR(corners[2].y, 730.f, 1e-3);
  EXPECT_NEAR(corners[0].x, 1250.f, 1e-3);

  // Stretching children follow their parent's size.
  GameObject* fill = engine::GameObject::Create("Fill", panel->transform());
  auto* fillRect = fill->AddComponent<RectTransform>();
  fillRect->StretchToParent();
  // Widening about the centre moves the right edge to 960 + 500 = 1460, so the anchored corner
  // follows to 1450 without being touched.
  panel->GetComponent<RectTransform>()->SetSizeDelta({1000, 400});
  EXPECT_FLOAT_EQ(fillRect->rect().width(), 1000.f);
  EXPECT_NEAR(rect->GetWorldCorners()[2].x, 1450.f, 1e-3);

  // Rotated and scaled: local points still invert the transform.
  panel->transform()->SetLocalEulerAngles({0, 0, 90});
  panel->transform()->SetLocalScale({2, 2, 1});
  glm::vec2 local;
  // A quarter turn points the panel's local x axis up the screen, and the scale of 2 halves
  // distances on the way back: 100 pixels up becomes (50, 0).
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *panel->GetComponent<RectTransform>(), {960, 540 + 100}, local));
  EXPECT_NEAR(glm::length(local - glm::vec2(50, 0)), 0.f, 1e-3) << local.x << "," << local.y;
  // The 1000 wide panel now reaches 500 * 2 = 1000 pixels up and down, so 900 is inside.
  EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(
      *panel->GetComponent<RectTransform>(), {960, 540 + 900}));
  // Its 400 height now lies across the screen and reaches 200 * 2 = 400 pixels to each side, so
  // 500 is outside.
  EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(
      *panel->GetComponent<RectTransform>(), {960 + 500, 540}));
}

TEST_F(WidgetTest, CanvasMatchesWidthAndHeightInLogSpaceAndKeepsTheSafeArea) {
  struct Case {
    glm::vec2 pixels;
    glm::vec2 canvasSize;
  };
  // The scale is the geometric mean of the width and height ratios. For 2400 x 1080 these are 1.25
  // and 1, giving about 1.118 and a canvas of roughly 2147 x 966. Doubling both sides leaves the
  // canvas at its reference size.
  const Case cases[] = {
      {{1920, 1080}, {1920, 1080}},
      {{3840, 2160}, {1920, 1080}},
      {{2400, 1080}, {1920 * std::sqrt(2400.f / 1920.f), 1080 / std::sqrt(2400.f / 1920.f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels.x);
    engine::ScreenMapping::SetPixelSize(c.pixels);
    // The canvas is synced after each new pixel size, before its rectangle is read.
    canvas->SyncToScreen();
    const glm::vec2 size = canvas->GetComponent<RectTransform>()->rect().size();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f);
  }
  // A notch of 120 pixels on the left of a 2400 x 1080 phone.
  engine::ScreenMapping::SetSafeArea({120, 0}, {2400, 1080});
  GameObject* safe = engine::GameObject::Create("Safe", canvas->transform());
  safe->AddComponent<RectTransform>();
  safe->AddComponent<engine::SafeArea>();
  // The loop left the screen at 2400 x 1080, so the scale is still about 1.118 and the 120 pixel
  // inset comes to about 107 canvas units.
  const float scale = engine::ScreenMapping::Current().ScaleFactor();
  EXPECT_NEAR(safe->GetComponent<RectTransform>()->GetWorldCorners()[0].x, 120.f / scale, 0.01f);
  engine::ScreenMapping::SetLockToReference(true);  // a replay: exactly the reference canvas
  canvas->SyncToScreen();
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect().size(), glm::vec2(1920, 1080));
}

TEST_F(WidgetTest, LayoutGroupsPlaceChildrenAndRebuildOnlyWhenDirty) {
  GameObject* list = MakeBox("List", {500, 500}, {400, 100});
  auto* vertical = list->AddComponent<engine::VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the sums below show: 20 above and below the items,
  // and 400 - 10 - 10 = 380 for the inner width.
  vertical->padding = {10, 10, 20, 20};
  vertical->spacing = 5;
  vertical->fitContent = true;
  vertical->childAlignment = engine::TextAlignment::UpperCenter;
  GameObject* items[3];
  for (int i = 0; i < 3; ++i)
    items[i] = MakeBox("Item", list->transform(), {0, 0}, {200, 50.f + i * 10});
  vertical->Rebuild();
  EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->rect().height(),
                  20 + 50 + 5 + 60 + 5 + 70 + 20);
  // Gives the top left world corner, from which offsets to the right and downwards are measured.
  const auto top = [](GameObject* o) {
    return o->GetComponent<RectTransform>()->GetWorldCorners()[1];
  };
  // Read after the rebuild, because fitting the content has changed the list's height from 100 to
  // 230.
  const float listTop = top(list).y;
  EXPECT_NEAR(top(items[0]).y, listTop - 20, 1e-3);
  // Top padding 20, first item 50 and one gap of 5 make 75.
  EXPECT_NEAR(top(items[1]).y, listTop - 75, 1e-3);
  // Centring leaves (380 - 200) / 2 = 90 on each side, and the left padding of 10 makes it 100.
  EXPECT_NEAR(top(items[2]).x, top(list).x + 100, 1e-3) << "centred in the 380 inner width";

  items[1]->SetActive(false);
  EXPECT_TRUE(vertical->isDirty());
  vertical->Rebuild();
  // The third item takes over the second one's offset of 75. The list's top is read again since
  // the list has become shorter too.
  EXPECT_NEAR(top(items[2]).y, top(list).y - 75, 1e-3) << "the hidden item leaves no gap";

  // Counting starts once the layout is up to date, so the ten rebuilds stand for frames in which
  // nothing changed and must not allocate.
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) vertical->Rebuild();
  EXPECT_FALSE(vertical->isDirty());
  EXPECT_EQ(counter.Allocations(), 0u);

  GameObject* row = MakeBox("Row", {500, 900}, {600, 100});
  auto* horizontal = row->AddComponent<engine::HorizontalLayoutGroup>();
  horizontal->spacing = 10;
  horizontal->padding = {0, 20, 10, 10};
  horizontal->controlChildHeight = true;
  horizontal->childAlignment = engine::TextAlignment::MiddleRight;
  GameObject* a = MakeBox("A", row->transform(), {0, 0}, {100, 30});
  GameObject* b = MakeBox("B", row->transform(), {0, 0}, {150, 30});
  horizontal->Rebuild();
  // 260 wide in a 580 inner width, pushed right: A starts at 320.
  EXPECT_NEAR(top(a).x - top(row).x, 320.f, 1e-3);
  // A's start at 320, its width of 100 and the spacing of 10 put B at 430.
  EXPECT_NEAR(top(b).x - top(row).x, 430.f, 1e-3);
  // Controlled height replaces the children's own 30 with the row's 100 less 10 above and 10
  // below.
  EXPECT_FLOAT_EQ(b->GetComponent<RectTransform>()->rect().height(), 80.f);
  EXPECT_NEAR(top(row).y - top(a).y, 10.f, 1e-3);

  // Three cells and two gaps need 320 of the 330 width; a fourth would need 430. The cells' own 1
  // x 1 size is replaced by the cell size.
  GameObject* grid = MakeBox("Grid", {1400, 500}, {330, 100});
  auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
  cells->cellSize = {100, 100};
  cells->spacing = {10, 10};
  GameObject* last = nullptr;
  for (int i = 0; i < 5; ++i) last = MakeBox("Cell", grid->transform(), {0, 0}, {1, 1});
  cells->Rebuild();
  // Three columns fit in 330; the fifth cell is the second of the second row.
  EXPECT_NEAR(top(last).x - top(grid).x, 110.f, 1e-3);
  EXPECT_NEAR(top(grid).y - top(last).y, 110.f, 1e-3);
  EXPECT_EQ(last->GetComponent<RectTransform>()->rect().size(), glm::vec2(100, 100));
}

TEST_F(WidgetTest, TextRelaysOutOnlyWhenSomethingChanged) {
  GameObject* label = MakeBox("Label", {960, 540}, {200, 100});
  label->GetComponent<engine::Image>()->SetEnabled(false);
  auto* text = engine::GameObject::Create("Text", label->transform())->AddComponent<engine::Text>();
  text->rectTransform()->StretchToParent();
  text->SetFontSize(20);
  text->SetText("共获得赏金<color=#33FFDD>1200</color>");
  EXPECT_EQ(text->layout().lines().size(), 1u);
  // Keeps the address to show at the end that a new layout reuses the same object.
  const engine::TextLayout* first = &text->layout();
  // Created after the first layout, whose allocations are allowed; the ten repeated reads must
  // find it ready.
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) text->layout();
  EXPECT_EQ(counter.Allocations(), 0u);
  // Only the parent is resized. The text is stretched to it, so it must notice the change through
  // its own rectangle.
  label->GetComponent<RectTransform>()->SetSizeDelta({80, 100});
  EXPECT_EQ(text->layout().lines().size(), 2u) << "a narrower rectangle wraps";
  EXPECT_EQ(first, &text->layout());
}

}  // namespace

namespace {

// Changes the listener list from inside listeners. The first pass logs "once 1" and "later 1"; the
// listener added during it waits for the second pass, which logs "added 2".
TEST(UiEvent, ListenersMayRemoveThemselvesAndAddOthersWhileItRuns) {
  engine::UiEvent<int> event;
  std::vector<std::string> log;
  // Declared ahead of the lambda and captured by reference, since the id is known only after
  // AddListener returns.
  engine::UiEvent<int>::ListenerId self = 0;
  self = event.AddListener([&](int v) {
    log.push_back("once " + std::to_string(v));
    // The lambda goes on using its captures after this call, so the event has to keep it alive
    // until it returns.
    event.RemoveListener(self);
    event.AddListener([&](int w) { log.push_back("added " + std::to_string(w)); });
  });
  const auto later = event.AddListener([&](int v) { log.push_back("later " + std::to_string(v)); });
  // Runs in both passes, so the second time it removes an id that is already gone, which must do
  // no harm.
  event.AddListener([&](int) { event.RemoveListener(later); });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"once 1", "later 1", "added 2"}));
  // Left are the remover and the listener added in the first pass.
  EXPECT_EQ(event.listenerCount(), 2);
}

TEST(SpriteRegistry, LoadsTheShippedSpritesAndSkipsBadEntries) {
  ASSERT_TRUE(engine::SpriteRegistry::Load(EXFIL_TEST_DIR "/../data/ui/sprites.json"));
  for (const char* name : {"0", "1", "2"})
    EXPECT_NE(engine::SpriteRegistry::Find(name), nullptr) << name;

  const std::string path = ::testing::TempDir() + "/sprites_bad.json";
  {
    // The inner scope closes the file, so its text is on disk before the registry reads it.
    std::ofstream file(path);
    file << R"({"sprites": [
      {"name": "ok", "shape": "circle", "size": [32, 16]},
      {"name": "shapeless", "shape": "hexagon"},
      {"name": "tiny", "shape": "rect", "size": [0, 10]},
      {"name": "picture", "shape": "bitmap"}
    ]})";
  }
  // Starts after the shipped sprites have loaded, so the three errors counted below come from the
  // bad file, one for each refused entry.
  testing_support::LogCapture capture;
  EXPECT_FALSE(engine::SpriteRegistry::Load(path));
  // One good entry survives although the load returns false, and the sprites loaded before are
  // replaced rather than added to.
  EXPECT_EQ(engine::SpriteRegistry::count(), 1);
  ASSERT_NE(engine::SpriteRegistry::Find("ok"), nullptr);
  EXPECT_EQ(engine::SpriteRegistry::Find("ok")->size, glm::vec2(32, 16));
  EXPECT_EQ(capture.CountLevel(engine::LogLevel::Error), 3);
  bool named = false;
  // The message must name the entry by its index and list the shapes allowed, so that whoever
  // edits the file can find the mistake.
  for (const auto& line : capture.Lines()) {
    named = named ||
            line.text.find(
                "sprites[1].shape: must be bitmap, rect, roundedRect, circle, ring or picture") !=
                std::string::npos;
  }
  EXPECT_TRUE(named);
  // The registry outlives the test, so it is emptied for whatever runs next.
  engine::SpriteRegistry::Clear();
}

}  // namespace
