/*
 * Loads media assets through a catalogue with an audio and a video loader registered, using the
 * shipped data folder as the root for their sources. Two requests are started, one with good
 * entries and one with a missing file, and a single engine tick completes both. The results are
 * then checked by type, length and name, and the failure by its log line.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/base/guid.h"
#include "engine/loop/engine.h"
#include "engine/platform/video_clip.h"
#include "support/log_capture.h"

namespace {

// The catalogue entries the game writes for clips and the title: each kind loads through its
// loader a frame after the request, and a bad source fails the load instead of giving silence.
TEST(MediaAssets, ClipsAndTheTitleLoadThroughTheCatalogue) {
  testing_support::LogCapture log;
  engine::Engine engine;
  engine::AssetCatalog catalog;
  catalog.RegisterKind("audio_clip", engine::AudioClipAssetLoader());
  catalog.RegisterKind("video_clip", engine::VideoClip::CatalogLoader());
  const std::string text = R"({"assets": [
    {"guid": "000000000000000000000000000000a1", "name": "Sfx_Beep", "kind": "audio_clip",
     "source": {"recipe": "audio/world.json", "clip": "Sfx_Beep"}},
    {"guid": "000000000000000000000000000000a2", "name": "Video_Opening", "kind": "video_clip",
     "source": {"file": "video/title.json"}},
    {"guid": "000000000000000000000000000000a3", "name": "Missing", "kind": "audio_clip",
     "source": {"wav": "audio/none.wav"}}], "labels": {}})";
  ASSERT_TRUE(catalog.Parse(text, "data/assets.json", EXFIL_SOURCE_DATA_DIR));
  // The good and the bad assets go in separate requests, so the failure of one cannot colour the
  // result of the other. The loaded assets come back in the order of the GUIDs given here.
  auto good = catalog.LoadAssetsAsync({*engine::Guid::Parse("000000000000000000000000000000a1"),
                                       *engine::Guid::Parse("000000000000000000000000000000a2")});
  auto bad = catalog.LoadAssetsAsync({*engine::Guid::Parse("000000000000000000000000000000a3")});
  engine.Tick();
  ASSERT_TRUE(good.succeeded());
  const engine::AudioClip* beep = good.assets()[0].As<engine::AudioClip>();
  ASSERT_NE(beep, nullptr);
  // The length comes from the recipe in the shipped audio/world.json, so changing that recipe's
  // length means changing this number.
  EXPECT_NEAR(beep->length(), 0.15f, 1e-4f);
  const engine::VideoClip* title = good.assets()[1].As<engine::VideoClip>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->name(), "Video_Opening");
  // A failed load still counts as done, so code waiting on isDone does not wait forever.
  EXPECT_TRUE(bad.isDone());
  EXPECT_FALSE(bad.succeeded());
  bool named = false;
  // Only the end of the line is compared, because the path in front depends on where the source
  // data folder lies.
  for (const auto& line : log.Lines())
    named |= line.text.ends_with("/audio/none.wav: does not exist");
  EXPECT_TRUE(named);
}

}  // namespace
