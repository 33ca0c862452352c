/*
 * Drives the audio manager through its message hubs and checks what reaches the mixer, the pooled
 * sound units and the log. A request for a clip not yet loaded waits for an engine tick; once the
 * clip is cached, the same request takes a unit from the pool and plays at once, and the unit goes
 * back when its sound ends. Menu music runs on a player of its own and switches a listener on and
 * off. The fixture builds loader, pool and manager in that order, because each step uses what the
 * one before it made.
 */
#include "game/resources/audio_manager.h"

#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/save_records.h"
#include "support/log_capture.h"

namespace {

using game::AudioClipConfig;
using game::AudioMessageHub;

// The same GUID as the SfxUnit entry in the catalogue below. It doubles as the key under which the
// tests look up the unit's pool, so the two must change together.
constexpr const char* kUnit = "000000000000000000000000000000a1";

// Sfx_Gone is a well-formed entry whose recipe clip cannot be loaded, so it passes the catalogue
// and fails only when a sound asks for it. The SFXUnits list is what the fixture makes the pool
// from.
constexpr const char* kCatalogue = R"({"assets": [
  {"guid": "000000000000000000000000000000a1", "name": "SfxUnit", "kind": "prefab",
   "source": {"factory": "SfxUnit"}},
  {"guid": "000000000000000000000000000000b1", "name": "Sfx_Casing_1", "kind": "audio_clip",
   "source": {"recipe": "audio/world.json", "clip": "Sfx_Casing_1"}},
  {"guid": "000000000000000000000000000000b2", "name": "Sfx_Land", "kind": "audio_clip",
   "source": {"recipe": "audio/player.json", "clip": "Sfx_Land"}},
  {"guid": "000000000000000000000000000000b3", "name": "Sfx_Gone", "kind": "audio_clip",
   "source": {"recipe": "audio/player.json", "clip": "NoSuchClip"}},
  {"guid": "000000000000000000000000000000e2", "name": "Units", "kind": "asset_list",
   "source": {"label": "SFXUnits", "assets": ["000000000000000000000000000000a1"]}}],
  "labels": {"ItemData": [], "WeaponData": [], "AssetLists": ["000000000000000000000000000000e2"]}})";

// The configuration refers to assets by catalogue name, while play requests carry GUIDs.
// ParseConfig gets the catalogue to turn one into the other.
constexpr const char* kConfig = R"({"audioPlayUnit": "SfxUnit",
  "dropAudioClipList": [{"clip": "Sfx_Casing_1", "volume": 0.5}],
  "menuBgm": {"clip": "Sfx_Land", "volume": 0.7}})";

AudioClipConfig Land() {
  return {*engine::Guid::Parse("000000000000000000000000000000b2"), 0.6f};
}

/// The mixer's groups, the sound-unit pool and the audio manager, as the boot scene has them.
class AudioManagerTest : public testing::Test {
 protected:
  // The ticks between the loading calls let each request finish before its result is used: the
  // asset list is dereferenced without a check. No tick follows the creation of the audio manager,
  // so its first frame belongs to the test, which can still put saved settings or a different time
  // step in place before it.
  AudioManagerTest() {
    engine::JsonDocument groups;
    EXPECT_TRUE(groups.Parse(R"({"groups": ["Master", "Master/SFX", "Master/BGM"],
      "exposed": {"Volume_Master": "Master", "Volume_SFX": "Master/SFX",
                  "Volume_BGM": "Master/BGM"}})",
                             "mixer"));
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

  // Counts 60 ticks to the second, rounded to the nearest whole tick: 0.04 s is 2.4 and becomes 2
  // ticks, 0.1 s becomes 6.
  void TickSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine.Tick();
  }
  int IdleUnits() const { return pools->FindPool(kUnit)->IdleCount(); }
  /// A unit that is out of its pool, or nullptr.
  game::AudioPlayUnit_Ins* Playing() const {
    // Units stay children of the pool's root while they play, so a walk over the children finds
    // busy and idle ones alike. The first busy one is returned. The cast is unchecked and holds
    // only while this pool contains nothing but AudioPlayUnit_Ins units.
    const engine::Transform* root = pools->FindPool(kUnit)->PoolRootObject()->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      auto* po = root->GetChild(i)->gameObject()->GetComponent<game::PoolableObject>();
      if (!po->IsIdle()) return static_cast<game::AudioPlayUnit_Ins*>(po->MonoComp());
    }
    return nullptr;
  }

  // The engine is declared first because the mixer is constructed from it and has to be destroyed
  // before it.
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

  // The first sound is still playing, so the pool's single unit is taken and a second one has to
  // be made. That is why two units are idle at the end.
  AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), where);
  EXPECT_EQ(audio->PlayedCount(), 2) << "a loaded clip plays at once";
  EXPECT_EQ(audio->CachedClipCount(), 1);
  // The tenth of a second past the clip's length leaves room for the unit to notice the end and
  // return. The source pointer stays usable because the unit is pooled rather than destroyed, and
  // its clip is cleared on the way back.
  TickSeconds(source->clip()->length() + 0.1f);
  EXPECT_EQ(Playing(), nullptr);
  EXPECT_EQ(IdleUnits(), 2) << "both units are back; the pool grew for the second sound";
  EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioManagerTest, FiveCasingsLandingWithinAFifthOfASecondMakeFourSounds) {
  AudioMessageHub::PlayAmmoDropAudio.Invoke(glm::vec3(0.f));
  TickSeconds(0.6f);  // loaded, and the first landing forgotten
  // The warm-up casing may already have counted, so the test compares against this value instead
  // of zero.
  const long long before = audio->PlayedCount();
  // Each wait is 2 ticks, so the fifth casing lands 8 ticks after the first, about 0.13 s, and is
  // the one left out.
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
  // Each case breaks one key: a unit name not in the catalogue, an unknown clip, a prefab where a
  // clip belongs, a volume of 2, and an empty list.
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
    // A fresh capture for each case keeps an error logged by an earlier one from satisfying this
    // one.
    testing_support::LogCapture log;
    auto* other = engine::GameObject::Create("Other")->AddComponent<game::AudioManager>();
    EXPECT_GT(other->ParseConfig(c.text, "data/audio_manager.json", &loader->Catalog()), 0);
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"data/audio_manager.json", c.where}));
  }
}

int WarningsWith(const testing_support::LogCapture& log, std::string_view part) {
  int n = 0;
  for (const auto& line : log.Lines()) {
    // The comparison adds 0 or 1, giving a count, so callers can tell a warning given once from
    // one repeated at every request.
    n += line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos;
  }
  return n;
}

float MixerDb(const engine::AudioMixer& mixer, std::string_view name) {
  // Starts far outside the volumes used here, so a parameter that is not found cannot pass for a
  // real reading.
  float db = 1000.f;
  EXPECT_TRUE(mixer.GetFloat(name, db)) << name;
  return db;
}

TEST_F(AudioManagerTest, SavedSettingsSetTheVolumesAtTheFirstFrameAndTheirChangesFollow) {
  // Static so that the captureless lambda below can return its address.
  static game::PlayerSettingSaveData saved;
  saved.audioToggle = false;
  saved.bgmVolume = -12.f;
  saved.sfxVolume = -6.f;
  game::GlobalMessageHub::RequestSettingSaveData.Set(
      []() -> const game::PlayerSettingSaveData* { return &saved; });
  // This is the manager's first frame, in which it reads the saved settings. The answer is removed
  // right after, so the later changes can only come from the setting events.
  engine.Tick();
  game::GlobalMessageHub::RequestSettingSaveData.Reset();
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_Master"), -80.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_BGM"), -12.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_SFX"), -6.f);

  game::SettingMessageHub::OnAudioToggleChange.Invoke(true);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_Master"), 0.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_BGM"), -12.f) << "the toggle leaves the music alone";
  game::SettingMessageHub::OnAudioToggleChange.Invoke(false);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_Master"), -80.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_SFX"), -6.f) << "the toggle leaves the effects alone";
  game::SettingMessageHub::OnBgmVolumeChange.Invoke(-30.f);
  game::SettingMessageHub::OnSfxVolumeChange.Invoke(4.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_BGM"), -30.f);
  EXPECT_FLOAT_EQ(MixerDb(mixer, "Volume_SFX"), 4.f);
}

TEST_F(AudioManagerTest, MenuMusicStartsOnceStopsOnceAndHearsThroughTheMenuListener) {
  // Gives the manager its first frame, after which its music player and listener are looked up.
  engine.Tick();
  game::AudioPlayUnit_Constant* music = audio->menuBgmPlayer.Get();
  ASSERT_NE(music, nullptr);
  engine::AudioSource* source = music->audioSource.Get();
  engine::AudioListener* ears = audio->menuBgmListener.Get();
  ASSERT_NE(ears, nullptr);
  EXPECT_FALSE(ears->enabled());

  AudioMessageHub::StopMenuBGM.Invoke();  // nothing playing: nothing to do
  AudioMessageHub::PlayMenuBGM.Invoke();
  EXPECT_TRUE(ears->enabled());
  engine.Tick();  // the clip arrives and the music starts
  ASSERT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->outputAudioMixerGroup(), mixer.FindGroup("Master/BGM"));
  TickSeconds(0.1f);
  const float playedFor = source->time();
  AudioMessageHub::PlayMenuBGM.Invoke();
  EXPECT_FLOAT_EQ(source->time(), playedFor) << "a second request must not restart the music";

  AudioMessageHub::StopMenuBGM.Invoke();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(ears->enabled());
  EXPECT_FALSE(audio->MenuBgmPlaying());
}

TEST_F(AudioManagerTest, MusicStoppedWhileItsClipLoadsStaysOff) {
  AudioMessageHub::PlayMenuBGM.Invoke();
  // Both calls come before any tick, so the clip arrives when the music is no longer wanted and
  // must not start it.
  AudioMessageHub::StopMenuBGM.Invoke();
  engine.Tick();
  EXPECT_FALSE(audio->menuBgmPlayer.Get()->audioSource.Get()->isPlaying());
}

TEST_F(AudioManagerTest, AClipThatArrivesAfterASecondIsKeptButNotPlayed) {
  // One tick now lasts 1.5 s, so the clip arrives more than a second after the request: too late
  // to be heard, yet still worth caching.
  engine.SetFixedStep(1.5f);
  AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), glm::vec3(0.f));
  engine.Tick();
  EXPECT_EQ(audio->CachedClipCount(), 1);
  EXPECT_EQ(audio->PlayedCount(), 0);
  EXPECT_EQ(Playing(), nullptr);
}

TEST_F(AudioManagerTest, AMissingClipOrUnitPoolIsReportedOnceAndSkipped) {
  {
    testing_support::LogCapture log;
    const AudioClipConfig gone{*engine::Guid::Parse("000000000000000000000000000000b3"), 1.f};
    for (int i = 0; i < 3; ++i) {
      AudioMessageHub::PlayInsAudioAtPos.Invoke(gone, glm::vec3(0.f));
      engine.Tick();
    }
    EXPECT_EQ(WarningsWith(log, "could not be loaded"), 1);
    EXPECT_EQ(audio->PlayedCount(), 0);
    EXPECT_EQ(IdleUnits(), 1) << "no unit was taken for a clip that is not there";
  }
  // A unit reference that names no pool (a clip's GUID here) takes nothing from any pool.
  ASSERT_EQ(audio->ParseConfig(R"({"audioPlayUnit": "Sfx_Casing_1", "dropAudioClipList":
                                  [{"clip": "Sfx_Casing_1", "volume": 0.5}]})",
                               "data/audio_manager.json", &loader->Catalog()),
            0);
  // The configuration above parses without error because the name exists in the catalogue; the
  // wrong kind of asset shows only when a unit is needed.
  testing_support::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), glm::vec3(0.f));
    engine.Tick();
  }
  EXPECT_EQ(WarningsWith(log, "no sound-unit pool"), 1);
  EXPECT_EQ(WarningsWith(log, "InvalidPoolId"), 0);
  EXPECT_EQ(audio->PlayedCount(), 0);
}

TEST_F(AudioManagerTest, SoundsBeyondTheMixersVoicesGiveTheirUnitsBackAtOnce) {
  AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), glm::vec3(0.f));
  engine.Tick();                      // loaded and playing
  testing_support::LogCapture quiet;  // the mixer says once that it is full
  // No tick runs inside the loop, so no sound ends and frees a voice. With the one already
  // playing, requests exceed the voices by 11.
  for (int i = 0; i < engine::AudioMixer::kMaxVoices + 10; ++i) {
    AudioMessageHub::PlayInsAudioAtPos.Invoke(Land(), glm::vec3(0.f));
  }
  EXPECT_EQ(audio->PlayedCount(), engine::AudioMixer::kMaxVoices);
  const game::ObjectPool* pool = pools->FindPool(kUnit);
  const int units = pool->PoolRootObject()->transform()->childCount();
  EXPECT_EQ(units - pool->IdleCount(), engine::AudioMixer::kMaxVoices)
      << "only units with a voice stay out of the pool";
}

}  // namespace
