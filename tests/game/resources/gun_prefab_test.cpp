// The level's gun models are real guns: the holster builds one for every definition from the
// shipped catalogue, and what it builds fires.
#include <string_view>

#include <gtest/gtest.h>

#include "engine/assets/asset_catalog.h"
#include "engine/loop/engine.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_storage.h"
#include "game/player/weapon_projectile.h"
#include "game/resources/resource_load_manager.h"
#include "support/log_capture.h"

namespace {

// Matches the signature the holster's instantiator expects. It goes through the loader's
// singleton, so a ResourceLoadManager must exist before the holster builds anything.
engine::GameObject* GunModel(std::string_view key, engine::Transform* parent) {
  return game::ResourceLoadManager::Instance()->InstantiateReferenceAsset(key, parent);
}

// Stands in for a backpack that never runs short: whatever item is asked for, the full count is
// granted. A new gun therefore starts with exactly magSize rounds.
int ConsumeAll(game::ItemNameE, int count) {
  return count;
}

TEST(GunPrefab, TheHolsterBuildsEveryShippedGunWithItsPivotAndFlash) {
  engine::Engine engine;
  engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
  auto* loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
  ASSERT_TRUE(loader->LoadCatalog(engine::AssetCatalog::DefaultDataFolder()));
  loader->LoadAllData();
  engine.Tick();
  // The gun models are loaded as a separate step after the data, and the tick that follows lets
  // them arrive before the holster instantiates them.
  loader->LoadAssetsByAssetKey(loader->gunAssetKey);
  engine.Tick();
  game::HubSubscriptions hubs;
  // Must be answered before the first gun is built, since building it already draws the first
  // magazine through this request.
  hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);

  const auto& guns = game::ItemManager::Instance()->WeaponDataDict();
  ASSERT_EQ(guns.size(), 5u);
  engine::Transform* equipmentRoot = engine::GameObject::Create("EquipmentRoot")->transform();
  game::WeaponStorage holster{game::ReferenceAssetInstantiator(GunModel)};
  // Capturing starts after loading, so the error count at the end covers only building and firing
  // the guns.
  testing_support::LogCapture log;
  for (const auto& [name, data] : guns) {
    SCOPED_TRACE(data->id);
    auto instance = holster.GenNewWeaponInstance(data, equipmentRoot);
    ASSERT_NE(instance, nullptr);
    // A weapon of another class gives null here and stops the test before the gun's members are
    // read.
    auto* gun = dynamic_cast<game::WeaponProjectile*>(instance->WeaponComp());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->Pivot(), nullptr);
    EXPECT_EQ(gun->Pivot()->parent(), gun->transform()) << "the pivot is the model's own";
    EXPECT_NE(gun->muzzleFireFx.Get(), nullptr);
    EXPECT_EQ(gun->CurAmmo(), data->magSize) << "the first magazine came from the backpack";
    instance->WeaponGo()->SetActive(true);
    EXPECT_TRUE(gun->Trigger().Try()) << "the built gun fires";
  }
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
