/*
 * Tests CustomEvent, which keeps each listener once, and ListenerList, which keeps duplicates. The
 * main subject is what happens when a listener changes the list while it is being invoked: the
 * running call goes on with the entries it began with, and the change shows in calls that begin
 * later. Probes write their letters to a shared log, so the expected order of calls can be read as
 * a string, with brackets around a nested call. The last two tests use ListenerList directly.
 */
#include "game/core/custom_event.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/listener_list.h"

namespace {

using game::CustomEvent;

// Listeners that write their name into a shared log and, when told to, change the event they
// listen to while it is being invoked.
struct Board {
  CustomEvent<int> event;
  std::string log;
};

// Writes its name into the board's log; its change to the event, if any, is made once.
struct Probe {
  Board* board = nullptr;
  char name = '?';
  Probe* toRemove = nullptr;
  Probe* toAdd = nullptr;
  bool reinvoke = false;

  // Makes a new delegate on each call. Removal still works because delegates to the same object
  // and member compare equal.
  CustomEvent<int>::Listener Listener() { return {this, &Probe::OnEvent}; }

  void OnEvent(int depth) {
    // The name is logged before the probe changes the event, so a letter in the log means the
    // probe was called, even if it then removes itself.
    board->log += name;
    // The exchange clears the request before acting on it, so neither a nested nor a later
    // invocation repeats the change.
    if (Probe* r = std::exchange(toRemove, nullptr)) board->event.RemoveListener(r->Listener());
    if (Probe* n = std::exchange(toAdd, nullptr)) board->event.AddListener(n->Listener());
    if (std::exchange(reinvoke, false) && depth == 0) {
      board->log += '[';
      board->event.Invoke(depth + 1);
      board->log += ']';
    }
  }
};

class CustomEventTest : public ::testing::Test {
 protected:
  std::string InvokeOnce() {
    // Clearing first makes the returned text cover this invocation alone, nested calls included.
    board.log.clear();
    board.event.Invoke(0);
    return board.log;
  }

  Board board;
  Probe a{&board, 'A'}, b{&board, 'B'}, c{&board, 'C'};
};

TEST_F(CustomEventTest, EmptyEventCanBeInvokedRepeatedly) {
  EXPECT_EQ(InvokeOnce(), "");
  EXPECT_EQ(InvokeOnce(), "");
}

// A, B and A again leave B, A: the second add moves the listener instead of doubling it.
TEST_F(CustomEventTest, ReAddingMovesListenerToTheEndAndKeepsItOnce) {
  board.event.AddListener(a.Listener());
  board.event.AddListener(b.Listener());
  board.event.AddListener(a.Listener());
  EXPECT_EQ(InvokeOnce(), "BA");
  EXPECT_EQ(board.event.ListenerCount(), 2u);
}

// Equality goes by target and member, so callers need not keep the delegate they added in order to
// remove it.
TEST_F(CustomEventTest, DelegateMadeAfreshRemovesTheEarlierOne) {
  board.event.AddListener({&a, &Probe::OnEvent});
  board.event.AddListener({&b, &Probe::OnEvent});
  board.event.RemoveListener(CustomEvent<int>::Listener(&a, &Probe::OnEvent));
  EXPECT_EQ(InvokeOnce(), "B");
  board.event.RemoveListener(a.Listener());  // absent: no effect
  EXPECT_EQ(InvokeOnce(), "B");
}

TEST_F(CustomEventTest, ClearLeavesNobodyToCall) {
  board.event.AddListener(a.Listener());
  board.event.AddListener(b.Listener());
  board.event.Clear();
  EXPECT_EQ(InvokeOnce(), "");
}

// Uses an event with three parameters, one of them a reference, and two listeners, so both must
// get the full set in the declared order.
TEST_F(CustomEventTest, ArgumentsReachEveryListener) {
  CustomEvent<int, float, const std::string&> event;
  struct Sink {
    std::string got;
    void On(int i, float f, const std::string& s) {
      got += std::to_string(i) + "/" + std::to_string(static_cast<int>(f)) + "/" + s + ";";
    }
  } s1, s2;
  event.AddListener({&s1, &Sink::On});
  event.AddListener({&s2, &Sink::On});
  event.Invoke(3, 4.f, "x");
  EXPECT_EQ(s1.got, "3/4/x;");
  EXPECT_EQ(s2.got, "3/4/x;");
}

// Each case adds the probes named in `initial`, gives them their one-shot changes and invokes
// twice: the first log shows what the running invocation called, the second what the change left.
struct SnapshotCase {
  const char* what;
  const char* initial;
  void (*wire)(Probe& a, Probe& b, Probe& c);
  const char* first;
  const char* second;
};

// In the first nested row, A removes B and invokes again. The inner call starts from the shortened
// list and logs "AC", then the outer call goes on with its own B and C, giving "A[AC]BC".
const SnapshotCase kSnapshot[] = {
    {"self-removal still runs this time, not next", "ABC",
     [](Probe& a, Probe&, Probe&) { a.toRemove = &a; }, "ABC", "BC"},
    {"removed by an earlier listener still runs this time", "ABC",
     [](Probe& a, Probe&, Probe& c) { a.toRemove = &c; }, "ABC", "AB"},
    {"removed by a later listener has already run", "ABC",
     [](Probe& a, Probe&, Probe& c) { c.toRemove = &a; }, "ABC", "BC"},
    {"added during the call waits for the next one", "AC",
     [](Probe& a, Probe& b, Probe&) { a.toAdd = &b; }, "AC", "ACB"},
    {"re-added during the call runs once now, then at the end", "ABC",
     [](Probe& a, Probe&, Probe&) { a.toAdd = &a; }, "ABC", "BCA"},
    {"nested call skips what was removed before it began", "ABC",
     [](Probe& a, Probe& b, Probe&) {
       // The removal has to come before the nested call, and OnEvent keeps that order whatever the
       // order of these two assignments.
       a.toRemove = &b;
       a.reinvoke = true;
     },
     "A[AC]BC", "AC"},
    {"nested call sees what was added before it began", "AC",
     [](Probe& a, Probe& b, Probe&) {
       a.toAdd = &b;
       a.reinvoke = true;
     },
     "A[ACB]C", "ACB"},
};

TEST_F(CustomEventTest, InvocationCallsTheListAsItStoodWhenItBegan) {
  for (const SnapshotCase& k : kSnapshot) {
    SCOPED_TRACE(k.what);
    // The board lasts for the whole test, so listeners left by the previous case have to go first.
    board.event.Clear();
    Probe* probes[] = {&a, &b, &c};
    // Resets the requests of each probe but keeps its letter. Assigning in place also keeps the
    // addresses that the delegates refer to.
    for (Probe* p : probes) *p = Probe{&board, p->name};
    k.wire(a, b, c);
    for (const char* n = k.initial; *n != '\0'; ++n) {
      // Letters index the array: 'A' gives 0 and 'C' gives 2, so the string also sets the order of
      // adding.
      board.event.AddListener(probes[*n - 'A']->Listener());
    }
    EXPECT_EQ(InvokeOnce(), k.first);
    EXPECT_EQ(InvokeOnce(), k.second);
  }
}

// The clearer writes nothing to the log, so "AC" means that C still ran after the list had been
// emptied.
TEST_F(CustomEventTest, ClearDuringInvocationFinishesTheRunningCallOnly) {
  struct Clearer {
    CustomEvent<int>* event;
    void On(int) { event->Clear(); }
  } clearer{&board.event};
  board.event.AddListener(a.Listener());
  board.event.AddListener({&clearer, &Clearer::On});
  board.event.AddListener(c.Listener());
  EXPECT_EQ(InvokeOnce(), "AC");
  EXPECT_EQ(InvokeOnce(), "");
  EXPECT_EQ(board.event.ListenerCount(), 0u);
}

// The first call destroys the owner together with the list being invoked. Invoke must then return
// without touching the list again, so the second entry is not called.
TEST(ListenerList, DestroyingTheOwnerDuringInvocationStopsTheCall) {
  struct Owner {
    game::ListenerList<> list;
  };
  auto owner = std::make_unique<Owner>();
  struct Killer {
    std::unique_ptr<Owner>* owner;
    // The count lives outside the owner, so it can still be read once the owner is gone.
    int* calls;
    void Kill() {
      ++*calls;
      owner->reset();
    }
  };
  int calls = 0;
  Killer killer{&owner, &calls};
  owner->list.Append({&killer, &Killer::Kill});
  owner->list.Append({&killer, &Killer::Kill});
  owner->list.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner, nullptr);
}

// Taking the last x from x, y, x leaves "xy"; taking the first would leave "yx".
TEST(ListenerList, AppendKeepsDuplicatesAndRemoveTakesTheLastOccurrence) {
  std::string log;
  struct Writer {
    std::string* log;
    char name;
    void Write() { *log += name; }
  } x{&log, 'x'}, y{&log, 'y'};
  game::ListenerList<> list;
  list.Append({&x, &Writer::Write});
  list.Append({&y, &Writer::Write});
  list.Append({&x, &Writer::Write});
  list.Invoke();
  EXPECT_EQ(log, "xyx");
  log.clear();
  list.Remove({&x, &Writer::Write});
  list.Invoke();
  EXPECT_EQ(log, "xy");
}

}  // namespace
