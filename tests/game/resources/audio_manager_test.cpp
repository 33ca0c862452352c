#include "game/resources/audio_manager.h"

#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"
#include "support/log_capture.h"

namespace {

using game::AudioClipConfig;
using game::AudioMessageHub;

constexpr const char* kUnit = "000000000000000000000000000000a1";

constexpr const char* kCatalogue = R"({"assets": [
  {"guid": "000000000000000000000000000000a1", "name": "SfxUnit", "kind": "prefab",
   "source": {"factory": "SfxUnit"}},
  {"guid": "000000000000000000000000000000b1", "name": "Sfx_Casing_1", "kind": "audio_clip",
   "source": {"recipe": "audio/world.json", "clip": "Sfx_Casing_1"}},
  {"guid": "000000000000000000000000000000b2", "name": "Sfx_Land", "kind": "audio_clip",
   "source": {"recipe": "audio/player.json", "clip": "Sfx_Land"}},
  {"guid": "000000000000000000000000000000e2", "name": "Units", "kind": "asset_list",
   "source": {"label": "SFXUnits", "assets": ["000000000000000000000000000000a1"]}}],
  "labels": {"ItemData": [], "WeaponData": [], "AssetLists": ["000000000000000000000000000000e2"]}})";

constexpr const char* kConfig = R"({"audioPlayUnit": "SfxUnit",
  "dropAudioClipList": [{"clip": "Sfx_Casing_1", "volume": 0.5}]})";

AudioClipConfig Land() {
  return {*engine::Guid::Parse("000000000000000000000000000000b2"), 0.6f};
}

/// The mixer's groups, the sound-unit pool and the audio manager, as the boot scene has them.
class AudioManagerTest : public testing::Test {
 protected:
  AudioManagerTest() {
    engine::JsonDocument groups;
    EXPECT_TRUE(groups.Parse(R"({"groups": ["Master", "Master/SFX", "Master/BGM"]})", "mixer"));
    mixer.Configure(groups.Root());
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    EXPECT_TRUE(loader->LoadCatalogText(kCatalogue, EXFIL_SOURCE_DATA_DIR));
    pools = engine::GameObject::Create("PoolManager")->AddComponent<game::PoolManager>();
    loader->LoadAllData();
    engine.Tick();
    loader->LoadAssetsByAssetKey("SFXUnits");
    engine.Tick();
    pools->GenPoolByAssetList(*loader->FindAssetList("SFXUnits"));
    audio = engine::GameObject::Create("AudioManager")->AddComponent<game::AudioManager>();
    EXPECT_EQ(audio->ParseConfig(kConfig, "data/audio_manager.json", &loader->Catalog()), 0);
  }

  void TickSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine.Tick();
  }
  int IdleUnits() const { return pools->FindPool(kUnit)->IdleCount(); }
  /// A unit that is out of its pool, or nullptr.
  game::AudioPlayUnit_Ins* Playing() const {
    const engine::Transform* root = pools->FindPool(kUnit)->PoolRootObject()->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      auto* po = root->GetChild(i)->gameObject()->GetComponent<game::PoolableObject>();
      if (!po->IsIdle()) return static_cast<game::AudioPlayUnit_Ins*>(po->MonoComp());
    }
    return nullptr;
  }

  engine::Engine engine;
  engine::AudioMixer mixer{engine};
  game::ResourceLoadManager* loader = nullptr;
  game::PoolManager* pools = nullptr;
  game::AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, AClipPlaysOnceLoadedThenAtOnceAndItsUnitComesBackWhenItEnds) {
  const glm::vec3 where{4.f, 0.f, -3.f};
  AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), where);
  AudioMessageHub::PlayInsAudioAtPos.Invoke(AudioClipConfig{}, where);  // unauthored: silence
  EXPECT_EQ(audio->PlayedCount(), 0) << "the clip is still loading";
  engine.Tick();
  ASSERT_EQ(audio->PlayedCount(), 1);
  game::AudioPlayUnit_Ins* unit = Playing();
  ASSERT_NE(unit, nullptr);
  engine::AudioSource* source = unit->audioSource.Get();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
  EXPECT_EQ(unit->transform()->position(), where);
  EXPECT_EQ(source->outputAudioMixerGroup(), mixer.FindGroup("Master/SFX"));

  AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), where);
  EXPECT_EQ(audio->PlayedCount(), 2) << "a loaded clip plays at once";
  EXPECT_EQ(audio->CachedClipCount(), 1);
  TickSeconds(source->clip()->length() + 0.1f);
  EXPECT_EQ(Playing(), nullptr);
  EXPECT_EQ(IdleUnits(), 2) << "both units are back; the pool grew for the second sound";
  EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioManagerTest, FiveCasingsLandingWithinAFifthOfASecondMakeFourSounds) {
  AudioMessageHub::PlayAmmoDropAudio.Invoke(glm::vec3(0.f));
  TickSeconds(0.6f);  // loaded, and the first landing forgotten
  const long long before = audio->PlayedCount();
  for (int i = 0; i < 5; ++i) {
    AudioMessageHub::PlayAmmoDropAudio.Invoke(glm::vec3(static_cast<float>(i), 0.f, 0.f));
    TickSeconds(0.04f);
  }
  EXPECT_EQ(audio->PlayedCount() - before, 4);
  TickSeconds(0.5f);
  AudioMessageHub::PlayAmmoDropAudio.Invoke(glm::vec3(0.f));
  EXPECT_EQ(audio->PlayedCount() - before, 5) << "half a second later casings are heard again";
}

TEST_F(AudioManagerTest, GroupsAreAnsweredByKind) {
  EXPECT_EQ(AudioMessageHub::RequestMatchAudioGrp.Invoke(game::AudioGrpTypeE::BGM),
            mixer.FindGroup("Master/BGM"));
  EXPECT_EQ(AudioMessageHub::RequestMatchAudioGrp.Invoke(game::AudioGrpTypeE::SFX),
            mixer.FindGroup("Master/SFX"));
}

struct BadConfig {
  const char* text;
  const char* where;  // part of the message that names the key
};

TEST_F(AudioManagerTest, ABadConfigurationNamesTheKeyAndLeavesThoseSoundsOut) {
  const BadConfig cases[] = {
      {R"({"audioPlayUnit": "NoUnit", "dropAudioClipList": [{"clip": "Sfx_Land", "volume": 1}]})",
       "audioPlayUnit"},
      {R"({"audioPlayUnit": "SfxUnit", "dropAudioClipList": [{"clip": "Nope", "volume": 1}]})",
       "dropAudioClipList[0].clip"},
      {R"({"audioPlayUnit": "SfxUnit", "dropAudioClipList": [{"clip": "SfxUnit", "volume": 1}]})",
       "dropAudioClipList[0].clip"},
      {R"({"audioPlayUnit": "SfxUnit", "dropAudioClipList": [{"clip": "Sfx_Land", "volume": 2}]})",
       "dropAudioClipList[0].volume"},
      {R"({"audioPlayUnit": "SfxUnit", "dropAudioClipList": []})", "dropAudioClipList"},
  };
  for (const BadConfig& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::LogCapture log;
    auto* other = engine::GameObject::Create("Other")->AddComponent<game::AudioManager>();
    EXPECT_GT(other->ParseConfig(c.text, "data/audio_manager.json", &loader->Catalog()), 0);
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"data/audio_manager.json", c.where}));
  }
}

}  // namespace
