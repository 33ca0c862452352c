/*
 * Checks the easing curves and the tweens, sequences, loops, text reveals, shakes and rotations
 * built on them against values worked out by hand. A typical test binds tweens to its own local
 * variables through getter and setter lambdas, advances the fixture's engine a few ticks and
 * compares what the setters wrote. A few call TweenManager's Step directly instead, to cover a
 * long time in one step. Running tweens sit in TweenManager, reached through static calls, so they
 * go on without their handles and hold references to test locals until they finish or are killed.
 */
#include "engine/tween/tween.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "support/alloc_counter.h"

namespace {

using engine::Ease;
using engine::EaseValue;
using engine::Sequence;
using engine::Tween;
using engine::TweenManager;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};
// Expected values follow the usual formulas. OutCirc at 0.1 is sqrt(1 - 0.9 * 0.9) = 0.4358899,
// and InOutSine at 0.25 is (1 - cos(45 degrees)) / 2 = 0.1464466. InBack dips below zero early on,
// so a negative result is right there.
constexpr EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.25f},       {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::OutCirc, 0.1f, 0.4358899f},  {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InCubic, 0.5f, 0.125f},      {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.3f, -0.0801995f},
    {Ease::Linear, 1.5f, 1.f},  // clamped
};

TEST(Ease, CurvesGiveTheirStandardValues) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsNamed) {
  // Walks the enum by number, so it relies on InOutBounce being the last value and on there being
  // no gaps before it. A curve added after InOutBounce would go unchecked.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(engine::EaseName(ease));
    // Exact comparison on purpose: a tween has to land on its end value, not merely near it.
    EXPECT_EQ(EaseValue(ease, 0.f), 0.f);
    EXPECT_EQ(EaseValue(ease, 1.f), 1.f);
    EXPECT_EQ(engine::EaseFromName(engine::EaseName(ease)), ease);
  }
  // The lookup is case-sensitive, and an unknown name gives an empty optional.
  EXPECT_FALSE(engine::EaseFromName("outCirc").has_value());
}

class Tweens : public testing::Test {
 protected:
  // Each tick is worth 0.1 s at time scale 1, so Run(3) means 0.3 s. The expected numbers in the
  // tests below depend on this step.
  Tweens() { engine.SetFixedStep(0.1f); }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  // Both lambdas hold a reference to value, so the variable must outlive the last step of the
  // tween.
  Tween FloatTo(float& value, float end, float seconds) {
    return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end,
                            seconds);
  }

  engine::Engine engine;
};

TEST_F(Tweens, StartValueIsReadOnTheFirstStepAndTheEndIsExact) {
  float height = 0.f;
  int completed = 0;
  Tween tween =
      FloatTo(height, 1.0f, 0.4f).SetEase(Ease::InOutSine).OnComplete([&] { ++completed; });
  height = 1.6f;  // set after the tween was made: still its start
  Run(2);
  // Halfway through, InOutSine gives 0.5, so 1.6 falls by half of 0.6 to 1.3. A start read at
  // creation would have been 0 and given 0.5 here.
  EXPECT_NEAR(height, 1.3f, 1e-4f);
  EXPECT_TRUE(tween.IsActive());
  Run(2);
  EXPECT_EQ(height, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.IsActive());
  Run(3);
  EXPECT_EQ(completed, 1);
}

TEST_F(Tweens, KillEndsWithoutCompletingAndKillCompleteJumpsToTheEnd) {
  float a = 0.f, b = 0.f;
  std::vector<std::string> calls;
  Tween ta = FloatTo(a, 1.f, 1.f).SetEase(Ease::Linear);
  ta.OnComplete([&] { calls.push_back("a.complete"); }).OnKill([&] { calls.push_back("a.kill"); });
  Tween tb = FloatTo(b, 1.f, 1.f).OnComplete([&] { calls.push_back("b.complete"); });
  Run(3);
  ta.Kill();
  // Passing true writes the end value and fires the completion callback at once, without waiting
  // for a tick.
  tb.Kill(true);
  EXPECT_NEAR(a, 0.3f, 1e-4f);
  EXPECT_EQ(b, 1.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.kill", "b.complete"}));
  Run(10);
  EXPECT_NEAR(a, 0.3f, 1e-4f);
  ta.Kill();  // a stale handle is harmless
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Tweens, KillByTargetReachesOnlyItsTweensAndADeadTargetEndsThemQuietly) {
  engine::GameObject* first = engine::GameObject::Create("first");
  engine::GameObject* second = engine::GameObject::Create("second");
  auto firstT = first->transform()->handle();
  int completions = 0;
  engine::TweenLocalMove(firstT, {1.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
  engine::TweenScale(firstT, 2.f, 1.f).OnComplete([&] { ++completions; });
  engine::TweenLocalMove(second->transform()->handle(), {0.f, 1.f, 0.f}, 1.f).OnComplete([&] {
    ++completions;
  });
  EXPECT_EQ(TweenManager::ActiveCount(firstT), 2);
  // Kill by target returns how many tweens it ended. No tick has run yet, so the first object's
  // position must still be zero at the end of the test.
  EXPECT_EQ(TweenManager::Kill(firstT), 2);
  EXPECT_EQ(TweenManager::ActiveCount(firstT), 0);
  EXPECT_EQ(TweenManager::ActiveCount(), 1);

  Run(2);
  engine::GameObject::Destroy(second);
  // Twenty ticks outlast the 1 s move, so a completion wrongly fired for the destroyed target
  // would show in the count.
  Run(20);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(TweenManager::ActiveCount(), 0);
  EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0.f));
}

TEST_F(Tweens, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesRun) {
  float scaled = 0.f, unscaled = 0.f;
  bool unscaledDone = false;
  FloatTo(scaled, 1.f, 0.5f).SetEase(Ease::Linear);
  FloatTo(unscaled, 1.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] {
    unscaledDone = true;
  });
  Run(2);
  engine::Time::SetTimeScale(0.f);
  // The unscaled tween gets its remaining 0.3 s here, while the scaled one holds at 0.2 / 0.5 =
  // 0.4.
  Run(3);
  EXPECT_NEAR(scaled, 0.4f, 1e-4f);
  EXPECT_EQ(unscaled, 1.f);
  EXPECT_TRUE(unscaledDone);
  // Restores normal speed, and the scaled tween then needs exactly these three ticks to finish.
  engine::Time::SetTimeScale(1.f);
  Run(3);
  EXPECT_EQ(scaled, 1.f);
}

TEST_F(Tweens, SequencePlacesChildrenAndEachStartsFromWhatTheLastLeft) {
  // A pop: fade in, then out, while a scale settles from the start.
  float alpha = 0.f, scale = 1.3f;
  std::vector<std::string> calls;
  Sequence seq = Sequence::Create();
  // Join starts the scale together with the first fade, and being longer it moves the end of the
  // timeline to 0.2 s. So "mid" falls at 0.2 s and the second fade runs from 0.2 to 0.5 s.
  // InsertCallback takes an absolute time, so "start" fires first although it is added last.
  seq.Append(FloatTo(alpha, 1.f, 0.1f).SetEase(Ease::Linear))
      .Join(FloatTo(scale, 1.f, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { calls.push_back("mid"); })
      .Append(FloatTo(alpha, 0.f, 0.3f).SetEase(Ease::Linear))
      .InsertCallback(0.f, [&] { calls.push_back("start"); })
      .OnComplete([&] { calls.push_back("done"); });
  EXPECT_NEAR(seq.Duration(), 0.5f, 1e-6f);
  Run(1);
  EXPECT_NEAR(alpha, 1.f, 1e-4f);
  EXPECT_NEAR(scale, 1.15f, 1e-4f);
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  Run(2);  // 0.3 s: the second fade started from 1
  EXPECT_EQ(scale, 1.f);
  EXPECT_NEAR(alpha, 2.f / 3.f, 1e-4f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "mid"}));
  Run(2);
  EXPECT_EQ(alpha, 0.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "mid", "done"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Tweens, SequenceEaseBendsTheWholeTimelineAndALongFrameMissesNothing) {
  float x = 0.f;
  Sequence::Create().Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear)).SetEase(Ease::OutCirc);
  // At 0.5 s the sequence's ease turns the half into about 0.866, and the linear child is played
  // at that point of the timeline.
  Run(5);
  EXPECT_NEAR(x, EaseValue(Ease::OutCirc, 0.5f), 1e-4f);

  // One step past the whole sequence still plays every child and callback in order.
  float y = 0.f;
  std::vector<float> seen;
  Sequence::Create()
      .Append(FloatTo(y, 5.f, 0.1f))
      .AppendCallback([&] { seen.push_back(y); })
      .Append(FloatTo(y, 2.f, 0.1f))
      .AppendCallback([&] { seen.push_back(y); });
  TweenManager::Instance().Step(10.f, 10.f);
  EXPECT_EQ(seen, (std::vector<float>{5.f, 2.f}));
  EXPECT_EQ(y, 2.f);
}

TEST_F(Tweens, KillingASequenceEndsItsChildrenWithoutCompletion) {
  float x = 0.f;
  int childCompleted = 0;
  Tween child = FloatTo(x, 1.f, 1.f).OnComplete([&] { ++childCompleted; });
  Sequence seq = Sequence::Create().Append(child);
  EXPECT_TRUE(child.IsNested());
  child.Kill();  // refused: the sequence owns it
  EXPECT_TRUE(child.IsActive());
  Run(2);
  seq.Kill();
  EXPECT_FALSE(child.IsActive());
  // No ease is set, so the test notes whatever value was reached at the kill instead of working
  // one out.
  float at = x;
  Run(20);
  EXPECT_EQ(x, at);
  EXPECT_EQ(childCompleted, 0);
}

TEST_F(Tweens, DelaysAndNestedSequencesKeepTheirPlaceOnTheTimeline) {
  float x = 0.f, y = 0.f;
  // x starts after its 0.3 s delay and is halfway at 0.4 s. For y the outer and inner intervals
  // add up: it starts at 0.2 s, is halfway at 0.3 s and ends at 0.4 s.
  FloatTo(x, 1.f, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f);
  Sequence inner =
      Sequence::Create().AppendInterval(0.1f).Append(FloatTo(y, 1.f, 0.2f).SetEase(Ease::Linear));
  bool done = false;
  Sequence::Create().AppendInterval(0.1f).Append(inner).OnComplete([&] { done = true; });
  Run(3);
  EXPECT_EQ(x, 0.f);
  EXPECT_NEAR(y, 0.5f, 1e-4f);
  Run(1);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_EQ(y, 1.f);
  EXPECT_TRUE(done);
}

struct LoopCase {
  engine::LoopType type;
  float at;        // seconds
  float expected;  // value of a 0 -> 1 linear tween of 1 s with 2 cycles
};
// At 1.3 s the second cycle is 0.3 in: Restart gives 0.3, Yoyo runs backwards to 0.7, and
// Incremental adds the first cycle's 1 for 1.3. At 2.5 s both cycles are over, and the value rests
// at the end of the second: 1, 0 or 2.
constexpr LoopCase kLoops[] = {
    {engine::LoopType::Restart, 1.3f, 0.3f},     {engine::LoopType::Yoyo, 1.3f, 0.7f},
    {engine::LoopType::Incremental, 1.3f, 1.3f}, {engine::LoopType::Restart, 2.5f, 1.f},
    {engine::LoopType::Yoyo, 2.5f, 0.f},         {engine::LoopType::Incremental, 2.5f, 2.f},
};

TEST_F(Tweens, LoopsRestartBounceOrContinue) {
  for (const LoopCase& c : kLoops) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SCOPED_TRACE(c.at);
    // The 1.3 s cases leave their tween running with references to x and completed, which go out
    // of scope with each pass. Without this the next Step would write through them. The last case
    // must be one that finishes, because Run(100) below steps whatever is left.
    TweenManager::KillAll();
    float x = 0.f;
    int completed = 0;
    FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completed; });
    TweenManager::Instance().Step(c.at, c.at);
    EXPECT_NEAR(x, c.expected, 1e-4f);
    EXPECT_EQ(completed, c.at >= 2.f ? 1 : 0);
  }
  float endless = 0.f;
  bool done = false;
  Tween t = FloatTo(endless, 1.f, 0.5f).SetLoops(-1).OnComplete([&] { done = true; });
  // Ten seconds are twenty cycles of 0.5 s, and still no completion.
  Run(100);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(done);
  t.Kill();
}

TEST_F(Tweens, LoopingSequenceRewindsAndReplaysItsCallbacks) {
  float x = 0.f;
  int ticks = 0;
  Sequence::Create()
      .Append(FloatTo(x, 1.f, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++ticks; })
      .SetLoops(3);
  Run(3);  // 0.3 s: second cycle, 0.1 s in
  EXPECT_EQ(ticks, 1);
  // The rewind puts the child back to its first start of 0. Had it read its start again, it would
  // run from 1 to 1 and never show 0.5.
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  Run(10);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(x, 1.f);
}

TEST_F(Tweens, ACallbackMayStartNewTweensAndKillItsOwnSequence) {
  float x = 0.f, y = 0.f;
  Sequence seq = Sequence::Create();
  // The callback fires at 0.1 s, inside the manager's step, and ends the sequence before the later
  // append to 5 can play. The tween it starts first advances on the next tick, which is why y is
  // 0.5 after that tick and not 1.
  seq.Append(FloatTo(x, 1.f, 0.1f)).AppendCallback([&] {
    FloatTo(y, 1.f, 0.2f).SetEase(Ease::Linear);
    seq.Kill();
  });
  seq.Append(FloatTo(x, 5.f, 1.f));
  Run(1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(x, 1.f);
  Run(1);
  EXPECT_NEAR(y, 0.5f, 1e-4f);
  Run(1);
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(x, 1.f);
}

// Text reveals.

class TextReveal : public Tweens {
 protected:
  Tween Reveal(std::string_view to, float seconds) {
    return Tween::ToText([this] { return std::string_view(text); },
                         [this](std::string_view v) { text.assign(v); }, to, seconds)
        .SetEase(Ease::Linear);
  }
  std::string text;
  engine::Random rng{7};
};

TEST_F(TextReveal, TypesInCodePointsAndKeepsMarkupWhole) {
  // Four visible characters in 0.4 s make one per tick. Tags take no time, and the closing tag is
  // present from the first character on, so each frame is well-formed markup.
  Reveal("<color=#FF5858>破解中断</color>", 0.4f);
  Run(1);
  EXPECT_EQ(text, "<color=#FF5858>破</color>");
  Run(2);
  EXPECT_EQ(text, "<color=#FF5858>破解中</color>");
  Run(1);
  EXPECT_EQ(text, "<color=#FF5858>破解中断</color>");

  // A sprite counts as one character; the old text shows until it is overwritten.
  text = "击杀赏金 120";
  Reveal("击杀<sprite name=\"0\">9", 0.4f);
  Run(1);
  // The first character is the same in both texts, so one tick changes nothing visible. Two ticks
  // later the sprite has replaced the third old character and the rest of the old text still
  // follows.
  EXPECT_EQ(text, "击杀赏金 120");
  Run(2);
  EXPECT_EQ(text, "击杀<sprite name=\"0\">金 120");
  Run(1);
  EXPECT_EQ(text, "击杀<sprite name=\"0\">9");
}

TEST_F(TextReveal, ScrambleFillsTheUnwrittenPartFromItsSetAndRepeatsWithTheSeed) {
  auto frames = [&](std::uint64_t seed) {
    engine::Random stream(seed);
    text.clear();
    std::vector<std::string> out;
    // The reveal lasts exactly the five ticks below, so it is over before the local stream goes
    // out of scope.
    Reveal("<color=#33FFDD>AB CD</color>", 0.5f)
        .SetScramble(engine::ScrambleMode::Numerals, stream);
    for (int i = 0; i < 5; ++i) {
      Run(1);
      out.push_back(text);
    }
    return out;
  };
  std::vector<std::string> a = frames(3);
  ASSERT_EQ(a.size(), 5u);
  // Two of five characters written; the space keeps its place; the rest are digits.
  const std::string& mid = a[1];
  // The fixed offsets below need this: the opening tag is 15 bytes, "AB " ends at 18, and each
  // scrambled digit takes one byte like the letter it stands in for.
  ASSERT_EQ(mid.size(), std::string("<color=#33FFDD>AB CD</color>").size());
  EXPECT_EQ(mid.substr(0, 18), "<color=#33FFDD>AB ");
  EXPECT_TRUE(isdigit(mid[18]) && isdigit(mid[19])) << mid;
  EXPECT_EQ(mid.substr(20), "</color>");
  EXPECT_EQ(a[4], "<color=#33FFDD>AB CD</color>");
  EXPECT_EQ(frames(3), a);
}

TEST_F(Tweens, ShakeStaysWithinItsStrengthAndReturnsExactlyToItsStart) {
  engine::GameObject* object = engine::GameObject::Create("marker");
  auto t = object->transform()->handle();
  object->transform()->SetLocalPosition({5.f, 0.f, 0.f});
  const glm::vec3 strength{2.f, 1.f, 0.f};
  auto path = [&](std::uint64_t seed) {
    engine::Random rng(seed);
    // The shake's 1 s is used up by the ten ticks below, so it has ended before rng is destroyed
    // and the next call starts from rest.
    engine::TweenShakePosition(t, 1.f, strength, rng, 10, 90.f);
    std::vector<glm::vec3> out;
    for (int i = 0; i < 10; ++i) {
      engine.Tick();
      out.push_back(object->transform()->localPosition());
    }
    return out;
  };
  std::vector<glm::vec3> a = path(11);
  bool moved = false;
  for (const glm::vec3& p : a) {
    glm::vec3 offset = p - glm::vec3(5.f, 0.f, 0.f);
    EXPECT_LE(std::abs(offset.x), strength.x + 1e-4f);
    EXPECT_LE(std::abs(offset.y), strength.y + 1e-4f);
    EXPECT_EQ(offset.z, 0.f);
    // Guards against a shake that does nothing, which would pass the bounds above.
    moved = moved || glm::length(offset) > 0.1f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.back(), glm::vec3(5.f, 0.f, 0.f));
  EXPECT_EQ(path(11), a);
}

TEST_F(Tweens, RotationsTakeTheShortWayOrPassAFullTurnAsAsked) {
  engine::GameObject* ring = engine::GameObject::Create("ring");
  auto t = ring->transform()->handle();
  engine::TweenLocalRotate(t, {0.f, 0.f, 410.f}, 1.f, engine::RotateMode::FastBeyond360)
      .SetEase(Ease::Linear);
  Run(5);
  // Half of 410 is 205, and the full 410 reads back as 50. Taking the short way to 50 would show
  // 25 at the half.
  EXPECT_NEAR(ring->transform()->localEulerAngles().z, 205.f, 1e-2f);
  Run(5);
  EXPECT_NEAR(ring->transform()->localEulerAngles().z, 50.f, 1e-2f);

  float angle = 350.f;
  Tween::ToAngle([&] { return angle; }, [&](float v) { angle = v; }, 20.f, 1.f)
      .SetEase(Ease::Linear);
  Run(5);
  // The short way from 350 to 20 is +30, so the half is 350 + 15, and the setter receives it
  // unwrapped.
  EXPECT_NEAR(angle, 365.f, 1e-3f);  // through 0, not back through 180
}

TEST_F(Tweens, SteppingAWarmPoolAllocatesNothing) {
  std::vector<float> values(64, 0.f);
  std::string text;
  engine::Random rng(5);
  auto makeAll = [&] {
    for (float& v : values) {
      // The lambdas refer to elements of values, so the vector must not be resized while these
      // tweens live.
      Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.5f);
    }
    Sequence::Create()
        .Append(
            Tween::To<float>([&] { return values[0]; }, [&](float x) { values[0] = x; }, 2.f, 0.2f))
        .AppendInterval(0.1f)
        .SetLoops(-1);
    Tween::ToText([&] { return std::string_view(text); },
                  [&](std::string_view v) { text.assign(v); },
                  "<color=#FF5858>目标就在附近</color>", 0.5f)
        .SetScramble(engine::ScrambleMode::All, rng);
  };
  // The setter assigns into text, so its room is reserved up front; otherwise the test's own
  // string could allocate and be counted.
  text.reserve(256);
  makeAll();
  Run(8);
  TweenManager::KillAll();
  makeAll();  // the same shapes again: reused records and buffers
  // The first step, where start values are read, is kept out of the count.
  Run(1);
  testing_support::AllocationCounter counter;
  // Covers 0.1 to 0.4 s: the 0.5 s tweens are still running, while the 0.3 s sequence wraps into a
  // new cycle, so a rewind is measured too.
  Run(3);
  EXPECT_EQ(counter.Allocations(), 0u);
  // The endless sequence would otherwise keep references to this test's locals.
  TweenManager::KillAll();
}

}  // namespace
