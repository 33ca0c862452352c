/*
 * Tests when two delegates count as the same listener, which is what lets an event drop duplicates
 * and remove a listener through a newly made delegate. Free functions, members and lambdas are
 * compared first. The later tests bind one object through different base classes, where pointer
 * values and member names differ although the call is the same. Equality is checked directly and
 * also through adding to and removing from a CustomEvent.
 */
#include "game/core/delegate.h"

#include <gtest/gtest.h>

#include "game/core/custom_event.h"

namespace {

struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
  // Has the same signature as Hit, so only the member itself can tell the two delegates apart.
  void Other() {}
};

int g_FreeCalls = 0;
void FreeHit() {
  ++g_FreeCalls;
}

// The lambda is written in one place so that each call yields the same closure type. The same text
// written twice would make two unrelated types.
game::Delegate<void()> MakeCaptureless() {
  return [] { ++g_FreeCalls; };
}

TEST(Delegate, MadeAfreshFromTheSameTargetCompareEqual) {
  Counter a, b;
  using D = game::Delegate<void()>;
  EXPECT_TRUE(D(&a, &Counter::Hit) == D(&a, &Counter::Hit));
  EXPECT_FALSE(D(&a, &Counter::Hit) == D(&a, &Counter::Other));
  EXPECT_FALSE(D(&a, &Counter::Hit) == D(&b, &Counter::Hit));
  EXPECT_TRUE(D(FreeHit) == D(FreeHit));
  // Two delegates of one captureless lambda expression are the same listener.
  EXPECT_TRUE(MakeCaptureless() == MakeCaptureless());
  // A capturing lambda is compared by what it holds: two copies with the same counter pointer are
  // equal, and a different pointer makes them differ.
  auto capturing = [](Counter* c) { return D([c] { c->Hit(); }); };
  EXPECT_TRUE(capturing(&a) == capturing(&a));
  EXPECT_FALSE(capturing(&a) == capturing(&b));
}

TEST(Delegate, CapturelessLambdaListenerIsRemovedByAFreshCopy) {
  // The count is a global shared by the tests in this file, so it starts from zero here.
  g_FreeCalls = 0;
  game::CustomEvent<> event;
  event.AddListener(MakeCaptureless());
  event.AddListener(MakeCaptureless());  // a duplicate: still one listener
  event.Invoke();
  EXPECT_EQ(g_FreeCalls, 1);
  event.RemoveListener(MakeCaptureless());
  event.Invoke();
  EXPECT_EQ(g_FreeCalls, 1);
}

// The member is declared by the second base, so a pointer to the whole object and the same object
// seen as that base have different addresses.
struct Ballast {
  virtual ~Ballast() = default;
  long ballast = 0;
};
struct Declares {
  virtual ~Declares() = default;
  void On() { ++calls; }
  virtual void Virtual() { ++calls; }
  int calls = 0;
};
// Ballast comes first and takes up space, which moves the Declares part away from the start of the
// object.
struct SecondBase : Ballast, Declares {};
// Declares first: the override shares its table, as most of our components do.
struct Overrides : Declares, Ballast {
  // Adds 10 where the base version adds 1, so the count tells which of them ran.
  void Virtual() override { calls += 10; }
};

// Each row pairs two ways of naming a call. Rows marked true reach the same function on the same
// object; the others differ in object or member.
TEST(Delegate, BoundThroughTheDerivedClassOrTheDeclaringBaseIsOneListener) {
  using D = game::Delegate<void()>;
  SecondBase second;
  Declares* asBase = &second;
  // Checks the layout the test relies on: if both addresses were equal, comparing plain pointers
  // would pass as well.
  ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&second));
  Overrides overrides;
  Declares* overridesAsBase = &overrides;
  Declares plain;
  struct Case {
    const char* what;
    D a, b;
    bool same;
  };
  const Case cases[] = {
      {"member through derived and base pointers",
       {&second, &Declares::On},
       {asBase, &Declares::On},
       true},
      {"member named through the derived class",
       {&second, &SecondBase::On},
       {asBase, &Declares::On},
       true},
      {"inherited virtual", {&second, &SecondBase::Virtual}, {asBase, &Declares::Virtual}, true},
      {"virtual named by its override",
       {&overrides, &Overrides::Virtual},
       {overridesAsBase, &Declares::Virtual},
       true},
      {"another object", {&plain, &Declares::On}, {asBase, &Declares::On}, false},
      {"another member", {&second, &Declares::Virtual}, {asBase, &Declares::On}, false},
      {"a base's own virtual against an override",
       {&plain, &Declares::Virtual},
       {&overrides, &Overrides::Virtual},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.same);
    // Compared both ways round, because a list may have the stored delegate on either side.
    EXPECT_EQ(c.b == c.a, c.same);
  }
}

// Adds through one form and removes through the other, in both directions.
TEST(Delegate, RemovalThroughTheOtherFormEndsTheListener) {
  SecondBase second;
  game::CustomEvent<> event;
  event.AddListener({&second, &SecondBase::Virtual});
  event.AddListener({static_cast<Declares*>(&second), &Declares::Virtual});  // the same one
  event.Invoke();
  // One call, not two, shows that the second add was recognised as the same listener.
  EXPECT_EQ(second.calls, 1);
  event.RemoveListener({static_cast<Declares*>(&second), &Declares::Virtual});
  event.Invoke();
  EXPECT_EQ(second.calls, 1);

  Overrides overrides;
  event.AddListener({static_cast<Declares*>(&overrides), &Declares::Virtual});
  // Added through the base and removed by the name of the override; a failed match would leave the
  // listener in place and the count at 10.
  event.RemoveListener({&overrides, &Overrides::Virtual});
  event.Invoke();
  EXPECT_EQ(overrides.calls, 0);
}

}  // namespace
