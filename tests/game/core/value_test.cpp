/*
 * Checks how Value filters, compares, stores and announces a change. Set gives the request to the
 * filters, compares the outcome with the current value and, only if they differ, moves the old
 * value to PreviousVal and calls the listeners; SetAndForceUpdate announces even an equal value.
 * The later tests cover what counts as equal for floats, vectors, pointers and handles, and what
 * happens when a listener calls Set itself.
 */
#include "game/core/value.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"

namespace {

using game::Value;

template <typename T>
struct Recorder {
  std::vector<T> got;
  void On(T v) { got.push_back(v); }
  // Binds to this recorder's address, so the recorder must stay in place while the value can
  // notify it. Delegates from separate calls match each other, which is what lets
  // RemoveChangeListener find one.
  typename Value<T>::ChangeListener Listener() { return {this, &Recorder::On}; }
};

// Ignores the previous value: -3 gives 0, 120 gives 100, and 42 passes through.
float Clamp0To100(float, float requested) {
  return requested < 0.f ? 0.f : (requested > 100.f ? 100.f : requested);
}

TEST(Value, ConstructionSetsCurrentAndPrevious) {
  Value<int> seeded(7);
  EXPECT_EQ(seeded.Val(), 7);
  EXPECT_EQ(seeded.PreviousVal(), 7);
  Value<float> zero;
  EXPECT_EQ(zero.Val(), 0.f);
  EXPECT_EQ(zero.PreviousVal(), 0.f);
}

TEST(Value, SetNotifiesOnlyOnChangeAndForceAlways) {
  Value<float> v(5.f);
  Recorder<float> r;
  v.AddChangeListener(r.Listener());
  v.Set(5.f);
  EXPECT_TRUE(r.got.empty());
  v.SetAndForceUpdate(5.f);
  EXPECT_EQ(r.got, std::vector<float>{5.f});
  // Forcing 5 over 5 moves the old 5 into the previous value, so both are 5.
  EXPECT_EQ(v.PreviousVal(), 5.f);
  v.Set(6.f);
  EXPECT_EQ(r.got, (std::vector<float>{5.f, 6.f}));
  EXPECT_EQ(v.PreviousVal(), 5.f);
}

TEST(Value, ClampingFilterDecidesWhatIsStoredAndWhetherAnyoneHears) {
  Value<float> health(100.f);
  health.SetFilter(&Clamp0To100);
  Recorder<float> r;
  health.AddChangeListener(r.Listener());
  // 120 is clamped to 100, which equals the current value. The comparison uses the filtered
  // result, so nobody is told.
  health.Set(120.f);
  EXPECT_EQ(health.Val(), 100.f);
  EXPECT_TRUE(r.got.empty());
  health.Set(-3.f);
  EXPECT_EQ(health.Val(), 0.f);
  // Listeners hear the stored 0, not the requested -3.
  EXPECT_EQ(r.got, std::vector<float>{0.f});
}

TEST(Value, EveryFilterSeesTheSamePairAndTheLastOneWins) {
  struct Spy {
    std::vector<std::pair<int, int>> seen;
    int answer;
    int Filter(int previous, int requested) {
      seen.emplace_back(previous, requested);
      return answer;
    }
  } first{{}, 1}, second{{}, 2};
  Value<int> v(10);
  v.SetFilter({&first, &Spy::Filter});
  // A second SetFilter adds to the first instead of replacing it. The filters are not chained:
  // this one is given the raw 50, not the first one's answer of 1.
  v.SetFilter({&second, &Spy::Filter});
  v.Set(50);
  EXPECT_EQ(v.Val(), 2);
  const std::vector<std::pair<int, int>> expected{{10, 50}};
  EXPECT_EQ(first.seen, expected);
  EXPECT_EQ(second.seen, expected);
}

TEST(Value, ChangeListenerAddedTwiceIsCalledTwice) {
  Value<int> v;
  Recorder<int> r;
  v.AddChangeListener(r.Listener());
  v.AddChangeListener(r.Listener());
  v.Set(1);
  EXPECT_EQ(r.got, (std::vector<int>{1, 1}));
  // Removes one of the two registrations, so the next change is heard once.
  v.RemoveChangeListener(r.Listener());
  v.Set(2);
  EXPECT_EQ(r.got, (std::vector<int>{1, 1, 2}));
}

TEST(Value, FloatEqualityIsExactAndNaNEqualsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float one = 1.f;
  struct Case {
    float from, to;
    bool notifies;
  };
  // The first case is the smallest step a float can take from 1, so a comparison with a tolerance
  // would miss it. NaN to NaN must stay quiet although NaN != NaN in C++, or each repeated Set
  // would notify.
  const Case cases[] = {
      {one, std::nextafter(one, 2.f), true},
      {nan, nan, false},
      {one, nan, true},
      {0.f, -0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    Value<float> v(c.from);
    Recorder<float> r;
    v.AddChangeListener(r.Listener());
    v.Set(c.to);
    EXPECT_EQ(r.got.size(), c.notifies ? 1u : 0u);
    EXPECT_TRUE(v.Is(c.to));
    // The old value still matches exactly when the two count as equal, as with 0 and -0.
    EXPECT_EQ(v.Is(c.from), !c.notifies);
  }
}

TEST(Value, VectorChangeInTheLastBitOfOneComponentNotifies) {
  const glm::vec3 start(1.f, 2.f, 3.f);
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    Value<glm::vec3> v(start);
    Recorder<glm::vec3> r;
    v.AddChangeListener(r.Listener());
    v.Set(start);
    EXPECT_TRUE(r.got.empty());
    glm::vec3 nudged = start;
    // One component moves by one representable step, so a comparison that skips an axis or allows
    // a tolerance fails here.
    nudged[axis] = std::nextafter(nudged[axis], 100.f);
    v.Set(nudged);
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_TRUE(v.Is(nudged));
    EXPECT_FALSE(v.Is(start));
  }
}

TEST(Value, NullReferenceIsNeverReportedByIs) {
  int target = 0, other = 0;
  Value<int*> v;
  Recorder<int*> r;
  v.AddChangeListener(r.Listener());
  // Is answers false for null even while null is held, though Set treats null as equal to null.
  EXPECT_FALSE(v.Is(nullptr));
  v.Set(nullptr);
  EXPECT_TRUE(r.got.empty());  // null equals null: no change
  v.Set(&target);
  EXPECT_TRUE(v.Is(&target));
  EXPECT_FALSE(v.Is(&other));
  EXPECT_FALSE(v.Is(nullptr));
  v.Set(nullptr);
  EXPECT_EQ(r.got, (std::vector<int*>{&target, nullptr}));
}

TEST(Value, HandleToADestroyedObjectReadsAsNull) {
  using ObjectHandle = engine::Handle<engine::GameObject>;
  engine::Engine engine;
  engine::GameObject* object = engine::GameObject::Create("target");
  const ObjectHandle live = object->handle();
  Value<ObjectHandle> v;
  EXPECT_FALSE(v.Is(ObjectHandle()));
  v.Set(live);
  EXPECT_TRUE(v.Is(live));
  engine::GameObject::Destroy(object);
  // The destruction takes effect in this Tick. The value still stores the handle, but it now
  // resolves to null, so Is(live) turns false.
  engine.Tick();
  EXPECT_FALSE(v.Is(live));
  Recorder<ObjectHandle> r;
  v.AddChangeListener(r.Listener());
  v.Set(ObjectHandle());  // gone and unset are both null: no change
  EXPECT_TRUE(r.got.empty());
}

TEST(Value, ListenerMaySetTheValueAgain) {
  struct Doubler {
    Value<int>* v;
    std::vector<int> got;
    void On(int x) {
      got.push_back(x);
      if (x < 4) v->Set(x * 2);
    }
  };
  Value<int> v(0);
  Doubler d{&v, {}};
  v.AddChangeListener({&d, &Doubler::On});
  // Set(1) calls On(1), which sets 2, which calls On(2), which sets 4; 4 < 4 is false, so it ends
  // there. The outer calls must not write their older values back as they return, hence 4 with a
  // previous value of 2.
  v.Set(1);
  EXPECT_EQ(d.got, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(v.Val(), 4);
  EXPECT_EQ(v.PreviousVal(), 2);
}

}  // namespace
