#include "engine/input/gamepad_rumble.h"

#include <limits>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_gamepads.h"
#include "support/log_capture.h"

namespace {

using engine::GamepadRumble;
using engine::RumblePulse;

class RecordingRumble final : public GamepadRumble {
 public:
  bool Rumble(const RumblePulse& pulse) override {
    pulses.push_back(pulse);
    return true;
  }
  std::vector<RumblePulse> pulses;
};

TEST(GamepadRumble, RequestsAreMadeSafeAndGoNowhereWithoutASink) {
  GamepadRumble::SetCurrent(nullptr);
  EXPECT_FALSE(GamepadRumble::Request({1.f, 1.f, 0.1f}));

  RecordingRumble sink;
  GamepadRumble::SetCurrent(&sink);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(GamepadRumble::Request({7.f, kNaN, 60.f}));
  EXPECT_FALSE(GamepadRumble::Request({1.f, 1.f, -1.f})) << "a pulse of no length is none";
  GamepadRumble::SetCurrent(nullptr);
  ASSERT_EQ(sink.pulses.size(), 1u);
  EXPECT_EQ(sink.pulses[0].low, 1.f);
  EXPECT_EQ(sink.pulses[0].high, 0.f);
  EXPECT_EQ(sink.pulses[0].seconds, GamepadRumble::kMaxSeconds);
}

// On a machine with no pad (as headless CI is) the window's pads start, take a pulse, report
// that none rumbled and say nothing about it.
TEST(GamepadRumble, WithoutAPadThatCanRumbleNothingHappensSilently) {
  testing_support::LogCapture log;
  engine::SdlGamepads pads;
  if (!pads.Start()) GTEST_SKIP() << "SDL has no game controller support here";
  EXPECT_EQ(GamepadRumble::Current(), &pads);
  EXPECT_FALSE(GamepadRumble::Request({0.5f, 0.5f, 0.1f}));
  pads.Stop();
  EXPECT_EQ(GamepadRumble::Current(), nullptr) << "a stopped host leaves no sink behind";
  EXPECT_FALSE(log.HasLineWith(engine::LogLevel::Warning, {"SdlGamepads"}));
}

// A pad SDL makes up stands in for a real one: once the window's pads are started its buttons
// arrive as controller events, and a request runs its motors at the strengths asked.
TEST(GamepadRumble, AnAttachedPadIsHeardAndRumbles) {
  engine::SdlGamepads pads;
  if (!pads.Start()) GTEST_SKIP() << "SDL has no game controller support here";
  struct Motors {
    Uint16 low = 0, high = 0;
    int calls = 0;
  } motors;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.userdata = &motors;
  desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
    auto* m = static_cast<Motors*>(userdata);
    m->low = low;
    m->high = high;
    ++m->calls;
    return 0;
  };
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), SDL_CONTROLLER_BUTTON_A, 1);
  SDL_GameControllerUpdate();
  bool heard = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) heard = heard || event.type == SDL_CONTROLLERBUTTONDOWN;
  EXPECT_TRUE(heard);

  EXPECT_TRUE(GamepadRumble::Request({1.f, 0.5f, 0.1f}));
  EXPECT_EQ(motors.calls, 1);
  EXPECT_EQ(motors.low, 65535);
  EXPECT_EQ(motors.high, 32768);
  SDL_GameControllerClose(pad);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
