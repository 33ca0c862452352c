/*
 * These tests check that an owner object which registers handlers on events, query functions and
 * observed values takes them back when it is cleared or destroyed. Registrations go through the
 * owner, the hubs are then invoked directly, and the results show who is still attached. The hubs
 * are declared before the owner in each test, so they are still alive when it undoes its work.
 */
#include "game/core/hub_subscriptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::CustomEvent;
using game::CustomFunc;
using game::HubSubscriptions;
using game::Value;

struct Listener {
  std::vector<std::string>* calls = nullptr;
  void OnPing(int n) { calls->push_back("ping " + std::to_string(n)); }
  void OnPong() { calls->push_back("pong"); }
  int Answer(int n) { return n * 2; }
  void OnValue(float v) { calls->push_back("value " + std::to_string(static_cast<int>(v))); }
};

// Adds 100 where Listener doubles, so the result of a query reveals which of the two answered.
struct Other {
  int Answer(int n) { return n + 100; }
};

TEST(HubSubscriptions, TearingTheOwnerDownUndoesEveryRegistration) {
  CustomEvent<int> ping;
  CustomEvent<> pong;
  CustomFunc<int, int> doubled;
  Value<float> health(10.f);
  std::vector<std::string> calls;
  Listener listener{&calls};
  {
    HubSubscriptions hubs;
    hubs.Listen(ping, {&listener, &Listener::OnPing});
    hubs.Listen(pong, {&listener, &Listener::OnPong});
    hubs.Answer(doubled, {&listener, &Listener::Answer});
    hubs.Watch(health, {&listener, &Listener::OnValue});
    EXPECT_EQ(hubs.Count(), 4u);
    ping.Invoke(1);
    pong.Invoke();
    health.Set(20.f);
    EXPECT_EQ(doubled.Invoke(4), 8);
  }
  EXPECT_EQ(ping.ListenerCount(), 0u);
  EXPECT_EQ(pong.ListenerCount(), 0u);
  EXPECT_FALSE(doubled.IsSet());
  // Neither this change nor the ping after it may add to calls, which still holds just the three
  // entries from inside the block.
  health.Set(30.f);
  ping.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"ping 1", "pong", "value 20"}));
}

TEST(HubSubscriptions, AHandlerAnotherOwnerInstalledSinceIsLeftAlone) {
  CustomFunc<int, int> query;
  Listener first;
  Other second;
  std::optional<HubSubscriptions> firstHubs(std::in_place);
  firstHubs->Answer(query, {&first, &Listener::Answer});
  HubSubscriptions secondHubs;
  secondHubs.Answer(query, {&second, &Other::Answer});
  // Undoing has to compare the installed handler with its own before removing it, or this would
  // unset the query that second now answers.
  firstHubs.reset();  // the old owner goes after the new one took over
  ASSERT_TRUE(query.IsSet());
  EXPECT_EQ(query.Invoke(1), 101);
  secondHubs.Clear();
  EXPECT_FALSE(query.IsSet());
}

TEST(HubSubscriptions, UndoingWhatIsAlreadyGoneIsHarmless) {
  CustomEvent<int> ping;
  std::vector<std::string> calls;
  Listener listener{&calls};
  HubSubscriptions hubs;
  hubs.Listen(ping, {&listener, &Listener::OnPing});
  ping.RemoveListener({&listener, &Listener::OnPing});  // removed by hand during play
  ping.RemoveListener({&listener, &Listener::OnPing});  // and once more: never present
  hubs.Clear();
  hubs.Clear();
  EXPECT_EQ(hubs.Count(), 0u);
  EXPECT_EQ(ping.ListenerCount(), 0u);
  // Clearing leaves the owner able to register again.
  hubs.Listen(ping, {&listener, &Listener::OnPing});
  ping.Invoke(3);
  EXPECT_EQ(calls, std::vector<std::string>{"ping 3"});
}

}  // namespace
