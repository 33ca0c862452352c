#include <benchmark/benchmark.h>

#include "engine/loop/engine.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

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

}  // namespace
