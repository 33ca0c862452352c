/*
 * Checks that HeadlessHost ticks an engine the requested number of times without starting SDL
 * video or audio, and runs nothing for counts below one or after shutdown.
 */
#include "engine/platform/headless_host.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"

namespace {

TEST(HeadlessHost, TicksTheFramesAskedWithoutTouchingTheDisplay) {
  engine::Engine engine;
  engine::HeadlessHost host(engine);
  EXPECT_EQ(host.Run(0), 0);
  EXPECT_EQ(host.Run(-3), 0);
  EXPECT_EQ(host.Run(90), 90);
  EXPECT_EQ(engine::Time::frameCount(), 90);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0u);
  engine.Shutdown();
  EXPECT_EQ(host.Run(5), 0);
}

}  // namespace
