/*
 * Checks the recipes from which sound clips are synthesised: JSON is parsed into recipes, each
 * recipe renders to a clip, and the samples are measured. The shipped data files are rendered in
 * full to catch silent, clipped or mislabelled sounds. Small inline recipes cover pitch,
 * repeatable noise, normalising and loop tails. Bad input is checked through the exact log
 * message, and the last test goes through the loader that picks one recipe out of a file by name.
 */
#include "engine/audio/clip_recipe.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/base/json.h"
#include "support/log_capture.h"

namespace {

using engine::AudioClip;
using engine::ClipRecipe;
using engine::JsonDocument;
using engine::LogLevel;

// Returns whatever recipes were accepted even when the file had errors; `ok` tells the two cases
// apart. The document is destroyed on return, so the recipes must not refer back into it.
std::vector<ClipRecipe> ParseText(const std::string& text, bool* ok = nullptr) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse(text, "data/audio/test.json"));
  std::vector<ClipRecipe> recipes;
  const bool parsed = ClipRecipe::ParseFile(document, recipes);
  if (ok != nullptr) *ok = parsed;
  return recipes;
}

// Counts sign changes between neighbouring samples, with zero taken as positive. It ignores
// channels, so the result is only meaningful for mono clips.
int ZeroCrossings(const AudioClip& clip) {
  int n = 0;
  auto data = clip.data();
  for (std::size_t i = 1; i < data.size(); ++i) n += (data[i - 1] < 0.f) != (data[i] < 0.f);
  return n;
}

// Listed by hand: a new recipe file is not checked until its name is added here.
constexpr const char* kShippedFiles[] = {"weapons.json", "player.json", "enemies.json",
                                         "world.json",   "ui.json",     "music.json"};

TEST(ClipRecipeData, EveryShippedRecipeRendersAudibleClipsOfItsLength) {
  testing_support::LogCapture log;
  int clips = 0;
  for (const char* file : kShippedFiles) {
    SCOPED_TRACE(file);
    JsonDocument document;
    ASSERT_TRUE(document.Load(std::string(EXFIL_SOURCE_DATA_DIR "/audio/") + file,
                              std::string("data/audio/") + file));
    std::vector<ClipRecipe> recipes;
    EXPECT_TRUE(ClipRecipe::ParseFile(document, recipes));
    // Warnings count too, so a misspelt key in shipped data fails the test.
    EXPECT_EQ(document.ErrorCount() + document.WarningCount(), 0);
    for (const ClipRecipe& recipe : recipes) {
      SCOPED_TRACE(recipe.name);
      auto clip = recipe.Render();
      ASSERT_NE(clip, nullptr);
      // The length may be off by one sample frame, since a recipe's seconds need not be a whole
      // number of frames.
      EXPECT_NEAR(clip->length(), recipe.length, 1.f / AudioClip::kDefaultFrequency);
      EXPECT_EQ(clip->channels(), recipe.channels);
      // The bounds catch clips that are too quiet or go beyond full scale. The RMS check also
      // catches one that is a lone spike in silence.
      EXPECT_GT(clip->Peak(), 0.2f);
      EXPECT_LE(clip->Peak(), 1.f);
      EXPECT_GT(clip->Rms(), 0.01f) << "nearly silent";
      ++clips;
    }
  }
  // Without a minimum, files that yield no recipes would pass, as the inner loop would have
  // nothing to check.
  EXPECT_GE(clips, 40);
  EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0);
}

TEST(ClipRecipeData, TheMenuMusicLoopsWithoutAClickAtTheSeam) {
  JsonDocument document;
  ASSERT_TRUE(document.Load(EXFIL_SOURCE_DATA_DIR "/audio/music.json", "data/audio/music.json"));
  std::vector<ClipRecipe> recipes;
  ASSERT_TRUE(ClipRecipe::ParseFile(document, recipes));
  ASSERT_EQ(recipes.size(), 1u);
  EXPECT_TRUE(recipes[0].loop);
  auto clip = recipes[0].Render();
  ASSERT_NE(clip, nullptr);
  EXPECT_GT(clip->length(), 8.f);
  // The last frame runs on into the first: the step across the seam is no bigger than the
  // largest step inside the clip.
  auto data = clip->data();
  float largestStep = 0.f;
  // Stereo samples are interleaved, left then right, so a stride of two compares a channel with
  // itself. For the same reason the left sample of the last frame is at size - 2.
  for (std::size_t i = 2; i < data.size(); ++i)
    largestStep = std::max(largestStep, std::fabs(data[i] - data[i - 2]));
  EXPECT_LE(std::fabs(data[0] - data[data.size() - 2]), largestStep);
}

TEST(ClipRecipe, RendersTheSameSamplesEveryTimeAndNotesAtTheirPitch) {
  // At tempo 60 a beat is one second, so each note fills its clip, and the zero attack and release
  // keep fades out of the way. "A4" and MIDI note 69 are both 440 Hz.
  auto recipes = ParseText(R"({"clips": [
    {"name": "a", "length": 1, "tempo": 60,
     "layers": [{"type": "tone", "notes": [[0, 1, "A4"]],
                 "envelope": {"attack": 0, "release": 0}}]},
    {"name": "midi", "length": 1, "tempo": 60,
     "layers": [{"type": "tone", "notes": [[0, 1, 69]], "envelope": {"attack": 0, "release": 0}}]},
    {"name": "n", "length": 0.2, "layers": [{"type": "noise", "noise": "pink",
                                             "filter": {"type": "lowpass", "cutoff": 800}}]}]})");
  ASSERT_EQ(recipes.size(), 3u);
  auto a = recipes[0].Render();
  // A 440 Hz tone crosses zero twice a cycle, 880 times in the second; the tolerance covers the
  // ends of the clip.
  EXPECT_NEAR(ZeroCrossings(*a), 880, 2);
  auto midi = recipes[1].Render();
  EXPECT_TRUE(std::equal(a->data().begin(), a->data().end(), midi->data().begin()));
  // The noise must start from the same state for each render, or two renders of one recipe would
  // differ.
  auto n1 = recipes[2].Render();
  auto n2 = recipes[2].Render();
  EXPECT_GT(n1->Peak(), 0.f);
  EXPECT_TRUE(std::equal(n1->data().begin(), n1->data().end(), n2->data().begin()));
}

TEST(ClipRecipe, PeakNormalisesAndALoopWrapsItsTail) {
  // The layers of "wrap" and "cut" sound from 0.9 s to 1.2 s in a one-second clip. The loop
  // carries the last 0.2 s round to its beginning; the other clip drops it.
  auto recipes = ParseText(R"({"clips": [
    {"name": "quiet", "length": 0.5, "peak": 0.5,
     "layers": [{"type": "tone", "gain": 0.01, "frequency": 200}]},
    {"name": "wrap", "length": 1, "loop": true,
     "layers": [{"type": "tone", "start": 0.9, "length": 0.3, "frequency": 300}]},
    {"name": "cut", "length": 1,
     "layers": [{"type": "tone", "start": 0.9, "length": 0.3, "frequency": 300}]}]})");
  ASSERT_EQ(recipes.size(), 3u);
  // The gain of 0.01 alone would be nearly silent; "peak" scales the finished clip up to 0.5.
  EXPECT_NEAR(recipes[0].Render()->Peak(), 0.5f, 1e-4f);
  const int tenthOfASecond = AudioClip::kDefaultFrequency / 10;
  auto peakOfFirstTenth = [&](const AudioClip& clip) {
    float peak = 0.f;
    // The index is a frame number only because these clips are mono.
    for (int i = 0; i < tenthOfASecond; ++i) peak = std::max(peak, std::fabs(clip.data()[i]));
    return peak;
  };
  EXPECT_GT(peakOfFirstTenth(*recipes[1].Render()), 0.5f);
  EXPECT_EQ(peakOfFirstTenth(*recipes[2].Render()), 0.f);
}

// One faulty clip as JSON, with the complete message expected for it.
struct BadRecipe {
  const char* clip;
  const char* message;
};
// Messages give the file, the path of the key, the rule and the value found, and the log is
// matched against them in full. In the last row 300 repeats of 4 notes make 1200 soundings, above
// the limit of 1024.
const BadRecipe kBadRecipes[] = {
    {R"({"name": "x", "length": 0, "layers": [{"type": "tone"}]})",
     "data/audio/test.json: clips[0].length: must be in (0, 30] (got 0); clip skipped"},
    {R"({"name": "x", "length": 1, "layers": [{"type": "buzz"}]})",
     "data/audio/test.json: clips[0].layers[0].type: must be one of \"tone\" \"noise\" (got "
     "\"buzz\"); clip skipped"},
    {R"({"name": "x", "length": 1, "layers": [{"type": "tone", "frequency": 30000}]})",
     "data/audio/test.json: clips[0].layers[0].frequency: must be in [10, 20000] (got 30000); "
     "clip skipped"},
    {R"({"name": "x", "length": 1,
         "layers": [{"type": "noise", "filter": {"type": "lowpass"}}]})",
     "data/audio/test.json: clips[0].layers[0].filter.cutoff: missing; clip skipped"},
    {R"({"name": "x", "length": 1, "layers": [{"type": "tone", "notes": [[0, 1, "H4"]]}]})",
     "data/audio/test.json: clips[0].layers[0].notes[0]: must be [beat, beats, pitch(, gain)] "
     "with a pitch like \"C4\" or a MIDI number (got [0,1,\"H4\"]); clip skipped"},
    {R"({"name": "x", "length": 1, "layers": [{"type": "tone", "start": 2}]})",
     "data/audio/test.json: clips[0].layers[0].start: starts after the clip ends (got 2); clip "
     "skipped"},
    {R"({"name": "x", "length": 1, "layers": []})",
     "data/audio/test.json: clips[0].layers: must list at least one layer; clip skipped"},
    {R"({"name": "x", "length": 1, "layers": [{"type": "tone", "repeat": 300,
         "notes": [[0, 1, 60], [1, 1, 62], [2, 1, 64], [3, 1, 65]]}]})",
     "data/audio/test.json: clips[0].layers[0]: repeat times notes: more than 1024 soundings; "
     "clip skipped"},
};

TEST(ClipRecipe, BadRecipesAreSkippedWithTheFileKeyAndProblem) {
  for (const BadRecipe& c : kBadRecipes) {
    SCOPED_TRACE(c.clip);
    // A fresh capture for each row keeps messages of earlier rows out of the count.
    testing_support::LogCapture log;
    bool ok = true;
    auto recipes =
        ParseText(std::string(R"({"clips": [)") + c.clip +
                      R"(, {"name": "good", "length": 0.1, "layers": [{"type": "tone"}]}]})",
                  &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].name, "good");
    // The lambda runs only when the check fails, and then prints the lines that were really
    // logged.
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1) << [&] {
      std::string all;
      for (const auto& line : log.Lines()) all += line.text + "\n";
      return all;
    }();
  }
}

TEST(ClipRecipe, UnknownKeysWarnAndDuplicateNamesAreRefused) {
  testing_support::LogCapture log;
  bool ok = true;
  auto recipes = ParseText(R"({"clips": [
    {"name": "a", "length": 0.1, "layers": [{"type": "tone", "frequncy": 300}]},
    {"name": "a", "length": 0.1, "layers": [{"type": "tone"}]}]})",
                           &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(recipes.size(), 1u);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST(AudioClipLoader, LoadsRecipesByNameAndNamesAMissingOne) {
  testing_support::LogCapture log;
  JsonDocument source;
  ASSERT_TRUE(source.Parse(R"([{"recipe": "audio/ui.json", "clip": "Sfx_UiClick"},
                               {"recipe": "audio/ui.json", "clip": "Sfx_Nothing"}])",
                           "data/assets.json"));
  // A plain 0 is also a null pointer constant, so the typed zero makes it plain that an index is
  // meant and not a key.
  auto click = engine::LoadAudioClip(EXFIL_SOURCE_DATA_DIR, source.Root()[std::size_t{0}]);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->name(), "Sfx_UiClick");
  EXPECT_EQ(engine::LoadAudioClip(EXFIL_SOURCE_DATA_DIR, source.Root()[1]), nullptr);
  // The message points at the catalogue entry that asked for the clip, not at a place inside the
  // recipe file.
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "data/assets.json: [1].clip: names no clip of audio/ui.json (got "
                      "\"Sfx_Nothing\")"),
            1);
}

}  // namespace
