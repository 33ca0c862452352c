/*
 * Sends synthetic pointers into the UI event system and checks which objects hear them, in what
 * order, and when a button clicks. A typical test places boxes, presses, moves and releases
 * through the fixture, then compares a log shared by its recorders with the expected sequence.
 * Creation order is part of the setup, because a later sibling covers an earlier one. The final
 * test takes the longer path instead: it queues input events and ticks the engine, so input,
 * layout, scrolling and drawing state are exercised together.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "support/alloc_counter.h"

namespace {

using engine::GameObject;
using Log = std::vector<std::string>;
using ui_test::Recorder;

class EventSystemTest : public ui_test::UiFixture {
 protected:
  // Shared by the recorders of one test, so it shows the order of events across objects and not
  // just within one.
  Log log;
};

// One move past the threshold gives both BeginDrag and Drag, so the two long moves log one
// BeginDrag and two Drags. The release then runs Up, Drop, EndDrag, and no Click follows.
TEST_F(EventSystemTest, DropReachesTargetBeforeDragEndsAndCancelsTheClick) {
  GameObject* source = MakeBox("Source", {200, 200}, {200, 200});
  GameObject* target = MakeBox("Target", {1000, 500}, {300, 300});
  auto* sourceRecorder = source->AddComponent<Recorder>("source", &log);
  target->AddComponent<Recorder>("target", &log);

  Down(0, {200, 200});
  Move(0, {205, 203});  // inside the threshold: no drag yet
  EXPECT_EQ(log, (Log{"source:Down"}));
  Move(0, {600, 350});
  Move(0, {1000, 500});
  Up(0, {1000, 500});

  EXPECT_EQ(log, (Log{"source:Down", "source:BeginDrag", "source:Drag", "source:Drag", "source:Up",
                      "target:Drop(Source)", "source:EndDrag"}));
  // The last event seen is EndDrag. It still carries the point where the press began, while its
  // current raycast has moved on to the object under the release.
  EXPECT_EQ(sourceRecorder->last.pressPosition, glm::vec2(200, 200));
  EXPECT_EQ(sourceRecorder->last.pointerCurrentRaycast.Get(), target);
}

TEST_F(EventSystemTest, PressCapturesThePointerAndClicksOnlyOnTheSameTarget) {
  GameObject* a = MakeBox("A", {200, 200}, {100, 100});
  GameObject* b = MakeBox("B", {600, 200}, {100, 100});
  a->AddComponent<Recorder>("a", &log);
  b->AddComponent<Recorder>("b", &log);

  Down(0, {200, 200});
  Up(0,
     {600, 200});  // released over B: the up goes to A, nobody clicks (no drag: no handler moved)
  // The release point differs from the press point but is still inside A, which spans 150 to 250
  // on both axes. A click needs the same object, not the same position.
  Down(0, {210, 190});
  Up(0, {205, 195});
  EXPECT_EQ(log, (Log{"a:Down", "a:Up", "a:Down", "a:Up", "a:Click"}));
}

// The two gestures are interleaved, so state shared between pointers would show up as a wrong id,
// a wrong press position or a missing BeginDrag. Both releases happen over the object being
// dragged, which therefore receives its own drop.
TEST_F(EventSystemTest, PointersKeepSeparateGestures) {
  GameObject* left = MakeBox("Left", {300, 300}, {400, 400});
  GameObject* right = MakeBox("Right", {1500, 300}, {400, 400});
  auto* l = left->AddComponent<Recorder>("left", &log);
  auto* r = right->AddComponent<Recorder>("right", &log);

  Down(0, {300, 300});
  Down(1, {1500, 300});
  Move(0, {350, 300});
  Move(1, {1500, 250});
  Move(1, {1500, 240});
  Up(0, {350, 300});
  Up(1, {1500, 240});

  EXPECT_EQ(log, (Log{"left:Down", "right:Down", "left:BeginDrag", "left:Drag", "right:BeginDrag",
                      "right:Drag", "right:Drag", "left:Up", "left:Drop(Left)", "left:EndDrag",
                      "right:Up", "right:Drop(Right)", "right:EndDrag"}));
  EXPECT_EQ(l->last.pointerId, 0);
  EXPECT_EQ(r->last.pointerId, 1);
  EXPECT_EQ(r->last.pressPosition, glm::vec2(1500, 300));
  EXPECT_EQ(l->last.pressPosition, glm::vec2(300, 300));
}

// An event climbs from the hit object to the first ancestor with a handler and stops there. Both
// recorders on Parent hear it, in the order they were added, and Grand hears nothing.
TEST_F(EventSystemTest, DeliversToEveryHandlerOnTheNearestObjectWithOne) {
  GameObject* grand = MakeBox("Grand", {500, 500}, {400, 400});
  GameObject* parent = MakeBox("Parent", grand->transform(), {200, 200}, {300, 300});
  GameObject* leaf = MakeBox("Leaf", parent->transform(), {150, 150}, {100, 100});
  grand->AddComponent<Recorder>("grand", &log);
  parent->AddComponent<Recorder>("first", &log);
  parent->AddComponent<Recorder>("second", &log);

  Down(0, {500, 500});  // hits Leaf, which has no handler
  Move(0, {540, 500});
  EXPECT_EQ(log, (Log{"first:Down", "second:Down", "first:BeginDrag", "second:BeginDrag",
                      "first:Drag", "second:Drag"}));
  (void)leaf;
}

TEST_F(EventSystemTest, TopMostGraphicWinsAcrossSiblingsAndCanvasOrder) {
  GameObject* below = MakeBox("Below", {500, 500}, {200, 200});
  GameObject* above = MakeBox("Above", {500, 500}, {200, 200});
  EXPECT_EQ(events->Raycast({500, 500}), above);  // later sibling draws on top

  engine::Canvas* overlay = MakeCanvas("Overlay", 5);
  engine::Canvas* under = MakeCanvas("Under", -5);
  // Popup spans 475 to 525, so (500, 500) hits it but (450, 450) falls through to Above. Hidden
  // spans 100 to 900 on the lowest canvas, so it is reached only where nothing above it lies, as
  // at (800, 800).
  GameObject* popup = MakeBox("Popup", overlay->transform(), {500, 500}, {50, 50});
  MakeBox("Hidden", under->transform(), {500, 500}, {800, 800});
  EXPECT_EQ(events->Raycast({500, 500}), popup);
  EXPECT_EQ(events->Raycast({450, 450}), above);
  ASSERT_NE(events->Raycast({800, 800}), nullptr);
  EXPECT_EQ(events->Raycast({800, 800})->name(), "Hidden");

  // With Above out of the raycast, the next graphic down answers: Below covers the same 400 to 600
  // square and still beats Hidden on the lower canvas.
  above->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(events->Raycast({450, 450}), below);
  EXPECT_EQ(events->Raycast({100, 1000}), nullptr);
}

TEST_F(EventSystemTest, CanvasGroupsBlockAndPassThrough) {
  GameObject* button = MakeBox("Button", {500, 500}, {200, 200});
  auto* clickable = button->AddComponent<engine::Button>();
  int clicks = 0;
  clickable->onClick.AddListener([&] { ++clicks; });
  // Created after the button on the same canvas, so it lies on top of it.
  GameObject* screen = MakeBox("Screen", {960, 540}, {1920, 1080});  // a full-screen blocker
  auto* group = screen->AddComponent<engine::CanvasGroup>();

  auto tap = [&] {
    Down(3, {500, 500});
    Up(3, {500, 500});
  };
  tap();
  EXPECT_EQ(clicks, 0) << "an opaque screen on top blocks";
  group->blocksRaycasts = false;
  tap();
  EXPECT_EQ(clicks, 1) << "a group that does not block lets pointers through";

  // The screen already lets pointers through at this point, so an unchanged count can come only
  // from the button's own group.
  auto* buttonGroup = button->AddComponent<engine::CanvasGroup>();
  buttonGroup->interactable = false;
  tap();
  EXPECT_EQ(clicks, 1) << "a non-interactable group keeps its buttons from reacting";
}

TEST_F(EventSystemTest, DragThresholdInAScrollViewCancelsTheButtonClick) {
  GameObject* view = MakeBox("View", {500, 500}, {400, 400});
  view->AddComponent<engine::RectMask>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = MakeBox("Content", view->transform(), {200, 0}, {400, 1200});
  // Pivot and anchor now sit at the top, so an anchored y of 0 puts the content's top edge at the
  // view's top and a positive y scrolls towards the end of the list.
  content->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 1.f});
  content->GetComponent<engine::RectTransform>()->SetAnchors({0, 1}, {0, 1});
  content->GetComponent<engine::RectTransform>()->SetAnchoredPosition({200, 0});
  scroll->content =
      engine::Handle<engine::RectTransform>::From(content->GetComponent<engine::RectTransform>());
  // The content reaches from y -500 to 700, so a centre 1150 above its bottom is y 650 on the
  // canvas, and the item covers 610 to 690.
  GameObject* button = MakeBox("Item", content->transform(), {200, 1150}, {300, 80});
  int clicks = 0;
  button->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });

  // The item sits near the content's top, which is at the view's top (y 700).
  Down(0, {500, 650});
  Move(0, {500, 656});  // inside the threshold
  Up(0, {500, 656});
  EXPECT_EQ(clicks, 1);

  // The content follows the pointer by the full distance from the press: 750 - 650 gives the 100
  // expected below, with nothing lost to the threshold.
  Down(0, {500, 650});
  Move(0, {500, 750});
  Up(0, {500, 750});
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
  EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, 100.f);

  // The largest scroll is content height minus view height, 1200 - 400 = 800, where the normalized
  // position is 0. The drag asks for 1250 more than the current 100.
  Down(0, {500, 650});
  Move(0, {500, 1900});  // far past the end of the content: clamped
  Up(0, {500, 1900});
  EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, 800.f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);
  Down(0, {500, 650});
  Move(0, {500, -2000});
  Up(0, {500, -2000});
  EXPECT_FLOAT_EQ(content->GetComponent<engine::RectTransform>()->anchoredPosition().y, 0.f);

  // The content itself reaches down to y -500 here, so without the mask, which ends at y 300, this
  // press would hit it.
  Down(0, {500, 200});  // outside the viewport's mask: the hidden part of the list is not hit
  EXPECT_EQ(events->GetPointer(0)->pointerPressRaycast.Get(), nullptr);
  Up(0, {500, 200});
}

// Switching the system off ends the gesture with Up and EndDrag but no Drop. The real release that
// follows finds nothing held and adds nothing to the log.
TEST_F(EventSystemTest, DisablingTheEventSystemReleasesHeldPointers) {
  GameObject* stick = MakeBox("Stick", {300, 300}, {300, 300});
  stick->AddComponent<Recorder>("stick", &log);
  Down(2, {300, 300});
  Move(2, {400, 300});
  events->SetEnabled(false);
  EXPECT_EQ(log, (Log{"stick:Down", "stick:BeginDrag", "stick:Drag", "stick:Up", "stick:EndDrag"}));
  Up(2, {400, 300});
  EXPECT_EQ(log.size(), 5u);
}

// Counts events in an integer, because a Recorder builds strings and would itself allocate inside
// the measured section.
class CountingHandler final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IDragHandler,
                              public engine::IPointerUpHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { ++events; }
  void OnDrag(engine::PointerEventData&) override { ++events; }
  void OnPointerUp(engine::PointerEventData&) override { ++events; }
  int events = 0;
};

TEST_F(EventSystemTest, DispatchDoesNotAllocate) {
  for (int i = 0; i < 20; ++i) {
    MakeBox("Filler", {100.f + i * 80.f, 900}, {60, 60});
  }
  auto* handler = MakeBox("Pad", {1400, 400}, {800, 600})->AddComponent<CountingHandler>();
  // Starts after the scene is built, with no warm-up gesture, so the very first press must not
  // allocate either.
  testing_support::AllocationCounter counter;
  for (int round = 0; round < 5; ++round) {
    Down(0, {1200, 400});
    Down(1, {1500, 300});
    for (int step = 0; step < 10; ++step) {
      Move(0, {1200.f + step * 15.f, 400});
      Move(1, {1500, 300.f + step * 15.f});
    }
    Up(0, {1350, 400});
    Up(1, {1500, 450});
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  // Step 0 moves to the press point and causes no drag, while step 1 is already 15 units away.
  // That leaves 9 drags per pointer, plus 2 downs and 2 ups: 22 events a round, 110 in total.
  EXPECT_EQ(handler->events, 5 * (2 + 2 * 9 + 2));
}

}  // namespace

namespace {

TEST_F(EventSystemTest, AMenuTicksWithoutAllocating) {
  engine::Engine& engine = *engine::Engine::Current();
  engine::InputSystem input(engine);

  GameObject* view = MakeBox("View", {960, 540}, {600, 400});
  view->AddComponent<engine::RectMask>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* content = engine::GameObject::Create("Content", view->transform());
  auto* contentRect = content->AddComponent<engine::RectTransform>();
  // Anchoring to both ends of the view's top edge with a zero size delta makes the content as wide
  // as the view. Its height is left to the layout group through fitContent.
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetSizeDelta({0, 0});
  auto* list = content->AddComponent<engine::VerticalLayoutGroup>();
  list->fitContent = true;
  list->controlChildWidth = true;
  list->spacing = 8;
  scroll->content = engine::Handle<engine::RectTransform>::From(contentRect);
  int clicks = 0;
  for (int i = 0; i < 12; ++i) {
    GameObject* entry = MakeBox("Entry", content->transform(), {0, 0}, {100, 90});
    entry->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    auto* label =
        engine::GameObject::Create("Label", entry->transform())->AddComponent<engine::Text>();
    label->rectTransform()->StretchToParent();
    label->SetText("获得击杀赏金<color=#33FFDD>" + std::to_string(i * 100) + "</color>");
  }

  // Only queues the event; it takes effect in the Tick that follows, so each phase of a gesture
  // gets a frame of its own.
  auto pointer = [&](engine::PointerPhase phase, glm::vec2 at) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Pointer;
    e.id = 0;
    e.phase = phase;
    e.position = at;
    input.QueueEvent(e);
  };
  // Splits the travel into five equal moves, so 300 becomes 60 a frame. A travel of 0 never leaves
  // the press point and ends as a tap.
  auto gesture = [&](float dy) {
    pointer(engine::PointerPhase::Down, {960, 600});
    engine.Tick();
    for (int step = 1; step <= 5; ++step) {
      pointer(engine::PointerPhase::Move, {960, 600 + dy * step / 5});
      engine.Tick();
    }
    pointer(engine::PointerPhase::Up, {960, 600 + dy});
    engine.Tick();
  };
  // Two full rounds run first so that buffers which grow on first use have reached their size
  // before counting begins. Scrolling up and back by the same distance returns the list to its
  // start.
  for (int warm = 0; warm < 2; ++warm) {
    gesture(300);
    gesture(-300);
    gesture(0);
  }
  const int clicksBefore = clicks;
  testing_support::AllocationCounter counter;
  for (int round = 0; round < 3; ++round) {
    gesture(300);
    gesture(-300);
    gesture(0);
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  // Each round has two drags and one tap, so three rounds add three clicks.
  EXPECT_EQ(clicks - clicksBefore, 3) << "only the taps click";
  EXPECT_GT(contentRect->rect().height(), 12 * 90.f);
  // The measured rounds finish where they began, so one more upward drag is needed to prove that
  // the list moves at all.
  gesture(300);
  EXPECT_GT(contentRect->anchoredPosition().y, 250.f) << "the list really scrolled";
}

}  // namespace
