#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/routine.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace {

class Spinner : public engine::Component {
 protected:
  void Update() override { transform()->Rotate({0.f, 90.f * engine::Time::deltaTime(), 0.f}); }
  void LateUpdate() override { m_Heading = transform()->Forward().x; }

 private:
  float m_Heading = 0.f;
};

engine::Routine Blink(engine::GameObject* light) {
  for (;;) {
    co_await engine::WaitSeconds(0.25f);
    light->transform()->SetLocalScale({1.f, 1.f, 1.f});
  }
}

// One tick of a scene with `components` per-frame components (half of them on children, so
// world matrices are rebuilt through a hierarchy) and a routine on every tenth root.
void BM_EngineTick(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (int i = 0; i < components / 2; ++i) {
    engine::GameObject* root = engine::GameObject::Create("root");
    Spinner* spinner = root->AddComponent<Spinner>();
    engine::GameObject::Create("child", root->transform())->AddComponent<Spinner>();
    if (i % 10 == 0) spinner->StartRoutine(Blink(root));
  }
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * components);
}
BENCHMARK(BM_EngineTick)->Arg(100)->Arg(1000);

// Does nothing per frame, like most components (renderers, colliders, triggers).
class Inert : public engine::Component {};

class Counter : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// The dispatch part of a tick: `components` on their own objects, one in four with a per-frame
// step and the rest with none, as in a raid; no transform is touched.
void BM_EngineTick_Dispatch(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (int i = 0; i < components; ++i) {
    engine::GameObject* object = engine::GameObject::Create("object");
    if (i % 4 == 0) {
      object->AddComponent<Counter>();
    } else {
      object->AddComponent<Inert>();
    }
  }
  engine.Tick();
  for (auto _ : state) engine.Tick();
  state.SetItemsProcessed(state.iterations() * components);
}
BENCHMARK(BM_EngineTick_Dispatch)->Arg(100)->Arg(1000);

// The transform part of BM_EngineTick without the engine: every root turns, then every
// child's world matrix is read, as rendering reads them.
void BM_EngineTick_Transform(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  engine::Engine engine;
  std::vector<engine::Transform*> roots, children;
  for (int i = 0; i < objects / 2; ++i) {
    roots.push_back(engine::GameObject::Create("root")->transform());
    roots.back()->SetPosition({static_cast<float>(i), 0.f, 1.f});
    children.push_back(engine::GameObject::Create("child", roots.back())->transform());
    children.back()->SetLocalPosition({0.f, 1.f, 0.5f});
  }
  for (auto _ : state) {
    for (engine::Transform* root : roots) root->Rotate({0.f, 1.5f, 0.f});
    for (engine::Transform* child : children) {
      benchmark::DoNotOptimize(child->localToWorldMatrix());
    }
  }
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_EngineTick_Transform)->Arg(100)->Arg(1000);

}  // namespace
