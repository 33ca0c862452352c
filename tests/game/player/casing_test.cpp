// Spent casings: thrown from the gun's port on every shot from their pool, heard once when they
// land, back in the pool after their lifetime; and the cartridge on the magazine and the reload
// sounds of the shipped guns.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_mixer.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/items/weapon_instance.h"
#include "game/items/weapon_storage.h"
#include "game/player/ammo_casing.h"
#include "game/player/casing_dropper.h"
#include "game/player/mag_rest_casing.h"
#include "game/player/weapon_projectile.h"
#include "game/resources/audio_manager.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/reload_audio_receiver.h"
#include "game/resources/resource_load_manager.h"
#include "player_scene.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

// These ids repeat those in the catalogue and pool texts below, and the pools are looked up by
// them, so they must be changed together. The broken casing is a valid prefab made by the sound
// unit's factory, so it can be pooled and handed out but has no casing component.
constexpr const char* kCasing = "000000000000000000000000000000c1";
constexpr const char* kBroken = "000000000000000000000000000000c2";
constexpr const char* kUnit = "000000000000000000000000000000a1";

// Casings and sound units of the game's own factories, with clips rendered from the shipped
// recipes.
constexpr const char* kCatalogue = R"({"assets": [
  {"guid": "000000000000000000000000000000c1", "name": "Casing_Test", "kind": "prefab",
   "source": {"factory": "AmmoCasing",
              "params": {"size": [0.012, 0.012, 0.03], "mass": 1, "suicideCountdown": 2}}},
  {"guid": "000000000000000000000000000000c2", "name": "Casing_Broken", "kind": "prefab",
   "source": {"factory": "SfxUnit"}},
  {"guid": "000000000000000000000000000000a1", "name": "SfxUnit", "kind": "prefab",
   "source": {"factory": "SfxUnit"}},
  {"guid": "000000000000000000000000000000b1", "name": "Sfx_Casing_1", "kind": "audio_clip",
   "source": {"recipe": "audio/world.json", "clip": "Sfx_Casing_1"}},
  {"guid": "000000000000000000000000000000b2", "name": "Sfx_Shot", "kind": "audio_clip",
   "source": {"recipe": "audio/weapons.json", "clip": "Sfx_Shot_MP5"}},
  {"guid": "000000000000000000000000000000e1", "name": "Casings", "kind": "asset_list",
   "source": {"label": "AmmoCasings", "assets": ["000000000000000000000000000000c1",
     "000000000000000000000000000000c2"]}},
  {"guid": "000000000000000000000000000000e2", "name": "Units", "kind": "asset_list",
   "source": {"label": "SFXUnits", "assets": ["000000000000000000000000000000a1"]}}],
  "labels": {"ItemData": [], "WeaponData": [],
             "AssetLists": ["000000000000000000000000000000e1", "000000000000000000000000000000e2"]}})";

// The tests count on these sizes: with 4 casings one shot leaves 3 idle, and the broken pool must
// be back at 2 after its failed throw.
constexpr const char* kPools = R"({"poolAssetList": [
  {"assetRef": "000000000000000000000000000000c1", "initCount": 4},
  {"assetRef": "000000000000000000000000000000c2", "initCount": 2},
  {"assetRef": "000000000000000000000000000000a1", "initCount": 8}]})";

constexpr const char* kAudioConfig = R"({"audioPlayUnit": "SfxUnit",
  "dropAudioClipList": [{"clip": "Sfx_Casing_1", "volume": 0.5}]})";

// Grants every request in full, so a reload never runs short of rounds.
int ConsumeAll(game::ItemNameE, int count) {
  return count;
}
int Plenty(game::ItemNameE) {
  return 1 << 20;
}

// The listener is a plain function and has nowhere else to keep its count. Being global, the count
// outlives a test, so the fixture's constructor sets it back to zero.
int g_Drops = 0;
void CountDrop(glm::vec3) {
  ++g_Drops;
}

/// A floor, the casing and sound-unit pools, and a casing dropper whose port throws along +X
/// from 1.2 m up.
class CasingTest : public player_test::PlayerScene {
 protected:
  // The order matters. The catalogue is read before the pool data, which is parsed against it; the
  // asset lists are loaded by label next, and the pools are built from them last. EXPECT is used
  // because a constructor cannot return early through ASSERT.
  CasingTest() {
    g_Drops = 0;
    hubs.Listen(game::AudioMessageHub::PlayAmmoDropAudio, &CountDrop);
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalogText(kCatalogue, EXFIL_SOURCE_DATA_DIR));
    pools = engine::GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    pools->SetPoolAssetData(game::PoolAssetDataSO::Parse(kPools, "pools", &loader->Catalog()));
    loader->LoadAllData();
    Tick();
    loader->LoadAssetsByAssetKey("AmmoCasings");
    loader->LoadAssetsByAssetKey("SFXUnits");
    // Lets the loads requested above finish. The lists found below are dereferenced directly, so
    // they must be there by now.
    Tick();
    pools->GenPoolByAssetList(*loader->FindAssetList("AmmoCasings"));
    pools->GenPoolByAssetList(*loader->FindAssetList("SFXUnits"));

    engine::GameObject* gun = engine::GameObject::Create("Gun");
    gun->transform()->SetPosition({0.f, 1.2f, 0.f});
    // The port is a child with no offset of its own, so it sits at the gun's 1.2 m, which is the
    // position the first test expects a casing to start from.
    engine::GameObject* port = engine::GameObject::Create("EjectionPort", gun->transform());
    dropper = gun->AddComponent<game::CasingDropper>();
    dropper->m_Transform = port->transform()->handle();
  }

  // The pool must exist, as the result of the lookup is used without a check.
  int Idle(const char* guid) const { return pools->FindPool(guid)->IdleCount(); }
  /// The copy of the pool that is out, or nullptr.
  engine::GameObject* HandedOut(const char* guid) const {
    // Copies stay children of the pool's root while they are out, so looking through its children
    // finds them. If several are out, the first one is returned.
    const engine::Transform* root = pools->FindPool(guid)->PoolRootObject()->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* copy = root->GetChild(i)->gameObject();
      if (!copy->GetComponent<game::PoolableObject>()->IsIdle()) return copy;
    }
    return nullptr;
  }

  game::HubSubscriptions hubs;
  game::ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
  game::CasingDropper* dropper = nullptr;
};

TEST_F(CasingTest, AShotThrowsACasingThatIsHeardOnceAndGoesBackToItsPoolAfterItsLifetime) {
  dropper->Init("Casing_Test");
  dropper->DropCasing();
  EXPECT_EQ(Idle(kCasing), 3);
  engine::GameObject* casing = HandedOut(kCasing);
  ASSERT_NE(casing, nullptr);
  EXPECT_EQ(casing->transform()->position(), glm::vec3(0.f, 1.2f, 0.f)) << "out of the port";
  // The throw is a force, so the body has no speed until a physics step has applied it.
  Tick(3);
  // 150 to 250 N over one 0.02 s step on 1 kg: 3 to 5 m/s out to the port's right.
  const float sideways = casing->GetComponent<engine::Rigidbody>()->velocity().x;
  EXPECT_GE(sideways, 2.9f);
  EXPECT_LE(sideways, 5.1f);

  TickSeconds(1.f);
  EXPECT_EQ(g_Drops, 1) << "it landed";
  // Kicked up again in the same life, it lands a second time without a second sound.
  casing->transform()->SetPosition(casing->transform()->position() + glm::vec3(0.f, 0.3f, 0.f));
  // The casing lives 2 s. By now 1.7 s and three frames have gone by and it is still out; the 0.3
  // s further down take it just past its lifetime.
  TickSeconds(0.7f);
  EXPECT_EQ(g_Drops, 1);
  const auto* shape = casing->GetComponentInChildren<engine::MeshRenderer>(true);
  EXPECT_TRUE(shape->enabled());
  TickSeconds(0.3f);
  EXPECT_EQ(Idle(kCasing), 4) << "two seconds after the shot it is back";
  EXPECT_FALSE(shape->enabled()) << "an idle casing is not seen";

  // The next shot takes the same casing; a new life gets a new landing sound.
  dropper->DropCasing();
  // Four casings are idle, so getting the same one back shows that the last returned is the first
  // handed out. That makes the next check one on a reused casing, whose landing sound must have
  // been armed again.
  EXPECT_EQ(HandedOut(kCasing), casing);
  TickSeconds(1.f);
  EXPECT_EQ(g_Drops, 2);
}

TEST_F(CasingTest, AMissingPoolOrACasingWithoutItsComponentEjectsNothing) {
  testing_support::LogCapture log;
  dropper->Init("NoSuchCasing");
  // Three throws with a single warning: the failed lookup is remembered, so automatic fire does
  // not fill the log.
  for (int i = 0; i < 3; ++i) dropper->DropCasing();
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << "said once, not per shot";

  dropper->Init("Casing_Broken");
  dropper->DropCasing();
  // The copy is taken from the pool before the missing component is noticed, so it has to be
  // handed back, or each shot would drain the pool by one.
  EXPECT_EQ(Idle(kBroken), 2) << "the unusable copy went straight back";
  EXPECT_EQ(HandedOut(kBroken), nullptr);
  TickSeconds(1.f);
  EXPECT_EQ(g_Drops, 0);
}

TEST_F(CasingTest, SteadyAutoFireWithCasingsAndTheirSoundsAllocatesNothing) {
  engine::AudioMixer mixer(engine);
  auto* audio = engine::GameObject::Create("Audio")->AddComponent<game::AudioManager>();
  ASSERT_EQ(audio->ParseConfig(kAudioConfig, "audio", &loader->Catalog()), 0);
  hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);
  hubs.Answer(game::ItemOperationMessageHub::CheckBackPackItemCount, &Plenty);
  game::WeaponDataSO data;
  data.id = "TestGun";
  data.fireRate = 600.f;
  data.magSize = 30;
  data.ammoCasingReference = "Casing_Test";
  data.fireSFX = {*engine::Guid::Parse("000000000000000000000000000000b2"), 0.9f};
  auto* gun = dropper->gameObject()->AddComponent<game::WeaponProjectile>();
  // The test does not call Init on the dropper itself. The casing's name is in the weapon data, so
  // the dropper is linked before InitWeapon is given that data.
  gun->casingDropper = engine::Handle<game::CasingDropper>::From(dropper);
  gun->InitWeapon(&data);

  // Empties the gun by trying the trigger on every frame, leaving it to the fire rate which of the
  // tries become shots, and then refills it directly, without a reload animation.
  const auto magazine = [&] {
    while (!gun->IsMagDry()) {
      gun->Trigger().Try();
      Tick();
    }
    gun->OnReloadComplete();
  };
  // Warm: the clips load, the pools and the engine's lists grow to what the fire needs.
  for (int i = 0; i < 3; ++i) magazine();
  const long long played = audio->PlayedCount();
  testing_support::AllocationCounter counter;
  magazine();
  magazine();
  EXPECT_EQ(counter.Allocations(), 0u);
  // Two magazines of 30 make 60 shots, so a count above 60 can only be reached if landing casings
  // were heard too.
  EXPECT_GT(audio->PlayedCount(), played + 60) << "every shot and most casings were heard";
}

/// The shipped guns as the holster builds them.
class ShippedGunTest : public testing::Test {
 protected:
  // The item manager is created before the load because the test reads the guns from its
  // dictionary afterwards. The gun models are a second load, under their own key, and each load is
  // given a tick to complete.
  ShippedGunTest() {
    engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalog(engine::AssetCatalog::DefaultDataFolder()));
    loader->LoadAllData();
    engine.Tick();
    loader->LoadAssetsByAssetKey(loader->gunAssetKey);
    engine.Tick();
    hubs.Answer(game::ItemOperationMessageHub::RequestConsumeItem, &ConsumeAll);
    hubs.Listen(game::AudioMessageHub::PlayInsAudioAtPos, &Record);
    s_Heard = &heard;
  }
  // The recording vector is about to be destroyed with the fixture. With the pointer cleared,
  // Record drops any sound that arrives later.
  ~ShippedGunTest() override { s_Heard = nullptr; }

  static engine::GameObject* Model(std::string_view key, engine::Transform* parent) {
    return game::ResourceLoadManager::Instance()->InstantiateReferenceAsset(key, parent);
  }
  static void Record(game::AudioClipConfig clip, glm::vec3 position) {
    if (s_Heard != nullptr) s_Heard->push_back({clip, position});
  }
  // Returns "?" for a reference that is not in the catalogue or is not an audio clip, so a wrong
  // reference fails as a readable name mismatch.
  std::string ClipName(const game::AudioClipConfig& clip) const {
    const engine::AssetEntry* entry = loader->Catalog().Find(clip.AudioClipAssetRef);
    return entry != nullptr && entry->kind == "audio_clip" ? entry->name : "?";
  }

  struct Heard {
    game::AudioClipConfig clip;
    glm::vec3 position;
  };
  // Record is static and has no fixture at hand, so it reaches the running test's vector through
  // this pointer.
  static inline std::vector<Heard>* s_Heard = nullptr;
  std::vector<Heard> heard;
  // Members are destroyed in reverse order, so the hub subscriptions end before the engine does,
  // and the engine is gone before the vector of heard sounds.
  engine::Engine engine;
  game::HubSubscriptions hubs;
  game::ResourceLoadManager* loader = nullptr;
};

TEST_F(ShippedGunTest, EachGunShowsItsTopCartridgeAndPlaysItsOwnReloadAndShotSounds) {
  engine::Transform* equipmentRoot = engine::GameObject::Create("EquipmentRoot")->transform();
  game::WeaponStorage holster{game::ReferenceAssetInstantiator(Model)};
  const auto& guns = game::ItemManager::Instance()->WeaponDataDict();
  ASSERT_EQ(guns.size(), 5u);
  for (const auto& [name, data] : guns) {
    SCOPED_TRACE(data->id);
    // The expected name is built from the gun's own id, so a gun that borrows another's shot sound
    // fails here.
    EXPECT_EQ(ClipName(data->fireSFX), "Sfx_Shot_" + data->id);
    auto instance = holster.GenNewWeaponInstance(data, equipmentRoot);
    ASSERT_NE(instance, nullptr);
    engine::GameObject* model = instance->WeaponGo();
    model->SetActive(true);
    engine.Tick();
    auto* gun = dynamic_cast<game::WeaponProjectile*>(instance->WeaponComp());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->casingDropper.Get(), nullptr);
    EXPECT_EQ(gun->casingDropper.Get()->casingAssetRef, data->ammoCasingReference);

    game::MagRestCasing* rest = gun->magRestCasing.Get();
    ASSERT_NE(rest, nullptr);
    engine::MeshRenderer* cartridge = rest->casingMesh.Get();
    ASSERT_NE(cartridge, nullptr);
    EXPECT_TRUE(cartridge->enabled());
    while (!gun->IsMagDry()) gun->IgniteWeapon();
    gun->CheckReloadable();
    EXPECT_FALSE(cartridge->enabled()) << "an empty magazine shows no cartridge";
    // Filling the magazine and showing the cartridge are separate steps: the second is an event of
    // the reload clip. No clip plays here, so the test sends the event by hand.
    gun->OnReloadComplete();
    rest->OnAnimationEvent("ShowCasing", 0);
    EXPECT_TRUE(cartridge->enabled()) << "the reload clip puts it back";

    auto* reload = model->GetComponent<game::ReloadAudioReceiver>();
    ASSERT_NE(reload, nullptr);
    // Discards what was recorded while the magazine was being emptied, leaving only the reload
    // sounds to be counted.
    heard.clear();
    // Of the five indices, -1 and 3 lie outside the three-entry list, so 0, 1 and 2 are heard, in
    // the order magazine out, magazine in, bolt.
    for (int idx : {-1, 0, 1, 2, 3}) reload->OnAnimationEvent("PlayInSeq", idx);
    ASSERT_EQ(heard.size(), 3u) << "indices outside the list play nothing";
    const char* kinds[] = {"Sfx_MagOut_", "Sfx_MagIn_", "Sfx_Bolt_"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ClipName(heard[i].clip), kinds[i] + data->id);
      EXPECT_FLOAT_EQ(heard[i].clip.Volume, 0.7f);
      EXPECT_EQ(heard[i].position, reload->m_Transform.Get()->position()) << "from the well";
    }
    model->SetActive(false);
  }
}

}  // namespace
