/*
 * Pins down when and in what order the engine calls component hooks. Tests create objects whose
 * components append each hook call to a shared trace, advance the engine with Tick, and compare
 * the trace as one string. Creation and enabling hooks run inside the call that causes them, Start
 * waits for a tick, and destruction waits for the teardown at the end of a tick. Handles are
 * tested alongside, since they are how code notices that an object has gone.
 */
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/scene/trace_component.h"
#include "support/log_capture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Handle;
using engine_test::Trace;
using engine_test::Traced;

class Lifecycle : public testing::Test {
 protected:
  // Under an active parent, or none, Awake and OnEnable are already in the trace when this
  // returns. The pointer is good only until the object is torn down.
  Traced* Make(const std::string& label, engine::Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(label, parent);
    return object->AddComponent<Traced>(trace, label);
  }

  Trace trace;  // outlives the engine, whose shutdown still records
  engine::Engine engine;
};

TEST_F(Lifecycle, CreationHooksRunInsideTheCallAndStartWaitsForTheNextTick) {
  Traced* a = Make("a");
  Traced* b = Make("b");
  EXPECT_EQ(trace.Str(), "a.Awake a.OnEnable b.Awake b.OnEnable");
  trace.Clear();

  engine.Tick();
  EXPECT_EQ(trace.Str(), "a.Start b.Start a.Update b.Update a.LateUpdate b.LateUpdate");
  trace.Clear();

  // Created during Update: awake at once, but neither Start nor Update until the next tick.
  a->onUpdate = [&] {
    // The component records its event before running the action, so a size of 1 means a.Update is
    // the first event of this tick.
    if (!trace.Str().empty() && trace.events.size() == 1) Make("c");
  };
  engine.Tick();
  EXPECT_EQ(trace.Str(), "a.Update c.Awake c.OnEnable b.Update a.LateUpdate b.LateUpdate");
  trace.Clear();
  a->onUpdate = nullptr;

  engine.Tick();
  EXPECT_EQ(trace.Str(),
            "c.Start a.Update b.Update c.Update a.LateUpdate b.LateUpdate c.LateUpdate");
  (void)b;
}

TEST_F(Lifecycle, StartRunsInCreationOrderOncePerLife) {
  // Activated in the reverse of creation order: Start still follows creation order.
  GameObject* first = GameObject::Create("first");
  // Deactivated before the component is added, so Awake is held back until the activation below,
  // after "second" has already woken.
  first->SetActive(false);
  first->AddComponent<Traced>(trace, "first");
  Make("second");
  first->SetActive(true);
  engine.Tick();
  EXPECT_EQ(trace.Str(false),
            "second.Awake second.OnEnable first.Awake first.OnEnable "
            "first.Start second.Start");
  trace.Clear();

  // Switching off and on after Start repeats the enable hooks but not Start.
  first->SetActive(false);
  first->SetActive(true);
  engine.Tick();
  EXPECT_EQ(trace.Str(false), "first.OnDisable first.OnEnable");
}

// Disabling before the first tick leaves Start pending rather than dropping it. Enabling runs
// OnEnable at once, and the next tick runs Start ahead of the first Update.
TEST_F(Lifecycle, DisabledComponentStartsWhenFirstEnabled) {
  Traced* a = Make("a");
  a->SetEnabled(false);
  engine.Tick();
  EXPECT_EQ(trace.Str(), "a.Awake a.OnEnable a.OnDisable");
  trace.Clear();
  a->SetEnabled(true);
  engine.Tick();
  EXPECT_EQ(trace.Str(), "a.OnEnable a.Start a.Update a.LateUpdate");
}

TEST_F(Lifecycle, DeactivationReachesChildrenAndReactivationRunsOnEnableOnly) {
  Traced* parent = Make("p");
  Traced* child = Make("c", parent->transform());
  Traced* disabled = Make("d", child->transform());
  // A component disabled by itself gets no second OnDisable when its ancestor goes inactive, and
  // no OnEnable when the ancestor returns.
  disabled->SetEnabled(false);
  engine.Tick();
  trace.Clear();

  parent->gameObject()->SetActive(false);
  EXPECT_EQ(trace.Str(), "p.OnDisable c.OnDisable");
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  // The child's own flag stays set; only the state combined with its ancestors changes. That is
  // how reactivating the parent brings the child back without touching it.
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_FALSE(child->isActiveAndEnabled());
  trace.Clear();

  engine.Tick();
  EXPECT_EQ(trace.Str(), "");  // no per-frame steps while inactive

  parent->gameObject()->SetActive(true);
  EXPECT_EQ(trace.Str(), "p.OnEnable c.OnEnable");
  trace.Clear();
  engine.Tick();
  EXPECT_EQ(trace.Str(), "p.Update c.Update p.LateUpdate c.LateUpdate");
}

// Adding a component to an inactive object runs no hooks; both creation hooks wait for the
// activation.
TEST_F(Lifecycle, ComponentOnInactiveObjectAwakesAtFirstActivation) {
  GameObject* object = GameObject::Create("o");
  object->SetActive(false);
  object->AddComponent<Traced>(trace, "o");
  EXPECT_EQ(trace.Str(), "");
  object->SetActive(true);
  EXPECT_EQ(trace.Str(), "o.Awake o.OnEnable");
}

TEST_F(Lifecycle, DestroyIsDeferredToTeardownChildrenWithParents) {
  Traced* parent = Make("p");
  Traced* child = Make("c", parent->transform());
  Traced* other = Make("o");
  Traced* inactive = Make("i", parent->transform());
  // Its OnDisable runs here, so at teardown it gets OnDestroy alone.
  inactive->gameObject()->SetActive(false);
  engine.Tick();
  trace.Clear();

  const Handle<GameObject> parentHandle = parent->gameObject()->handle();
  const Handle<Traced> childHandle = Handle<Traced>::From(child);
  const Handle<engine::Transform> childTransform = child->transform()->handle();
  // Destroyed during Update, before the child's and the other's turn: both parent and child
  // skip their remaining steps at once; the other object is unaffected.
  parent->onUpdate = [&] {
    GameObject::Destroy(parent->gameObject());
    GameObject::Destroy(parent->gameObject());  // harmless
  };
  engine.Tick();
  // Teardown first disables the whole subtree, parents before children, and then runs OnDestroy in
  // the same order. The second Destroy call adds no second set of hooks.
  EXPECT_EQ(trace.Str(),
            "p.Update o.Update o.LateUpdate "
            "p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy i.OnDestroy");
  EXPECT_FALSE(parentHandle);
  EXPECT_EQ(childHandle.Get(), nullptr);
  EXPECT_EQ(childTransform.Get(), nullptr);
  EXPECT_EQ(engine.objectCount(), 1);
  (void)other;
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
  Traced* a = Make("a");
  GameObject* object = a->gameObject();
  Traced* b = object->AddComponent<Traced>(trace, "b");
  engine.Tick();
  trace.Clear();
  // Destroys just the component; the object and its other component live on. It stops receiving
  // Update at once, although lookups find it until teardown.
  GameObject::Destroy(static_cast<Component*>(a));
  EXPECT_EQ(object->GetComponent<Traced>(), a);  // still there until teardown
  engine.Tick();
  EXPECT_EQ(trace.Str(), "b.Update b.LateUpdate a.OnDisable a.OnDestroy");
  EXPECT_EQ(object->GetComponent<Traced>(), b);
  EXPECT_EQ(object->componentCount(), 1);
}

// Overrides LateUpdate only, so the engine leaves it out of the other steps.
class LateOnly : public Component {
 public:
  // Keeps a reference to the trace, which must outlive the component.
  LateOnly(Trace& trace, std::string label) : m_Trace(trace), m_Label(std::move(label)) {}

 protected:
  void LateUpdate() override { m_Trace.Add(m_Label + ".LateUpdate"); }

 private:
  Trace& m_Trace;
  std::string m_Label;
};

// `a` changes the scene during its Update, ahead of `c` in creation order; `b` overrides only
// LateUpdate. Every step must see the change at once, and later ticks keep creation order.
TEST_F(Lifecycle, ChangesDuringAStepReachTheRestOfThatStep) {
  struct Case {
    const char* name;
    std::function<void(Traced& c, LateOnly& b)> action;
    // Expected events of the tick in which the action runs. A destroyed component misses its
    // remaining steps, but its OnDisable and OnDestroy come last, at teardown. For "b destroyed"
    // no such events appear, because that class records LateUpdate alone.
    const char* thatTick;
    // Expected events of the following tick, when the action no longer runs. A component added in
    // the action gets its Start here, before the updates.
    const char* nextTick;
  };
  const Case cases[] = {
      {"c destroyed", [](Traced& c, LateOnly&) { GameObject::Destroy(c.gameObject()); },
       "a.Update a.LateUpdate b.LateUpdate c.OnDisable c.OnDestroy",
       "a.Update a.LateUpdate b.LateUpdate"},
      {"c disabled", [](Traced& c, LateOnly&) { c.SetEnabled(false); },
       "a.Update c.OnDisable a.LateUpdate b.LateUpdate", "a.Update a.LateUpdate b.LateUpdate"},
      {"c disabled and enabled again",
       [](Traced& c, LateOnly&) {
         // c has already started, so this pair brings no new Start, and its Update still runs
         // because its turn had not come yet.
         c.SetEnabled(false);
         c.SetEnabled(true);
       },
       "a.Update c.OnDisable c.OnEnable c.Update a.LateUpdate b.LateUpdate c.LateUpdate",
       "a.Update c.Update a.LateUpdate b.LateUpdate c.LateUpdate"},
      {"c's object deactivated", [](Traced& c, LateOnly&) { c.gameObject()->SetActive(false); },
       "a.Update c.OnDisable a.LateUpdate b.LateUpdate", "a.Update a.LateUpdate b.LateUpdate"},
      {"b destroyed", [](Traced&, LateOnly& b) { GameObject::Destroy(&b); },
       "a.Update c.Update a.LateUpdate c.LateUpdate",
       "a.Update c.Update a.LateUpdate c.LateUpdate"},
      {"d added to c's object",
       [this](Traced& c, LateOnly&) { c.gameObject()->AddComponent<Traced>(trace, "d"); },
       "a.Update d.Awake d.OnEnable c.Update a.LateUpdate b.LateUpdate c.LateUpdate",
       "d.Start a.Update c.Update d.Update a.LateUpdate b.LateUpdate c.LateUpdate d.LateUpdate"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Traced* a = Make("a");
    auto* b = GameObject::Create("b")->AddComponent<LateOnly>(trace, "b");
    Traced* c = Make("c");
    // An action may destroy b or c: clean up through handles, which read null once gone.
    const engine::Handle<GameObject> objects[] = {
        engine::Handle<GameObject>::From(a->gameObject()),
        engine::Handle<GameObject>::From(b->gameObject()),
        engine::Handle<GameObject>::From(c->gameObject())};
    engine.Tick();  // starts them, and shows the engine which steps b lacks
    engine.Tick();
    bool done = false;
    a->onUpdate = [&] {
      // The hook stays installed for the second measured tick, when b or c may already be gone;
      // running the action again would use dead references.
      if (done) return;
      done = true;
      test.action(*c, *b);
    };
    trace.Clear();
    engine.Tick();
    EXPECT_EQ(trace.Str(), test.thatTick);
    trace.Clear();
    engine.Tick();
    EXPECT_EQ(trace.Str(), test.nextTick);

    // The action captures locals of this iteration by reference, so it is removed before they go
    // out of scope.
    a->onUpdate = nullptr;
    for (const engine::Handle<GameObject>& object : objects) {
      if (GameObject* alive = object.Get()) GameObject::Destroy(alive);
    }
    // All cases share one engine. This tick tears the objects down, and the clear drops their last
    // events, so the next case starts with an empty scene and trace.
    engine.Tick();
    trace.Clear();
  }
}

TEST_F(Lifecycle, HooksThatDestroyOrCreateDuringTeardownAreHandled) {
  Traced* a = Make("a");
  Traced* b = Make("b");
  // Runs in the middle of teardown. The trace shows the new object waking at once and b being torn
  // down in that same pass, not a tick later, which leaves "late" as the one remaining object.
  a->onDestroy = [&] {
    GameObject::Destroy(b->gameObject());
    Make("late");
  };
  GameObject::Destroy(a->gameObject());
  engine.Tick();
  // `a` never starts: its destroy was requested before its first tick.
  EXPECT_EQ(trace.Str(false),
            "a.Awake a.OnEnable b.Awake b.OnEnable b.Start a.OnDisable "
            "a.OnDestroy late.Awake late.OnEnable b.OnDisable b.OnDestroy");
  EXPECT_EQ(engine.objectCount(), 1);
}

// A handle identifies one life of a slot, not just the slot. The low 32 bits of the hash match for
// both objects here, yet the handles compare unequal, so an old handle cannot reach the newcomer.
TEST_F(Lifecycle, HandlesStayNullWhenTheSlotIsReused) {
  GameObject* first = GameObject::Create("first");
  const Handle<GameObject> stale = first->handle();
  GameObject::Destroy(first);
  engine.Tick();
  GameObject* second = GameObject::Create("second");
  // The freed slot is reused at once, but the stale handle still reads as gone.
  EXPECT_EQ(second->handle().HashValue() & 0xffffffffu, stale.HashValue() & 0xffffffffu);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_NE(stale, second->handle());
  EXPECT_EQ(second->handle().Get(), second);

  const Handle<GameObject> unset;
  EXPECT_TRUE(unset.IsUnset());
  EXPECT_FALSE(unset);
}

TEST_F(Lifecycle, HandlesConvertToBaseAndKeyContainers) {
  Traced* a = Make("a");
  Traced* b = Make("b");
  const Handle<Traced> ha = Handle<Traced>::From(a);
  const Handle<Component> base = ha;
  EXPECT_EQ(base.Get(), a);
  EXPECT_EQ(base, a->handle());
  EXPECT_NE(base, b->handle());
  // Three entries but two objects: the handle converted from the derived type must hash and
  // compare like the component's own, or the set would hold three.
  std::unordered_set<Handle<Component>> set{a->handle(), b->handle(), base};
  EXPECT_EQ(set.size(), 2u);
  std::set<Handle<Component>> ordered{b->handle(), a->handle()};
  EXPECT_EQ(ordered.size(), 2u);
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Traced* a = Make("a");
  // Created after the throwing component, so its Update comes later in the same step and shows
  // that the step went on.
  Make("b");
  a->onUpdate = [] { throw std::runtime_error("boom"); };
  testing_support::LogCapture log;
  engine.Tick();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Update on \"a\" threw: boom"), 1);
  EXPECT_NE(trace.Str().find("b.Update"), std::string::npos);
}

TEST_F(Lifecycle, ShutdownTearsDownEveryObject) {
  Make("a");
  Traced* b = Make("b");
  // Protects an object from scene unloading, not from engine shutdown.
  GameObject::DontDestroyOnLoad(b->gameObject());
  engine.Tick();
  trace.Clear();
  engine.Shutdown();
  // Separate root objects are torn down one after the other: a finishes OnDestroy before b gets
  // OnDisable.
  EXPECT_EQ(trace.Str(), "a.OnDisable a.OnDestroy b.OnDisable b.OnDestroy");
  EXPECT_FALSE(engine.IsPlaying());
  EXPECT_EQ(engine.objectCount(), 0);
}

TEST_F(Lifecycle, ComponentLookupsWalkTheHierarchy) {
  Traced* root = Make("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  Traced* leaf = Make("leaf", mid->transform());
  // The upward search starts at the object itself and then climbs: mid has no such component and
  // finds its parent's, while leaf finds its own.
  EXPECT_EQ(mid->GetComponentInParent<Traced>(), root);
  EXPECT_EQ(leaf->GetComponentInParent<Traced>(), leaf);
  EXPECT_EQ(root->GetComponentInChildren<Traced>(), root);
  EXPECT_EQ(mid->GetComponentInChildren<Traced>(), leaf);
  mid->SetActive(false);
  // Searches skip inactive objects by default; passing true includes them.
  EXPECT_EQ(mid->GetComponentInChildren<Traced>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Traced>(true), leaf);
  std::vector<Traced*> all;
  root->gameObject()->GetComponentsInChildren<Traced>(all, true);
  EXPECT_EQ(all, (std::vector<Traced*>{root, leaf}));
  EXPECT_EQ(GameObject::Find("leaf"), nullptr);  // inactive
  EXPECT_EQ(GameObject::Find("root"), root->gameObject());
}

}  // namespace
