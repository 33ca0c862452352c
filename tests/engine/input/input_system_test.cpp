#include "engine/input/input_system.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::InputEvent;
using engine::InputSystem;
using engine::PointerPhase;

class Sink final : public engine::IPointerEventSink {
 public:
  void OnPointerEvent(const engine::PointerEvent& e) override {
    const char* phase = e.phase == PointerPhase::Down ? "down"
                        : e.phase == PointerPhase::Up ? "up"
                                                      : "move";
    log.push_back(std::to_string(e.id) + phase);
  }
  std::vector<std::string> log;
};

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ScreenMapping::Reset();
    engine = std::make_unique<engine::Engine>();
    input = std::make_unique<InputSystem>(*engine);
    InputSystem::SetPointerSink(&sink);
  }
  void TearDown() override {
    InputSystem::SetPointerSink(nullptr);
    input.reset();
    engine.reset();
    engine::ScreenMapping::Reset();
  }
  void Key(const char* name, bool down) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.SetName(name);
    e.down = down;
    input->QueueEvent(e);
  }
  void Touch(int id, PointerPhase phase, glm::vec2 topLeftPixels) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.id = id;
    e.phase = phase;
    e.position = topLeftPixels;
    input->QueueEvent(e);
  }

  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<InputSystem> input;
  Sink sink;
};

TEST_F(InputSystemTest, KeysPulseDownAndUpForExactlyTheirTick) {
  Key("W", true);
  Key("W", true);  // a repeat: no second edge
  engine->Tick();
  EXPECT_TRUE(input->GetKey("w"));
  EXPECT_TRUE(engine::Input::GetKeyDown("W"));
  engine->Tick();
  EXPECT_TRUE(input->GetKey("W"));
  EXPECT_FALSE(input->GetKeyDown("W"));
  Key("W", false);
  Key("Space", true);
  Key("Space", false);  // pressed and released inside one tick: both edges are seen
  engine->Tick();
  EXPECT_FALSE(input->GetKey("W"));
  EXPECT_TRUE(input->GetKeyUp("W"));
  EXPECT_TRUE(input->GetKeyDown("Space"));
  EXPECT_TRUE(input->GetKeyUp("Space"));
  engine->Tick();
  EXPECT_FALSE(input->GetKeyUp("W"));
  EXPECT_FALSE(input->GetKey("Unknown Key"));
}

TEST_F(InputSystemTest, HeldButtonsReachOnlyTheHolderUntilTheTickAfterItLetsGo) {
  InputEvent pad;
  pad.kind = InputEvent::Kind::GamepadButton;
  pad.SetName("b");
  pad.down = true;
  input->HoldButtons();
  Key("Escape", true);
  input->QueueEvent(pad);
  engine->Tick();
  EXPECT_FALSE(input->GetKeyDown("Escape"));
  EXPECT_FALSE(input->GetKey("Escape"));
  EXPECT_FALSE(input->GetGamepadButtonDown("b"));
  EXPECT_TRUE(input->holderView().GetKeyDown("Escape"));
  EXPECT_TRUE(input->holderView().GetGamepadButtonDown("b"));
  // The holder closes on that key: the rest of the tick still must not see it.
  input->ReleaseButtons();
  input->ReleaseButtons();  // unmatched: ignored
  EXPECT_FALSE(input->GetKeyDown("Escape"));
  engine->Tick();
  EXPECT_FALSE(input->buttonsHeld());
  EXPECT_TRUE(input->GetKey("Escape")) << "still down, but its press was the holder's";
  EXPECT_FALSE(input->GetKeyDown("Escape"));
  Key("Escape", false);
  Key("Escape", true);
  engine->Tick();
  EXPECT_TRUE(input->GetKeyDown("Escape"));
}

TEST_F(InputSystemTest, TouchesBecomePointersInReferenceUnitsAndStrayEventsAreDropped) {
  engine::ScreenMapping::SetPixelSize({960, 540});  // half the reference: 2 units per pixel
  Touch(0, PointerPhase::Move, {10, 10});           // never pressed
  Touch(1, PointerPhase::Up, {10, 10});
  Touch(0, PointerPhase::Down, {100, 40});
  Touch(0, PointerPhase::Down, {120, 40});  // the first press was lost: it is ended first
  Touch(3, PointerPhase::Down, {900, 500});
  engine->Tick();
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0down", "0up", "0down", "3down"}));
  ASSERT_EQ(input->pointerEvents().size(), 4u);
  const engine::PointerEvent& last = input->pointerEvents()[3];
  EXPECT_EQ(last.position, glm::vec2(1800, 80)) << "bottom-left origin, reference units";
  EXPECT_EQ(last.screenPosition, glm::vec2(900, 40));
  EXPECT_EQ(last.frame, engine::Time::frameCount());
  EXPECT_EQ(input->pointerCount(), 2);
}

TEST_F(InputSystemTest, MovesOfAPointerWithinATickArriveAsOne) {
  Touch(0, PointerPhase::Down, {100, 1000});
  Touch(0, PointerPhase::Move, {110, 1000});
  Touch(1, PointerPhase::Down, {500, 1000});
  Touch(0, PointerPhase::Move, {120, 1000});
  Touch(0, PointerPhase::Up, {130, 1000});  // the pending move goes out before the release
  Touch(1, PointerPhase::Move, {510, 990});
  Touch(1, PointerPhase::Move, {520, 980});
  engine->Tick();
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0down", "1down", "0move", "0up", "1move"}));
  EXPECT_EQ(input->pointerEvents()[2].position.x, 120.f);
  EXPECT_EQ(input->pointerEvents()[4].position, glm::vec2(520, 100));
}

TEST_F(InputSystemTest, AnInstalledSourceReplacesTheDevices) {
  input->SetSource(std::make_unique<engine::NullInputSource>());
  Key("W", true);
  engine->Tick();
  EXPECT_FALSE(input->GetKey("W"));
  input->SetSource(nullptr);
  engine->Tick();
  EXPECT_FALSE(input->GetKey("W")) << "events queued meanwhile were not kept for later";
}

TEST_F(InputSystemTest, MouseLookTakesTheMouseOutOfThePointers) {
  InputEvent press;
  press.kind = InputEvent::Kind::MouseButton;
  press.button = 0;
  press.down = true;
  press.position = {500, 500};
  input->QueueEvent(press);
  engine->Tick();
  ASSERT_EQ(sink.log, (std::vector<std::string>{"-1down"}));
  input->SetMouseLook(true);  // a held press is released, so nothing stays pressed
  EXPECT_EQ(sink.log.back(), "-1up");
  InputEvent motion;
  motion.kind = InputEvent::Kind::MouseMotion;
  motion.delta = {4, 3};
  input->QueueEvent(motion);
  InputEvent release = press;
  release.down = false;
  input->QueueEvent(release);
  engine->Tick();
  EXPECT_EQ(sink.log.size(), 2u);
  EXPECT_EQ(input->mouseDelta(), glm::vec2(4, -3)) << "+Y up";
  EXPECT_TRUE(input->GetMouseButtonUp(0));
}

TEST_F(InputSystemTest, EventsWithNonFiniteValuesAreDropped) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  Touch(0, PointerPhase::Down, {100, 100});
  engine->Tick();
  InputEvent motion;
  motion.kind = InputEvent::Kind::MouseMotion;
  motion.delta = {kInf, 0.f};
  InputEvent axis;
  axis.kind = InputEvent::Kind::GamepadAxis;
  axis.SetName("rightx");
  axis.value = kNaN;
  InputEvent wheel;
  wheel.kind = InputEvent::Kind::MouseWheel;
  wheel.delta = {0.f, kNaN};
  testing_support::LogCapture log;
  for (const InputEvent& e : {motion, axis, wheel}) input->QueueEvent(e);
  Touch(0, PointerPhase::Move, {kNaN, 100});
  engine->Tick();
  EXPECT_EQ(input->mouseDelta(), glm::vec2(0.f));
  EXPECT_EQ(input->mouseScrollDelta(), glm::vec2(0.f));
  EXPECT_EQ(input->GetGamepadAxis("rightx"), 0.f);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"0down"})) << "the move never reached a widget";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "input: an event with a non-finite value; ignored"),
            1);
}

TEST_F(InputSystemTest, SteadyTicksDoNotAllocate) {
  for (int warm = 0; warm < 2; ++warm) {
    Key("W", true);
    Touch(0, PointerPhase::Down, {100, 100});
    engine->Tick();
    Key("W", false);
    Touch(0, PointerPhase::Up, {100, 100});
    engine->Tick();
  }
  sink.log.reserve(1000);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 20; ++i) {
    Key("W", i % 2 == 0);
    Touch(0, i % 2 == 0 ? PointerPhase::Down : PointerPhase::Up, {100.f + i, 100});
    input->ProcessFrame(100 + i);
    (void)input->GetKeyDown("W");
  }
  EXPECT_EQ(counter.Allocations(), 0u);
}

// A small menu: a button that counts taps and a slider; the trace lists what happened on
// which tick.
std::vector<std::string> RunScript(const std::string& script, glm::vec2 windowPixels) {
  engine::ScreenMapping::Reset();
  engine::ScreenMapping::SetPixelSize(windowPixels);
  std::vector<std::string> trace;
  {
    engine::Engine engine;
    InputSystem input(engine);
    engine::ReplayScript replay;
    EXPECT_TRUE(replay.Parse(script, "script").ok);
    input.SetReplay(std::move(replay));
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    auto make = [&](const char* name, glm::vec2 center, glm::vec2 size) {
      auto* object = engine::GameObject::Create(name, canvas->transform());
      auto* rect = object->AddComponent<engine::RectTransform>();
      rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});  // centred: moves with the canvas size
      rect->SetSizeDelta(size);
      rect->SetAnchoredPosition(center);
      object->AddComponent<engine::Image>();
      return object;
    };
    auto* button = make("Button", {-400, 0}, {200, 100})->AddComponent<engine::Button>();
    button->onClick.AddListener(
        [&] { trace.push_back(std::to_string(engine::Time::frameCount()) + " click"); });
    auto* slider = make("Slider", {400, 0}, {400, 40})->AddComponent<engine::Slider>();
    slider->SetMaxValue(100.f);
    slider->SetWholeNumbers(true);
    slider->onValueChanged.AddListener([&](float v) {
      trace.push_back(std::to_string(engine::Time::frameCount()) + " slider " +
                      std::to_string(static_cast<int>(v)));
    });
    engine.AddPhaseHook(engine::EnginePhase::Update, [&] {
      if (input.GetKeyDown("Escape"))
        trace.push_back(std::to_string(engine::Time::frameCount()) + " escape");
    });
    for (int i = 0; i < 12; ++i) engine.Tick();
    EXPECT_TRUE(input.ReplayFinished());
  }
  engine::ScreenMapping::Reset();
  return trace;
}

TEST(InputReplay, TheSameScriptGivesTheSameRunAtAnyWindowSize) {
  const std::string script =
      "{\"frame\":2,\"pointer\":0,\"phase\":\"down\",\"x\":560,\"y\":540}\n"
      "{\"frame\":2,\"pointer\":1,\"phase\":\"down\",\"x\":1200,\"y\":540}\n"
      "{\"frame\":3,\"pointer\":1,\"phase\":\"move\",\"x\":1300,\"y\":545}\n"
      "{\"frame\":4,\"pointer\":0,\"phase\":\"up\",\"x\":565,\"y\":540}\n"
      "{\"frame\":6,\"pointer\":1,\"phase\":\"move\",\"x\":1500,\"y\":600}\n"
      "{\"frame\":6,\"key\":\"Escape\",\"down\":true}\n"
      "{\"frame\":7,\"key\":\"Escape\",\"down\":false}\n"
      "{\"frame\":9,\"pointer\":1,\"phase\":\"up\",\"x\":1500,\"y\":600}\n";
  const std::vector<std::string> expected = {"2 slider 10", "3 slider 35", "4 click", "6 slider 85",
                                             "6 escape"};
  EXPECT_EQ(RunScript(script, {1920, 1080}), expected);
  EXPECT_EQ(RunScript(script, {1920, 1080}), expected);
  EXPECT_EQ(RunScript(script, {2400, 1080}), expected) << "a phone-shaped window";
  EXPECT_EQ(RunScript(script, {1280, 1024}), expected);
}

}  // namespace
