// One shot end to end in the loaded raid level: the trigger attempt, the gun's own step (its
// sound through the audio manager's pooled units and its casing from the casing pool), the
// camera's kick, the muzzle's ray through the level's physics world, the battle manager's
// resolution on a zombie's head and the hub events it raises, and the blood splash from its
// pool. The frames between shots (casings falling, landing sounds) run outside the timing. The
// shot path allocates nothing in steady state (the muzzle's and the casings' unit tests count
// it); this reports the time.
#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include "engine/audio/audio_mixer.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/entities/damage_hit_box.h"
#include "game/entities/entity.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_instance.h"
#include "game/player/casing_dropper.h"
#include "game/player/muzzle_handler_player.h"
#include "game/player/player_camera.h"
#include "game/player/player_entity.h"
#include "game/player/player_tuning.h"
#include "game/player/weapon_projectile.h"
#include "game/raid/raid_scene.h"
#include "game/resources/audio_manager.h"
#include "game/resources/game_layers.h"
#include "game/resources/resource_load_manager.h"
#include "support/loaded_level.h"

namespace {

constexpr float kTargetDistance = 3.f;  // metres ahead of the view
constexpr float kHeadRadius = 0.3f;     // metres
constexpr float kUnkillable = 1e9f;     // health, so every shot is a live hit
constexpr int kSettleTicks = 30;

int g_Hits = 0;

int ConsumeAll(game::ItemNameE, int count) {
  return count;
}
int Plenty(game::ItemNameE) {
  return 1 << 20;
}
void CountHit(bool) {
  ++g_Hits;
}

void BM_OneShotEndToEnd(benchmark::State& state) {
  testing_support::LoadedLevel level(false);
  const std::vector<glm::vec3> places = level.RouteWaypoints();
  const game::ItemManager* items = game::ItemManager::Instance();
  const auto found = items != nullptr ? items->WeaponDataDict().find(game::WeaponNameE::MP5)
                                      : game::WeaponDataRegistry::const_iterator();
  if (!level.ok() || places.empty() || found == items->WeaponDataDict().end()) {
    state.SkipWithError("the level or the MP5 did not load");
    return;
  }
  const game::WeaponDataSO* smg = found->second;
  game::HubSubscriptions hubs;
  hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);
  hubs.Answer(game::ItemOperationMessageHub::CheckBackPackItemCount, &Plenty);
  hubs.Listen(game::UIMessageHub_Ingame::OnPlayerHitHostile, &CountHit);

  const game::PlayerTuning tuning =
      game::PlayerTuningLoader::Load(EXFIL_SOURCE_DATA_DIR "/actors/player.json").tuning;
  game::PlayerEntity* player = game::RaidScene::BuildRaidPlayer(tuning, places.front());
  engine::AudioMixer mixer(level.engine());
  auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<game::AudioManager>();
  audio->LoadConfig(EXFIL_SOURCE_DATA_DIR "/audio_manager.json", "data/audio_manager.json",
                    &game::ResourceLoadManager::Instance()->Catalog());
  auto* gun = engine::GameObject::Create("Gun_MP5")->AddComponent<game::WeaponProjectile>();
  auto* casings = gun->gameObject()->AddComponent<game::CasingDropper>();
  gun->casingDropper = engine::Handle<game::CasingDropper>::From(casings);
  gun->InitWeapon(smg);
  game::WeaponInstance instance(gun, gun->gameObject(), smg, nullptr);

  // A zombie's head straight ahead of the view.
  engine::GameObject* zombie = engine::GameObject::Create("Zombie");
  zombie->SetActive(false);
  auto* entity = zombie->AddComponent<game::Entity>();
  entity->entityCamp = game::Camp::Zombie;
  entity->maxHealth = kUnkillable;
  engine::GameObject* head = engine::GameObject::Create("Head", zombie->transform());
  head->SetLayer(game::GameLayers::kZombie);
  head->AddComponent<engine::SphereCollider>()->SetRadius(kHeadRadius);
  head->AddComponent<game::DamageHitBox>(game::HitBoxTypeE::Head, zombie->transform()->handle());
  for (int t = 0; t < kSettleTicks; ++t) level.engine().Tick();
  const engine::Transform* view = player->MuzzleHandler()->transform();
  game::PlayerCamera* camera = player->PlayerCamera();
  const float yaw = camera->PlayerRotEulerY_Input();
  head->transform()->SetPosition(view->position() + view->Forward() * kTargetDistance);
  zombie->SetActive(true);
  player->RegisterWeapon(smg, &instance);
  level.engine().Tick();

  long long shots = 0;
  g_Hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Back on the head: the kick of the last shot would walk the view off it.
    camera->CollapseRecoil();
    camera->SetInputAngles(0.f, yaw);
    level.engine().Tick();
    while (gun->IntervalCounter() > game::WeaponProjectile::kIntervalTolerance) {
      level.engine().Tick();
    }
    if (gun->IsMagDry()) gun->OnReloadComplete();
    state.ResumeTiming();
    shots += gun->Trigger().Try() ? 1 : 0;
  }
  state.counters["shots"] = static_cast<double>(shots);
  state.counters["hits/shot"] = shots > 0 ? static_cast<double>(g_Hits) / shots : 0.;
}
BENCHMARK(BM_OneShotEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
