/*
 * Checks that events, values, attempts and the state machine do their per-frame work without
 * allocating memory. Each test does its set-up first and creates the AllocationCounter only
 * afterwards, so growth during set-up is not counted. It then repeats the operation for many
 * frames and expects a count of zero. A second check shows that the callbacks really ran, since an
 * idle loop would allocate nothing either.
 */
#include <array>

#include <gtest/gtest.h>

#include "game/core/attempt.h"
#include "game/core/custom_event.h"
#include "game/core/finite_state_machine_tamu.h"
#include "game/core/value.h"
#include "support/alloc_counter.h"

namespace {

using game::CoreFrame::FSM_Tamu::CallBackOps;
using game::CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu;

constexpr int kFrames = 200;

// Tests the counter itself: if it missed allocations, the zeros expected by the other tests would
// prove nothing.
TEST(CoreAllocation, CounterSeesAnAllocation) {
  testing_support::AllocationCounter counter;
  // Called directly rather than through a new-expression, which the optimiser may elide.
  void* volatile p = ::operator new(16);
  ::operator delete(p);
  EXPECT_EQ(counter.Allocations(), 1u);
}

// Listeners that churn the list while it runs: one re-adds itself (moving to the end), one
// removes and re-adds a neighbour, one nests an invocation.
struct Churn {
  // Points back at the event under test, because the listeners change or invoke the list that is
  // calling them.
  game::CustomEvent<int>* event;
  int calls = 0;
  void Readd(int) {
    ++calls;
    event->AddListener({this, &Churn::Readd});
  }
  void Toggle(int) {
    ++calls;
    event->RemoveListener({this, &Churn::Plain});
    event->AddListener({this, &Churn::Plain});
  }
  void Nest(int depth) {
    ++calls;
    // The nested call passes 1, so the depth check stops the recursion after one level.
    if (depth == 0) event->Invoke(1);
  }
  void Plain(int) { ++calls; }
};

// Removing and adding again leaves the same four listeners after each frame, so room gained in the
// first invocation should do for the rest.
TEST(CoreAllocation, EventInvocationThatChangesItsListAllocatesNothingOnceGrown) {
  game::CustomEvent<int> event;
  Churn churn{&event};
  event.AddListener({&churn, &Churn::Readd});
  event.AddListener({&churn, &Churn::Toggle});
  event.AddListener({&churn, &Churn::Plain});
  event.AddListener({&churn, &Churn::Nest});
  event.Invoke(0);  // first growth: the list needs room for the entries added mid-call
  testing_support::AllocationCounter counter;
  for (int i = 0; i < kFrames; ++i) event.Invoke(0);
  EXPECT_EQ(counter.Allocations(), 0u);
  // Four listeners over 200 frames already make 800 calls, and the first invocation before the
  // counter adds more.
  EXPECT_GT(churn.calls, kFrames * 4);
}

float Clamp(float, float requested) {
  return requested > 100.f ? 100.f : requested;
}

TEST(CoreAllocation, ValueSetAllocatesNothing) {
  struct Sink {
    float sum = 0.f;
    void On(float v) { sum += v; }
  } sink;
  game::Value<float> health(50.f);
  health.SetFilter(&Clamp);
  health.AddChangeListener({&sink, &Sink::On});
  game::Attempt<> trigger;
  trigger.AddListener([] {});
  testing_support::AllocationCounter counter;
  // Requests run from 0 to 199 and the filter cuts those above 100 down to 100, so the later
  // frames also cover setting a value that no longer changes.
  for (int i = 0; i < kFrames; ++i) {
    health.Set(static_cast<float>(i));
    health.SetAndForceUpdate(static_cast<float>(i));
    trigger.Try();
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_GT(sink.sum, 0.f);
}

enum class Six { A, B, C, D, E, F, Count };

TEST(CoreAllocation, StateMachineUpdateAllocatesNothing) {
  struct Brain {
    int frame = 0;
    int entered = 0;
    // Act advances the frame number, so this condition depends on the machine running its act
    // callbacks.
    bool Every3() { return frame % 3 == 0; }
    bool Never() { return false; }
    void Act() { ++frame; }
    void Enter() { ++entered; }
  } brain;
  auto fsm = *FiniteStateMachine_Tamu<Six>::FromEnum();
  const std::array<Six, 6> all = {Six::A, Six::B, Six::C, Six::D, Six::E, Six::F};
  // The modulo closes the ring: A leads to B, and F leads back to A.
  for (std::size_t i = 0; i < all.size(); ++i) {
    fsm.AddTransition(all[i], all[(i + 1) % all.size()], {&brain, &Brain::Every3});
    fsm.OperateStateCallBack(all[i], CallBackOps::AddActCallback, {&brain, &Brain::Act});
    fsm.OperateStateCallBack(all[i], CallBackOps::AddEnterCallback, {&brain, &Brain::Enter});
  }
  // Its condition is false at every call, so it adds a check to the machine's work without
  // disturbing the ring.
  fsm.AddAnyStateTransition(Six::A, {&brain, &Brain::Never}, {Six::A});
  fsm.SetDefaultState(Six::A);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < kFrames; ++i) fsm.UpdateFSM();
  EXPECT_EQ(counter.Allocations(), 0u);
  // A change every third frame gives about 66 entries in 200 frames, well over the 50 asked for.
  EXPECT_GT(brain.entered, kFrames / 4);
}

}  // namespace
