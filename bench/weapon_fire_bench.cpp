// A full magazine of automatic fire through the gun, at the fixed step with the trigger held,
// then the reload that refills it: what one gun in hand costs the frame loop while it fires.
// The muzzle, camera and arms are not here; their listeners come with the rest of the shot.
// Allocation-free in steady state (the unit tests count it); this reports the time.
#include <benchmark/benchmark.h>

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/definition_loader.h"
#include "game/items/weapon_data_so.h"
#include "game/player/weapon_projectile.h"

namespace {

int g_Backpack = 0;

int Consume(game::ItemNameE, int count) {
  const int taken = count < g_Backpack ? count : g_Backpack;
  g_Backpack -= taken;
  return taken;
}

int Count(game::ItemNameE) {
  return g_Backpack;
}

void BM_AutoFireFullMagazine(benchmark::State& state) {
  const game::DefinitionSet set = game::DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  const game::WeaponDataSO* smg = nullptr;
  for (const auto& weapon : set.weapons) {
    if (weapon->weaponName == game::WeaponNameE::MP5) smg = weapon.get();
  }
  if (smg == nullptr || smg->fireMode != game::FireModeE::Auto) {
    state.SkipWithError("no automatic MP5 in data/weapons.json");
    return;
  }
  engine::Engine engine;
  game::HubSubscriptions hubs;
  hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &Consume);
  hubs.Answer(game::ItemOperationMessageHub::CheckBackPackItemCount, &Count);
  g_Backpack = 1 << 30;
  auto* gun = engine::GameObject::Create("Gun_MP5")->AddComponent<game::WeaponProjectile>();
  gun->InitWeapon(smg);

  long long shots = 0;
  long long frames = 0;
  const auto magazine = [&] {
    while (!gun->IsMagDry()) {
      if (gun->Trigger().Try()) ++shots;
      engine.Tick();
      ++frames;
    }
    gun->OnReloadComplete();
  };
  magazine();  // warm: the engine's delayed-call list has grown to its size
  shots = frames = 0;
  for (auto _ : state) magazine();
  state.counters["shots/magazine"] =
      benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
  state.counters["frames/magazine"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoFireFullMagazine)->Unit(benchmark::kMicrosecond);

}  // namespace
