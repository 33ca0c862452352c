/*
 * These tests drive a templated state machine through its public calls and judge it by three
 * things: the active state, the recorded callbacks and the captured log lines. Machines are built
 * from an enumeration or from an explicit list, then given transitions and callbacks, then stepped
 * with UpdateFSM. Guards decide whether a transition agrees and count how often they were asked,
 * while tracers append to a string shared within one test so that call order can be compared. Both
 * are reached by pointer, so they have to outlive the updates that use them.
 */
#include "game/core/finite_state_machine_tamu.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::CoreFrame::FSM_Tamu::CallBackOps;
using game::CoreFrame::FSM_Tamu::FiniteStateMachine_Tamu;

// Values run from 0 without gaps, so in a machine made by FromEnum the index into States() equals
// the enumerator's value. The tests below index that way.
enum class Brain { S0 = 0, S1, S2, S3, S4, S5 };
// Listed out of order on purpose: the machine must still order its states by value.
enum class Listed { High = 7, Low = -2, Mid = 3 };
// Has no EnumValues specialization, so it exercises the machine's handling of an enumeration that
// ends in Count.
enum class Counted { A, B, C, Count };

}  // namespace

// A specialization must sit in a namespace that encloses game and must come before the first use
// that would instantiate the primary template. That is why the unnamed namespace is closed here
// and reopened afterwards.
template <>
struct game::EnumValues<Brain> {
  static constexpr std::array values = {Brain::S0, Brain::S1, Brain::S2,
                                        Brain::S3, Brain::S4, Brain::S5};
};
template <>
struct game::EnumValues<Listed> {
  static constexpr std::array values = {Listed::High, Listed::Low, Listed::Mid};
};

namespace {

using Machine = FiniteStateMachine_Tamu<Brain>;

// A transition condition whose answer a test can flip after registration, because the delegate
// holds the address of this object and not a snapshot of its answer.
struct Guard {
  bool answer = false;
  int asked = 0;
  bool Ask() {
    ++asked;
    return answer;
  }
  // Binds to this, so a Guard must not be moved or destroyed while a machine can still ask it.
  game::CoreFrame::FSM_Tamu::TransitionTryer Tryer() { return {this, &Guard::Ask}; }
};

// Writes "<kind><state>" into a shared log, e.g. "act0 exit0 enter1".
struct Tracer {
  std::string* log;
  std::string tag;
  // The trailing space separates entries, which is why the expected strings below end in one.
  void Hit() { *log += tag + " "; }
  game::CoreFrame::FSM_Tamu::StateCallback Callback() { return {this, &Tracer::Hit}; }
};

// Relies on FromEnum succeeding, which holds because Brain is an enumeration with listed values.
// The machine is moved out of the temporary optional.
Machine MakeMachine() {
  return std::move(*Machine::FromEnum());
}

// Needs a machine with at least one state: an empty one has a null active state, which would be
// dereferenced here.
Brain Current(const Machine& m) {
  return m.CurActiveState()->CurStateSymbol();
}

TEST(FiniteStateMachine, FromEnumStartsInTheSmallestValueAndOrdersStatesByValue) {
  auto listed = FiniteStateMachine_Tamu<Listed>::FromEnum();
  ASSERT_TRUE(listed.has_value());
  std::vector<Listed> order;
  for (const auto& s : listed->States()) order.push_back(s.CurStateSymbol());
  // The list gives 7, -2, 3 and the states come out as -2, 3, 7, so the comparison is signed and
  // Low becomes the starting state.
  EXPECT_EQ(order, (std::vector<Listed>{Listed::Low, Listed::Mid, Listed::High}));
  EXPECT_EQ(listed->CurActiveState()->CurStateSymbol(), Listed::Low);

  auto counted = FiniteStateMachine_Tamu<Counted>::FromEnum();
  ASSERT_TRUE(counted.has_value());
  // Four enumerators give three states: A, B and C count, the closing Count does not.
  EXPECT_EQ(counted->States().size(), 3u);
}

TEST(FiniteStateMachine, FromEnumRefusesATypeThatIsNotAnEnumeration) {
  testing_support::LogCapture log;
  // Refusal is an empty optional plus one warning, so callers have to test the result before using
  // it.
  EXPECT_FALSE(FiniteStateMachine_Tamu<int>::FromEnum().has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning, "FSMCreate:Target Is Not Enum"), 1);
}

TEST(FiniteStateMachine, EmptyMachineLogsAtCreationAndOnEveryUpdate) {
  // Must exist before the machine, since the first message is logged by the constructor itself.
  testing_support::LogCapture log;
  Machine m(std::span<const Brain>{});
  EXPECT_EQ(log.Count(LogLevel::Info, "FSMCreate:Length 0"), 1);
  EXPECT_EQ(m.CurActiveState(), nullptr);
  m.UpdateFSM();
  m.UpdateFSM();
  EXPECT_EQ(log.Count(LogLevel::Warning, "FSM:No Default State"), 2);
}

TEST(FiniteStateMachine, SetDefaultStateEntersWithoutExitingThePrevious) {
  std::string log;
  Tracer exit0{&log, "exit0"}, enter0{&log, "enter0"}, enter3{&log, "enter3"};
  Machine m = MakeMachine();
  EXPECT_EQ(Current(m), Brain::S0);
  // S0 is already active when its callbacks are added, so its enter callback has missed its moment
  // and only a later entry could run it.
  m.OperateStateCallBack(Brain::S0, CallBackOps::AddExitCallback, exit0.Callback());
  m.OperateStateCallBack(Brain::S0, CallBackOps::AddEnterCallback, enter0.Callback());
  m.OperateStateCallBack(Brain::S3, CallBackOps::AddEnterCallback, enter3.Callback());
  m.SetDefaultState(Brain::S3);
  EXPECT_EQ(Current(m), Brain::S3);
  EXPECT_EQ(log, "enter3 ");
}

TEST(FiniteStateMachine, FirstAgreeingTransitionInAddedOrderWinsAndLaterOnesAreNotAsked) {
  Guard toB{true}, toC{true};
  Machine m = MakeMachine();
  m.AddTransition(Brain::S0, Brain::S1, toB.Tryer());
  m.AddTransition(Brain::S0, Brain::S2, toC.Tryer());
  m.UpdateFSM();
  EXPECT_EQ(Current(m), Brain::S1);
  // The search stops at the first guard that agrees, so a guard with side effects further down the
  // list may not run in a given update.
  EXPECT_EQ(toC.asked, 0);
}

TEST(FiniteStateMachine, SelfTransitionFromAnyStateEndsTheSearch) {
  Guard intoB{true}, bToC{true};
  Machine m = MakeMachine();
  // With no exceptions this also adds S1 to S1. It is added before the S1 to S2 transition, so it
  // is asked first once S1 is active.
  m.AddAnyStateTransition(Brain::S1, intoB.Tryer());
  m.AddTransition(Brain::S1, Brain::S2, bToC.Tryer());
  m.UpdateFSM();  // S0 -> S1 through the any-state transition
  EXPECT_EQ(Current(m), Brain::S1);
  for (int i = 0; i < 3; ++i) m.UpdateFSM();
  EXPECT_EQ(Current(m), Brain::S1);
  // Three updates in S1 each ended at the agreeing self-transition, so the guard behind it was not
  // reached.
  EXPECT_EQ(bToC.asked, 0);
  // Once the self-transition declines, the search goes on to the next entry and S2 becomes
  // reachable.
  intoB.answer = false;
  m.UpdateFSM();
  EXPECT_EQ(Current(m), Brain::S2);
}

TEST(FiniteStateMachine, AnyStateTransitionSkipsTheExceptions) {
  struct Case {
    const char* what;
    std::vector<Brain> exceptions;
    // Expected number of outgoing transitions, indexed by state value; an excepted state has 0.
    std::array<std::size_t, 6> perState;
  };
  const Case cases[] = {
      {"no exceptions: every state, the target included", {}, {1, 1, 1, 1, 1, 1}},
      {"the target excepted", {Brain::S1}, {1, 0, 1, 1, 1, 1}},
      {"several excepted", {Brain::S4, Brain::S0}, {0, 1, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guard g;
    Machine m = MakeMachine();
    m.AddAnyStateTransition(Brain::S1, g.Tryer(), std::span<const Brain>(c.exceptions));
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(m.States()[i].Transitions().size(), c.perState[i]) << "state " << i;
    }
  }
}

TEST(FiniteStateMachine, OneUpdateRunsActThenExitThenEnterAndTheNewActNextTime) {
  std::string log;
  Tracer act0{&log, "act0"}, exit0{&log, "exit0"}, enter1{&log, "enter1"}, act1{&log, "act1"};
  Guard go{true};
  Machine m = MakeMachine();
  m.AddTransition(Brain::S0, Brain::S1, go.Tryer());
  // The registration order across the lists is irrelevant; the update fixes the order act, exit,
  // enter.
  m.OperateStateCallBack(Brain::S0, CallBackOps::AddActCallback, act0.Callback());
  m.OperateStateCallBack(Brain::S0, CallBackOps::AddExitCallback, exit0.Callback());
  m.OperateStateCallBack(Brain::S1, CallBackOps::AddEnterCallback, enter1.Callback());
  m.OperateStateCallBack(Brain::S1, CallBackOps::AddActCallback, act1.Callback());
  m.UpdateFSM();
  EXPECT_EQ(log, "act0 exit0 enter1 ");
  log.clear();
  m.UpdateFSM();
  EXPECT_EQ(log, "act1 ");
}

TEST(FiniteStateMachine, CallbackIsKeptOncePerListAndRemovedByAFreshDelegate) {
  std::string log;
  Tracer first{&log, "first"}, second{&log, "second"};
  Guard there{true}, back{true};
  Machine m = MakeMachine();
  m.AddTransition(Brain::S0, Brain::S1, there.Tryer());
  m.AddTransition(Brain::S1, Brain::S0, back.Tryer());
  m.OperateStateCallBack(Brain::S1, CallBackOps::AddEnterCallback, first.Callback());
  m.OperateStateCallBack(Brain::S1, CallBackOps::AddEnterCallback, second.Callback());
  // Adding a callback that is already present moves it to the end: first, then first second, then
  // second first.
  m.OperateStateCallBack(Brain::S1, CallBackOps::AddEnterCallback, first.Callback());
  m.UpdateFSM();
  EXPECT_EQ(log, "second first ");
  log.clear();
  // Removal matches on object and method, so the caller need not keep the delegate it registered
  // with.
  m.OperateStateCallBack(Brain::S1, CallBackOps::RemoveEnterCallback,
                         game::CoreFrame::FSM_Tamu::StateCallback(&second, &Tracer::Hit));
  m.OperateStateCallBack(Brain::S1, static_cast<CallBackOps>(17), first.Callback());  // ignored
  m.UpdateFSM();                                                                      // back to S0
  m.UpdateFSM();  // into S1 again
  EXPECT_EQ(log, "first ");
}

TEST(FiniteStateMachine, MisuseIsLoggedAndTheMachineKeepsWorking) {
  const Brain bad = static_cast<Brain>(42);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and receive what they need as
    // arguments.
    void (*misuse)(Machine& m, Guard& g, Tracer& t, Brain bad);
    const char* text;
    int times;
    std::size_t validFromS0;  // transitions the call still added out of S0
  };
  const Case cases[] = {
      {"transition to a non-state",
       [](Machine& m, Guard& g, Tracer&, Brain b) { m.AddTransition(Brain::S0, b, g.Tryer()); },
       "FSM:InvalidKey", 1, 0},
      {"transition from a non-state",
       [](Machine& m, Guard& g, Tracer&, Brain b) { m.AddTransition(b, Brain::S1, g.Tryer()); },
       "FSM:InvalidKey", 1, 0},
      {"multi-transition with two bad sources",
       [](Machine& m, Guard& g, Tracer&, Brain b) {
         // The bad sources are skipped one by one: two warnings, and the valid S0 in the middle
         // still gets its transition.
         m.AddMultiTransition(Brain::S1, g.Tryer(), {b, Brain::S0, b});
       },
       "FSM:InvalidKey", 2, 1},
      {"any-state transition to a non-state",
       [](Machine& m, Guard& g, Tracer&, Brain b) { m.AddAnyStateTransition(b, g.Tryer()); },
       "FSM:InvalidKey", 1, 0},
      {"callback on a non-state",
       [](Machine& m, Guard&, Tracer& t, Brain b) {
         m.OperateStateCallBack(b, CallBackOps::AddEnterCallback, t.Callback());
       },
       "FSM:InvalidState", 1, 0},
      {"default state that is not a state",
       [](Machine& m, Guard&, Tracer&, Brain b) { m.SetDefaultState(b); },
       "FSM:Invalid Default Key", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::LogCapture log;
    std::string trace;
    Tracer t{&trace, "t"};
    Guard g{true};
    Machine m = MakeMachine();
    c.misuse(m, g, t, bad);
    EXPECT_EQ(log.Count(LogLevel::Warning, c.text), c.times);
    EXPECT_EQ(Current(m), Brain::S0);
    EXPECT_EQ(m.States()[0].Transitions().size(), c.validFromS0);
    m.AddTransition(Brain::S0, Brain::S2, g.Tryer());
    m.UpdateFSM();
    // A transition left by the misuse call was added earlier and its guard agrees, so it wins and
    // leads to S1. Otherwise the new one leads to S2.
    EXPECT_EQ(Current(m), c.validFromS0 == 1 ? Brain::S1 : Brain::S2);
    EXPECT_EQ(trace, "");
  }
}

TEST(FiniteStateMachine, ConstructionFromAListKeepsItsOrderAndTheFirstIsActive) {
  // The repeated S4 is dropped and the rest keep list order, unlike FromEnum, which would put S2
  // first.
  Machine m({Brain::S4, Brain::S2, Brain::S4});
  ASSERT_EQ(m.States().size(), 2u);
  EXPECT_EQ(m.States()[0].CurStateSymbol(), Brain::S4);
  EXPECT_EQ(m.States()[1].CurStateSymbol(), Brain::S2);
  EXPECT_EQ(Current(m), Brain::S4);
}

}  // namespace
