/*
 * Drives the frame rate counter with display frame lengths chosen by the test and reads back its
 * plate and text. The fixture answers the settings request with its own record, so flipping
 * showFrameRate there shows or hides the counter on the next tick. The tests cover the reading,
 * also with time stopped, the absence of allocations while it is shown, and the formatting of
 * extreme values.
 */
#include "game/ui/menu/frame_rate_counter.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/display_rate.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/save/save_records.h"
#include "support/alloc_counter.h"

namespace {

// The counter on a bare engine, with a settings record the test changes.
class FrameRateCounterTest : public testing::Test {
 protected:
  FrameRateCounterTest() {
    // Hands out the address of the fixture's own record, so a test changes the setting by writing
    // to it, with no event to send.
    hubs.Answer(game::GlobalMessageHub::RequestSettingSaveData,
                [this] { return static_cast<const game::PlayerSettingSaveData*>(&settings); });
    counter = game::FrameRateCounter::Build();
  }
  ~FrameRateCounterTest() override { engine::Time::SetTimeScale(1.f); }

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The display's frame length is noted before the tick, so the counter has it when it
      // updates. It is separate from the engine's own time step.
      engine::DisplayRate::NoteFrame(displayFrameSeconds);
      engine.Tick();
    }
  }
  bool Shown() const { return counter->plate.Get()->activeInHierarchy(); }
  std::string Shows() const { return std::string(counter->text.Get()->text()); }

  engine::Engine engine;
  game::HubSubscriptions hubs;
  game::PlayerSettingSaveData settings;
  game::FrameRateCounter* counter = nullptr;
  double displayFrameSeconds = 1.0 / 60.0;
};

TEST_F(FrameRateCounterTest, ShowsTheDisplaysRateWhileTheSettingAsksEvenInAFrozenWorld) {
  Tick(60);
  EXPECT_FALSE(Shown()) << "off until the player turns it on";
  settings.showFrameRate = true;
  Tick(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Shows(), "60 FPS");

  engine::Time::SetTimeScale(0.f);  // paused: the readout runs on unscaled time
  displayFrameSeconds = 1.0 / 24.0;
  // Ninety frames at the new length give the readout time to leave the old 60 behind.
  Tick(90);
  EXPECT_EQ(Shows(), "24 FPS");

  settings.showFrameRate = false;
  Tick(1);
  EXPECT_FALSE(Shown());
}

TEST_F(FrameRateCounterTest, AFrameOfTheShownCounterAllocatesNothing) {
  settings.showFrameRate = true;
  // Shows the counter for a while before counting starts, so one-time allocations of its first
  // appearance stay out of the total.
  Tick(60);
  testing_support::AllocationCounter allocations;
  // The rates need two, three and one digits, so the text also changes length while allocations
  // are counted.
  for (double seconds : {1.0 / 60.0, 1.0 / 100.0, 1.0 / 9.0}) {
    displayFrameSeconds = seconds;
    Tick(60);
  }
  EXPECT_EQ(allocations.Allocations(), 0u);
  EXPECT_EQ(Shows(), "9 FPS");
}

TEST(FrameRateCounterFormat, RoundsAndMarksAMissingReading) {
  struct Case {
    float rate;
    const char* shown;
  };
  constexpr Case kCases[] = {
      {59.6f, "60 FPS"}, {0.f, "-- FPS"}, {-3.f, "-- FPS"}, {1e30f, "9999 FPS"}};
  std::array<char, 16> buffer{};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rate);
    EXPECT_STREQ(game::FrameRateCounter::Format(c.rate, buffer), c.shown);
  }
}

}  // namespace
