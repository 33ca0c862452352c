#include "engine/platform/platform_event_queue.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <vector>

namespace {

engine::PlatformEvent Key(SDL_Keycode key, std::uint32_t ms) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.timestamp = ms;
  e.key.keysym.sym = key;
  return engine::PlatformEvent::From(e);
}

std::vector<SDL_Keycode> Keys(const engine::PlatformEventQueue& queue) {
  std::vector<SDL_Keycode> keys;
  for (const auto& e : queue.events()) keys.push_back(e.sdl().key.keysym.sym);
  return keys;
}

TEST(PlatformEventQueue, EachTickGetsTheEventsOfItsSliceInOrder) {
  engine::PlatformEventQueue queue;
  EXPECT_EQ(engine::PlatformEventQueue::Current(), &queue);
  queue.Push(Key(SDLK_a, 100));
  queue.Push(Key(SDLK_b, 110));
  queue.Push(Key(SDLK_c, 130));
  queue.Push(Key(SDLK_d, 120));  // arrived after c: stays behind it

  queue.BeginTick(115);
  EXPECT_EQ(Keys(queue), (std::vector<SDL_Keycode>{SDLK_a, SDLK_b}));
  queue.BeginTick(125);  // c is not due yet, so d waits behind it
  EXPECT_TRUE(queue.events().empty());
  queue.BeginTick(130);
  EXPECT_EQ(Keys(queue), (std::vector<SDL_Keycode>{SDLK_c, SDLK_d}));
  EXPECT_EQ(queue.pendingCount(), 0u);
  queue.BeginTick(0);
  EXPECT_TRUE(queue.events().empty());  // a finished tick's events do not come back
}

}  // namespace
