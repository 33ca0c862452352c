/*
 * Drives an Animator through controllers parsed from inline JSON and checks its state, its
 * normalized time and the events it sends. The fixture puts an Animator and a Recorder on one
 * object, so each fired event lands in a string log that the tests compare. Time moves in fixed
 * ticks of 0.1 s, which lets expected positions be worked out as ticks * 0.1 * speed / length. A
 * second group of tests feeds the parser broken, minimal and sample controllers without the
 * fixture. Changing a length, an event time or the step alters the numbers expected throughout.
 */
#include "engine/anim/animator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_override_controller.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorOverrideController;
using engine::GameObject;
using engine::LogLevel;

constexpr const char* kHands = R"({
  "parameters": [
    {"name": "Aim", "type": "float"}, {"name": "Reload", "type": "bool"},
    {"name": "Active", "type": "trigger"}, {"name": "Dead", "type": "bool"}
  ],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "blend": {"parameter": "Aim", "children": [
        {"threshold": 0, "clip": {"name": "Idle_Hip", "length": 1.0, "loop": true}},
        {"threshold": 1, "clip": {"name": "Idle_Aim", "length": 2.0, "loop": true,
                                  "events": [{"time": 0.5, "function": "Breath"}]}}]}},
      {"name": "Fire", "clip": {"name": "Fire", "length": 0.25,
                                "events": [{"time": 0, "function": "Shot", "int": 7}]}},
      {"name": "Reload", "clip": {"name": "Reload", "length": 2.0, "events": [
        {"time": 0.5, "function": "PlayInSeq", "int": 1},
        {"time": 0.15, "function": "PlayInSeq", "int": 0}]}},
      {"name": "Glow", "speed": 2, "clip": {"name": "Glow", "length": 1.0, "loop": true,
                                            "events": [{"time": 0, "function": "PlayBeep"}]}},
      {"name": "Death", "clip": {"name": "Death", "length": 1.5}}
    ],
    "transitions": [
      {"from": "Fire", "to": "Idle", "exitTime": 1},
      {"from": "Idle", "to": "Reload", "conditions": [{"parameter": "Reload", "mode": "if"}]},
      {"from": "Reload", "to": "Idle", "conditions": [{"parameter": "Reload", "mode": "ifNot"}]},
      {"from": "Idle", "to": "Glow", "conditions": [{"parameter": "Active", "mode": "if"}]},
      {"from": "*", "to": "Death", "conditions": [{"parameter": "Dead", "mode": "if"}]}
    ]
  }]
})";

constexpr const char* kAkm = R"({
  "controller": "hands",
  "clips": [
    {"name": "Reload", "length": 2.4, "events": [
      {"time": 0.15, "function": "PlayInSeq", "int": 0},
      {"time": 0.55, "function": "PlayInSeq", "int": 1}]},
    {"name": "Fire", "length": 0.15}
  ]
})";

/// Records every event it receives with the animator's time at that moment.
class Recorder final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  explicit Recorder(std::vector<std::string>& log) : m_Log(log) {}
  // An event named Shot with int 7 is logged as "Shot:7", and one without an int as "Breath:0".
  // The entry is written before onEvent runs, so a hook that restarts the state still leaves its
  // event in the log.
  void OnAnimationEvent(std::string_view functionName, int intParameter) override {
    ++received;
    if (record) m_Log.push_back(std::string(functionName) + ":" + std::to_string(intParameter));
    if (onEvent) onEvent(functionName);
  }
  // Optional hook, called last; an empty function is skipped.
  std::function<void(std::string_view)> onEvent;
  // Switched off by the allocation test, because building and storing the strings would itself
  // allocate. The received count goes on either way.
  bool record = true;
  int received = 0;

 private:
  std::vector<std::string>& m_Log;
};

/// Samples the animator in Update, where game code reads it.
class Watcher final : public engine::Component {
 public:
  explicit Watcher(Animator* animator) : m_Animator(animator) {}
  std::vector<engine::AnimatorStateInfo> seen;

 protected:
  // Runs before the animator's step of the same tick, so a sample shows where the previous tick
  // left the animator.
  void Update() override { seen.push_back(m_Animator->GetCurrentAnimatorStateInfo(0)); }

 private:
  Animator* m_Animator;
};

// Shared setup: one object with an Animator already running the base controller in its default
// state, Idle, and a Recorder writing into events. The raw pointers are borrowed and are not
// deleted here.
class Animators : public testing::Test {
 protected:
  Animators() {
    // Every expected time below counts on this step: Run(10) is one second of unscaled time.
    engine.SetFixedStep(0.1f);
    // A constructor cannot use ASSERT_ macros, so the null checks for both parse results sit in
    // the first test.
    hands = AnimatorController::Parse(kHands, "hands.json");
    akm = AnimatorOverrideController::Parse(kAkm, "hands_akm.json");
    object = GameObject::Create("arms");
    animator = object->AddComponent<Animator>();
    recorder = object->AddComponent<Recorder>(events);
    animator->SetController(hands);
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  float Time0() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
  bool In(std::string_view state) const {
    return animator->GetCurrentAnimatorStateInfo(0).IsName(state);
  }

  engine::Engine engine;
  std::shared_ptr<const AnimatorController> hands;
  std::shared_ptr<const AnimatorOverrideController> akm;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  Recorder* recorder = nullptr;
  std::vector<std::string> events;
};

TEST_F(Animators, NormalizedTimeGrowsPastOneAndCountsLoops) {
  ASSERT_NE(hands, nullptr);
  ASSERT_NE(akm, nullptr);
  animator->Play("Death");
  Run(30);  // 3 s of a 1.5 s clip that does not loop
  EXPECT_TRUE(In("Death"));
  // 3 s / 1.5 s = 2. The time keeps growing after the clip has ended, which is how game code can
  // tell that it is over.
  EXPECT_NEAR(Time0(), 2.f, 1e-4f);

  animator->Play("Glow", 0, 0.f);  // loops, state speed 2
  animator->SetSpeed(1.5f);
  Run(10);  // 1 s at 3x: three loops done
  EXPECT_NEAR(Time0(), 3.f, 1e-4f);
  // The reported speed is the product of state and animator speed: 2 * 1.5 = 3.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speed, 3.f);
  // The beep sits at time 0, so it fires on entry and again as the loops starting at 1 and 2
  // begin.
  EXPECT_EQ(events, (std::vector<std::string>{"PlayBeep:0", "PlayBeep:0", "PlayBeep:0"}));

  animator->SetSpeed(0.f);  // the ring at rest: no time passes, no beeps
  Run(10);
  EXPECT_NEAR(Time0(), 3.f, 1e-4f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(Animators, PlayTakesEffectInsideTheCallAndEventsFireOncePerPass) {
  animator->SetBool("Reload", true);  // else the state leaves at once
  animator->Play("Reload", 0, 0.4f);
  EXPECT_TRUE(In("Reload"));
  EXPECT_FLOAT_EQ(Time0(), 0.4f);
  // Four ticks are 0.4 s of a 2 s clip, or 0.2. The event at 0.15 lies before the entry point and
  // must not be caught up.
  Run(4);  // 0.4 -> 0.6: only the event at 0.5
  EXPECT_EQ(events, std::vector<std::string>{"PlayInSeq:1"});
  // Another 2 s carries the time from 0.6 to 1.6. A looping clip would have passed 0.15 and 0.5
  // again on the way.
  Run(20);
  EXPECT_EQ(events.size(), 1u);  // a clip that does not loop passes its events once

  // Replaying from 0 passes them again, and an event exactly at the entry time fires.
  events.clear();
  animator->Play("Fire");
  Run(1);
  EXPECT_EQ(events, std::vector<std::string>{"Shot:7"});
  EXPECT_EQ(animator->HasState(0, Animator::StringToHash("Fire")), true);
}

TEST_F(Animators, ExitTimeLeavesOnlyAfterUpdateHasSeenTheClipEnd) {
  auto* watcher = object->AddComponent<Watcher>(animator);
  // One tick before the measurement gets the new component running; its sample is then cleared so
  // that index 0 belongs to Fire.
  Run(1);
  watcher->seen.clear();
  animator->Play("Fire");
  Run(5);
  // Fire is 0.25 s: 0.4, 0.8, 1.2 at the Updates after each step, then Idle.
  ASSERT_EQ(watcher->seen.size(), 5u);
  // Each tick adds 0.1 / 0.25 = 0.4. Since Update comes before the step, seen[0] is 0, seen[1] is
  // 0.4 and seen[2] is 0.8.
  EXPECT_TRUE(watcher->seen[2].IsName("Fire"));
  EXPECT_NEAR(watcher->seen[2].normalizedTime, 0.8f, 1e-4f);
  EXPECT_TRUE(watcher->seen[3].IsName("Fire"));
  // The clip is past its end here, yet the state is still Fire. Transitions are checked at the
  // start of a step, so one Update gets to see the finished clip; code that waits for a normalized
  // time near 1 depends on that.
  EXPECT_GE(watcher->seen[3].normalizedTime, 0.99f);
  EXPECT_TRUE(watcher->seen[4].IsName("Idle"));
}

TEST_F(Animators, ParametersDriveTransitionsAndTriggersAreConsumed) {
  animator->SetBool("Reload", true);
  Run(1);
  EXPECT_TRUE(In("Reload"));
  animator->SetBool("Reload", false);
  Run(1);
  EXPECT_TRUE(In("Idle"));

  animator->SetTrigger("Active");
  Run(1);
  EXPECT_TRUE(In("Glow"));
  // Going back to Idle by hand puts the animator where a trigger still set would send it to Glow
  // again.
  animator->Play("Idle");
  Run(1);
  EXPECT_TRUE(In("Idle"));  // the trigger was used up by the first transition

  // Any state goes to Death, once: it does not restart itself while Dead stays true.
  animator->SetBool("Dead", true);
  Run(1);
  EXPECT_TRUE(In("Death"));
  Run(5);
  // Six ticks count, not five: the tick that takes the transition also moves the new state forward
  // by its 0.1 s. A restart on each tick would hold the value near 0.1 / 1.5.
  EXPECT_NEAR(Time0(), 0.6f / 1.5f, 1e-4f);
}

TEST_F(Animators, OverridesReplaceClipLengthsAndEventsAndReset) {
  animator->SetBool("Reload", true);
  Run(1);
  // Swapping the controller in the middle of Reload shows that neither the state nor the
  // parameters survive the change.
  animator->SetOverrideController(akm);
  EXPECT_TRUE(In("Idle"));  // reset to the default state with default parameters
  EXPECT_FALSE(animator->GetBool("Reload"));

  // The reset cleared the bool, and without it Reload would leave for Idle on the first tick.
  animator->SetBool("Reload", true);
  animator->Play("Reload");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2.4f);
  events.clear();
  Run(12);  // 1.2 s of 2.4: both events of the replacement, at their own times
  // 1.2 / 2.4 = 0.5, which is past 0.15 but short of 0.55. With the base length of 2.0 s the same
  // ticks would reach 0.6 and fire both events.
  EXPECT_EQ(events, (std::vector<std::string>{"PlayInSeq:0"}));
  // 1.4 / 2.4 is about 0.58, now past 0.55.
  Run(2);
  EXPECT_EQ(events, (std::vector<std::string>{"PlayInSeq:0", "PlayInSeq:1"}));
  animator->Play("Fire");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.15f);
  // The base controller is shared and const, so its own Fire clip must keep 0.25 s while the
  // override plays.
  EXPECT_FLOAT_EQ(hands->clips()[hands->FindClip(Animator::StringToHash("Fire"))].length, 0.25f);
}

TEST_F(Animators, BlendStatesMixLengthsAndOnlyTheHeavierClipFires) {
  animator->SetFloat("Aim", 0.25f);
  // Length is weighted by the blend: 0.75 * 1.0 + 0.25 * 2.0 = 1.25.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.25f);
  // 2 s / 1.25 s = 1.6, so playback passes 0.5, where the aim clip has its Breath event. That clip
  // weighs only 0.25, so its event stays silent.
  Run(20);
  EXPECT_TRUE(events.empty());  // the hip clip has no events
  // At the top threshold the aim clip has the whole weight, and the state's length becomes 2 s.
  animator->SetFloat("Aim", 1.f);
  animator->Play("Idle");
  Run(10);  // half of the 2 s aim clip
  EXPECT_EQ(events, std::vector<std::string>{"Breath:0"});
}

TEST_F(Animators, ScaledAnimatorsFreezeAtTimeScaleZeroAndUnscaledOnesPlay) {
  GameObject* panel = GameObject::Create("panel");
  auto* ui = panel->AddComponent<Animator>();
  ui->SetController(hands);
  ui->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  animator->Play("Death");
  ui->Play("Death");
  engine::Time::SetTimeScale(0.f);
  Run(3);
  EXPECT_EQ(Time0(), 0.f);
  // Three ticks of real step time still reach the unscaled animator: 0.3 / 1.5 = 0.2.
  EXPECT_NEAR(ui->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  // The scale is set through a static call rather than on this fixture's engine, so it is put back
  // before the test ends.
  engine::Time::SetTimeScale(1.f);
}

TEST_F(Animators, DeactivationPausesAndReactivationResumes) {
  animator->SetBool("Reload", true);
  animator->Play("Reload");
  Run(2);
  object->SetActive(false);
  Run(10);
  // Only the two ticks before deactivation count: 0.2 / 2 = 0.1. Ten more would have reached 0.6
  // and fired both events.
  EXPECT_NEAR(Time0(), 0.1f, 1e-4f);
  EXPECT_TRUE(events.empty());
  object->SetActive(true);
  Run(1);
  // One tick adds 0.05 to the held position, bringing it to the first event at 0.15. The state was
  // neither reset nor moved ahead by the pause.
  EXPECT_NEAR(Time0(), 0.15f, 1e-4f);
  EXPECT_EQ(events, std::vector<std::string>{"PlayInSeq:0"});
}

TEST_F(Animators, AReceiverMayRestartTheStateAndDisabledReceiversHearNothing) {
  // The enemy attack loop restarts its state from the hit event; the rest of the old pass is
  // dropped rather than fired into the new playback.
  int hits = 0;
  recorder->onEvent = [&](std::string_view name) {
    if (name == "PlayInSeq") {
      ++hits;
      // This call re-enters the animator while it is still sending events from Step.
      animator->Play("Reload", 0, 0.f);
    }
  };
  animator->SetBool("Reload", true);
  animator->Play("Reload");
  animator->Step(1.2f);  // 0 -> 0.6 in one step passes 0.15 and 0.5; the restart drops 0.5
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(events, std::vector<std::string>{"PlayInSeq:0"});
  // The unused part of the 1.2 s step is not carried over into the new playback, so the time is
  // exactly 0.
  EXPECT_EQ(Time0(), 0.f);

  events.clear();
  // The hook is removed first, so an empty log can only come from the disabled component.
  recorder->onEvent = nullptr;
  recorder->SetEnabled(false);
  animator->Play("Fire");
  Run(1);
  EXPECT_TRUE(events.empty());
}

TEST_F(Animators, SteppingWithEventsAllocatesNothing) {
  recorder->record = false;
  animator->Play("Glow");
  // Warm-up ticks run before the counter exists, so that setup work done on first use is not
  // counted.
  Run(3);
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 20; ++i) {
    animator->SetFloat(Animator::StringToHash("Aim"), 0.5f);
    // Glow has no transition on Reload, so flipping the bool exercises the setter without leaving
    // the state. The last pass, i = 19, leaves it false.
    animator->SetBool(Animator::StringToHash("Reload"), (i % 4) == 0);
    engine.Tick();
  }
  // With the bool false, the next tick moves Reload on to Idle, so a transition is inside the
  // measured stretch too.
  animator->Play("Reload");
  engine.Tick();
  EXPECT_EQ(counter.Allocations(), 0u);
  // Guards against a test that passes because nothing fired: 23 ticks at 0.2 each make 4.6 loops,
  // enough for at least four beeps.
  EXPECT_GE(recorder->received, 4);
}

// A controller text paired with the error that refusing it must log.
struct BadController {
  const char* json;
  const char* message;
};
// Each message reads file, key path, problem, with indices counted from 0. Where state B has the
// bare string "a" as its clip, it names the clip written out in state A.
const BadController kBad[] = {
    {R"({"layers": [{"states": [{"name": "A", "clip": {"name": "a", "length": 0}}]}]})",
     "bad.json: layers[0].states[0].clip.length: must be > 0 (got 0)"},
    {R"({"layers": [{"states": [{"name": "A", "clip": {"name": "a", "length": 1}}],
         "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
     "bad.json: layers[0].transitions[0].to: names no state of this layer (got \"B\")"},
    {R"({"layers": [{"states": [{"name": "A", "clip": {"name": "a", "length": 1}},
                                {"name": "B", "clip": "a"}],
         "transitions": [{"from": "A", "to": "B"}]}]})",
     "bad.json: layers[0].transitions[0]: needs a condition or an exit time, or it would fire "
     "every frame"},
    {R"({"parameters": [{"name": "Run", "type": "bool"}],
         "layers": [{"states": [{"name": "A", "blend": {"parameter": "Run", "children": []}}]}]})",
     "bad.json: layers[0].states[0].blend.parameter: must name a float parameter (got \"Run\")"},
    {R"({"parameters": [{"name": "Speed", "type": "float"}],
         "layers": [{"states": [{"name": "A", "clip": {"name": "a", "length": 1}},
                                {"name": "B", "clip": "a"}],
         "transitions": [{"from": "A", "to": "B",
                          "conditions": [{"parameter": "Speed", "mode": "if"}]}]}]})",
     "bad.json: layers[0].transitions[0].conditions[0].mode: must be \"if\"/\"ifNot\" for a bool, "
     "\"if\" for a trigger, \"greater\"/\"less\" for a float (got \"if\")"},
};

TEST(AnimatorControllerData, BrokenFilesAreRefusedWithFileKeyAndProblem) {
  for (const BadController& c : kBad) {
    SCOPED_TRACE(c.message);
    testing_support::LogCapture log;
    // "bad.json" is only the name used in messages; the text comes from the table.
    EXPECT_EQ(AnimatorController::Parse(c.json, "bad.json"), nullptr);
    // Exactly one match is wanted, so a problem reported twice fails as well.
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1);
  }
}

TEST(AnimatorControllerData, AMinimalControllerStartsInItsFirstState) {
  testing_support::LogCapture log;
  // Leaves out parameters, transitions, the default state and the layer's name, so the parser's
  // defaults have to fill them in.
  auto minimal = AnimatorController::Parse(
      R"({"layers": [{"states": [{"name": "Rest", "clip": {"name": "r", "length": 1}},
                                 {"name": "Glow", "clip": {"name": "g", "length": 1}}]}]})",
      "minimal.json");
  ASSERT_NE(minimal, nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  engine::Engine engine;
  auto* anim = GameObject::Create("ring")->AddComponent<Animator>();
  anim->SetController(minimal);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
  // A state also answers to its name prefixed with the layer's, and an unnamed layer is called
  // "Base Layer".
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Rest"));
}

TEST(AnimatorControllerData, TheSampleEnemyLoadsAndItsAttackHitsOncePerCycle) {
  auto enemy = AnimatorController::Load(EXFIL_SOURCE_DATA_DIR "/anim/sample_enemy.json",
                                        "data/anim/sample_enemy.json");
  ASSERT_NE(enemy, nullptr);
  engine::Engine engine;
  GameObject* zombie = GameObject::Create("zombie");
  auto* anim = zombie->AddComponent<Animator>();
  std::vector<std::string> events;
  zombie->AddComponent<Recorder>(events);
  anim->SetController(enemy);
  anim->SetBool("Rest", false);
  anim->SetBool("Attack", true);
  anim->SetFloat("AttackPattern", 1.f);
  engine.SetFixedStep(0.1f);
  // The controller restarts the attack at 0.9 each cycle: 1.17 s per blow.
  int restarts = 0;
  for (int i = 0; i < 36; ++i) {
    engine.Tick();
    engine::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    // The time runs past 1 when a pass is not restarted, so the whole loops are taken off to get
    // the position within the current one.
    if (info.IsName("Attack") && info.normalizedTime - std::floor(info.normalizedTime) >= 0.9f) {
      anim->Play("Attack", 0, 0.f);
      ++restarts;
    }
  }
  // The 1.17 s mark is first met on the twelfth tick, at 1.2 s, so 36 ticks hold three full blows,
  // each with one hit.
  EXPECT_EQ(restarts, 3);
  EXPECT_EQ(events, (std::vector<std::string>(3, "OnAttackHit:0")));
}

}  // namespace
