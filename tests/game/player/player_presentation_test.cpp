/*
 * Checks that the player's sounds and death rig settings load from the shipped data, and that
 * faulty data is turned down with an error naming the key. The fixture first loads the asset
 * catalogue, against which clip names are looked up. One test loads the real file and follows its
 * references into that catalogue; the other feeds the parser JSON text put together from fragments
 * and reads the captured log.
 */
#include "game/player/player_presentation.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/resources/resource_load_manager.h"
#include "support/log_capture.h"

namespace {

class PlayerPresentationTest : public testing::Test {
 protected:
  PlayerPresentationTest() {
    loader = engine::GameObject::Create("Loader")->AddComponent<game::ResourceLoadManager>();
    // A fatal assertion cannot be used in a constructor, because it returns from the function, so
    // this is an EXPECT.
    EXPECT_TRUE(loader->LoadCatalog(engine::AssetCatalog::DefaultDataFolder()));
  }

  // Members are set up before the constructor body runs, so the engine already exists when the
  // Loader object is created.
  engine::Engine engine;
  game::ResourceLoadManager* loader = nullptr;
};

TEST_F(PlayerPresentationTest, TheShippedSoundsAreCatalogueClipsAndTheBeepIsReady) {
  // Must exist before the load, or warnings raised during it would be missed.
  testing_support::LogCapture log;
  const game::PlayerPresentation shipped = game::PlayerPresentationLoader::Load(
      engine::AssetCatalog::DefaultDataFolder() / game::PlayerPresentationLoader::kFile);
  EXPECT_TRUE(shipped.IsValid());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  const game::PlayerSoundSettings& s = shipped.sounds;
  EXPECT_EQ(s.walkFootstepSFXList.size(), 4u);
  EXPECT_EQ(s.hurtSFXList.size(), 3u);
  EXPECT_EQ(s.OnKillSFXList.size(), 2u);
  for (const game::AudioClipConfig* single :
       {&s.swapStateSfx, &s.fallStepSfx, &s.pickItemSfx, &s.pickGunSfx, &s.equipGunSfx,
        &s.unequipGunSfx, &s.crackedSfx, &shipped.crackBeep}) {
    const engine::AssetEntry* entry = loader->Catalog().Find(single->AudioClipAssetRef);
    // Fatal, because the entry is dereferenced next.
    ASSERT_NE(entry, nullptr);
    // Finding an entry is not enough: the catalogue may hold other kinds of asset under a name.
    EXPECT_EQ(entry->kind, "audio_clip");
    EXPECT_FLOAT_EQ(single->Volume, 0.6f);
  }
  // The beep is expected as a loaded clip with a length, not merely as a reference like the other
  // sounds.
  ASSERT_NE(shipped.crackBeepClip, nullptr);
  EXPECT_GT(shipped.crackBeepClip->length(), 0.f);
  EXPECT_FLOAT_EQ(shipped.deathRig.impulse, 0.3f);
  EXPECT_FLOAT_EQ(shipped.deathRig.restSeconds, 3.f);
}

struct Broken {
  const char* text;
  const char* key;
};

TEST_F(PlayerPresentationTest, BrokenDataIsRefusedNamingTheKey) {
  constexpr const char* kRig = R"("deathRig": {"mass": 1, "boxSize": 0.25, "groundZeroDrop": 0.1,
                                               "impulse": 2, "restSeconds": 3})";
  // Leaves out crackBeep and the closing brace, so that each case can add its own version of that
  // one entry.
  const std::string sounds =
      R"("walkFootstepSFXList": [{"clip": "Sfx_Footstep_1", "volume": 0.5}],
         "hurtSFXList": [{"clip": "Sfx_Hurt_1", "volume": 0.8}],
         "OnKillSFXList": [{"clip": "Sfx_Kill_1", "volume": 0.7}],
         "swapStateSfx": {"clip": "Sfx_Stance", "volume": 0.6},
         "fallStepSfx": {"clip": "Sfx_Land", "volume": 0.6},
         "pickItemSfx": {"clip": "Sfx_PickItem", "volume": 0.6},
         "pickGunSfx": {"clip": "Sfx_PickGun", "volume": 0.6},
         "equipGunSfx": {"clip": "Sfx_Equip", "volume": 0.6},
         "unequipGunSfx": {"clip": "Sfx_Unequip", "volume": 0.6},
         "crackedSfx": {"clip": "Sfx_Cracked", "volume": 0.6})";
  // Built from the same fragments as the broken cases. Its success shows that the shared parts are
  // valid, so each refusal below comes from the one piece that was changed.
  const std::string good = "{\"sounds\": {" + sounds +
                           R"(, "crackBeep": {"clip": "Sfx_Beep", "volume": 0.6}}, )" + kRig + "}";
  EXPECT_TRUE(game::PlayerPresentationLoader::Parse(good, &loader->Catalog()).IsValid());

  // Each row pairs a text with the key its error must name: a clip name that is not accepted
  // (twice), a negative volume, a missing entry and a zero mass. For a missing entry the key is
  // the entry itself, not one of its fields.
  const std::string cases[][2] = {
      {"{\"sounds\": {" + sounds + R"(, "crackBeep": {"clip": "Sfx_Nope", "volume": 0.6}}, )" +
           kRig + "}",
       "sounds.crackBeep.clip"},
      {"{\"sounds\": {" + sounds + R"(, "crackBeep": {"clip": "Gun_M1911", "volume": 0.6}}, )" +
           kRig + "}",
       "sounds.crackBeep.clip"},
      {"{\"sounds\": {" + sounds + R"(, "crackBeep": {"clip": "Sfx_Beep", "volume": -1}}, )" +
           kRig + "}",
       "sounds.crackBeep.volume"},
      {"{\"sounds\": {" + sounds + R"(}, )" + kRig + "}", "sounds.crackBeep"},
      {"{\"sounds\": {" + sounds + R"(, "crackBeep": {"clip": "Sfx_Beep", "volume": 0.6}}, )" +
           R"("deathRig": {"mass": 0, "boxSize": 0.25, "groundZeroDrop": 0.1, "impulse": 2,
                           "restSeconds": 3}})",
       "deathRig.mass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    // A new capture for each case, so that an error logged for an earlier row cannot satisfy this
    // one.
    testing_support::LogCapture log;
    EXPECT_FALSE(game::PlayerPresentationLoader::Parse(c[0], &loader->Catalog()).IsValid());
    // The file name and the key must appear in the same error line.
    EXPECT_TRUE(log.HasLineWith(engine::LogLevel::Error, {"player_presentation.json", c[1]}));
  }
}

}  // namespace
