/*
 * Exercises the audio mixer together with its groups, sources and listeners, mostly without a
 * sound device. The fixture steps the engine at a fixed 60 ticks a second, so a clip's length
 * turns into an exact number of ticks, and silent clips are enough because the checks look at
 * voices, times and gains rather than at sound. Sources ask the mixer for voices, the engine's
 * tick advances and ends them, and gains combine source, group and listener settings. The last
 * tests cover a source that lives longer than its mixer, and real output through SDL's dummy
 * driver.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioMixerGroup;
using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;
using engine::Time;

// Makes a mono clip of zero samples. Rounding keeps the sample count exact where the float product
// falls just short of a whole number.
std::shared_ptr<const AudioClip> Silence(float seconds, const char* name = "clip") {
  return AudioClip::FromFloat(name, 1, AudioClip::kDefaultFrequency,
                              std::vector<float>(static_cast<std::size_t>(
                                  std::lround(seconds * AudioClip::kDefaultFrequency))));
}

// Decibels here are amplitude decibels, 20 * log10(linear), so -6.0206 dB halves the signal.
TEST(AudioMixerDecibels, ConvertBothWaysWithMinus80AsSilence) {
  struct Case {
    float db, linear;
  };
  constexpr Case kCases[] = {{0.f, 1.f},   {-6.0206f, 0.5f}, {-20.f, 0.1f},
                             {20.f, 10.f}, {-80.f, 0.f},     {-120.f, 0.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.db);
    EXPECT_NEAR(AudioMixer::DbToLinear(c.db), c.linear, 1e-5f);
    // Silence is left out of the way back: -80 and -120 dB both give 0, and 0 can only return as
    // -80.
    if (c.linear > 0.f) {
      EXPECT_NEAR(AudioMixer::LinearToDb(c.linear), c.db, 1e-3f);
    }
  }
  EXPECT_EQ(AudioMixer::LinearToDb(0.f), -80.f);
  // A factor of 1000 would be 60 dB; the result is capped at 20.
  EXPECT_EQ(AudioMixer::LinearToDb(1000.f), 20.f);
}

// The engine is declared before the mixer because the mixer is built from it, and members are
// destroyed in reverse, so the mixer goes first. The constructor loads the shipped group layout,
// which the tests rely on for the Master, SFX and BGM names.
class Audio : public testing::Test {
 protected:
  Audio() {
    engine.SetFixedStep(1.f / 60.f);
    // EXPECT is used because ASSERT cannot return from a constructor.
    EXPECT_TRUE(
        mixer.LoadConfig(EXFIL_SOURCE_DATA_DIR "/audio/mixer.json", "data/audio/mixer.json"));
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  AudioSource* MakeSource(const char* name = "source") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  // Ticks until the source stops, up to `limit`; the number of ticks it took.
  int TicksUntilStopped(const AudioSource& source, int limit = 1000) {
    // A source that never stops gives `limit` back, so a hang shows as a wrong count instead of an
    // endless test.
    int n = 0;
    while (source.isPlaying() && n < limit) {
      engine.Tick();
      ++n;
    }
    return n;
  }

  engine::Engine engine;
  AudioMixer mixer{engine};
};

TEST_F(Audio, GroupsMultiplyTheirVolumesDownThePath) {
  std::vector<AudioMixerGroup*> found;
  // Matches are appended and the return value counts only the new ones, which is why BGM is
  // found[1] below. A full path or just its last part matches.
  ASSERT_EQ(mixer.FindMatchingGroups("Master/SFX", found), 1);
  AudioMixerGroup* sfx = found[0];
  EXPECT_EQ(sfx->name(), "SFX");
  EXPECT_EQ(mixer.FindMatchingGroups("BGM", found), 1);
  AudioMixerGroup* bgm = found[1];
  EXPECT_EQ(mixer.FindMatchingGroups("Master/Voice", found), 0);

  EXPECT_TRUE(mixer.SetFloat("Volume_Master", -6.0206f));
  EXPECT_TRUE(mixer.SetFloat("Volume_SFX", -6.0206f));
  // Master and SFX each halve the signal, so 0.5 * 0.5 = 0.25; BGM has only Master's half.
  EXPECT_NEAR(sfx->EffectiveVolume(), 0.25f, 1e-4f);
  EXPECT_NEAR(bgm->EffectiveVolume(), 0.5f, 1e-4f);

  // Sound off leaves the group volumes as they were, so turning it on again restores them.
  EXPECT_TRUE(mixer.SetFloat("Volume_Master", -80.f));
  EXPECT_EQ(sfx->EffectiveVolume(), 0.f);
  float db = 0.f;
  EXPECT_TRUE(mixer.GetFloat("Volume_SFX", db));
  EXPECT_NEAR(db, -6.0206f, 1e-4f);

  // Values above the range are clamped, 35 to 20, while NaN is refused and leaves the stored 20 in
  // place.
  EXPECT_TRUE(mixer.SetFloat("Volume_BGM", 35.f));
  EXPECT_TRUE(mixer.GetFloat("Volume_BGM", db));
  EXPECT_EQ(db, 20.f);
  EXPECT_FALSE(mixer.SetFloat("Volume_BGM", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(mixer.GetFloat("Volume_BGM", db));
  EXPECT_EQ(db, 20.f);
  EXPECT_FALSE(mixer.SetFloat("Volume_Voice", 0.f));
  EXPECT_FALSE(mixer.GetFloat("Volume_Voice", db));
}

TEST_F(Audio, BadMixerDataIsReportedByFileAndKey) {
  testing_support::LogCapture log;
  engine::JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"groups": ["Master/SFX/Guns", "Music"],
                                 "exposed": {"Volume_Guns": "Master/SFX/Guns",
                                             "Volume_Voice": "Master/Voice"}})",
                             "data/audio/mixer.json"));
  // Configure returns false if any entry is bad, yet keeps the good ones: the Guns group and its
  // exposed volume work afterwards.
  EXPECT_FALSE(mixer.Configure(document.Root()));
  EXPECT_NE(mixer.FindGroup("Master/SFX/Guns"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "data/audio/mixer.json: groups[1]: must be a group path under \"Master\" "
                      "(got \"Music\")"),
            1);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "data/audio/mixer.json: exposed.Volume_Voice: names no group (got "
                      "\"Master/Voice\")"),
            1);
  EXPECT_TRUE(mixer.SetFloat("Volume_Guns", -3.f));
}

TEST_F(Audio, AClipPlaysForItsLengthInUnscaledTicksAlsoWhileTheWorldIsFrozen) {
  AudioSource* source = MakeSource();
  source->SetClip(Silence(0.1f));
  // The same run is made at normal speed and with game time stopped, and both must take the same
  // number of ticks.
  for (float scale : {1.f, 0.f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.f);
    engine.Tick();
    EXPECT_NEAR(source->time(), 1.f / 60.f, 1e-6f);
    // 0.1 s is six ticks: the sixth tick starts with the clip's end.
    EXPECT_EQ(TicksUntilStopped(*source), 5);
    // A source that reaches its end rewinds to 0 and gives its voice back.
    EXPECT_EQ(source->time(), 0.f);
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
  }
  Time::SetTimeScale(1.f);
}

TEST_F(Audio, LoopingRestartingAndChangingTheClip) {
  AudioSource* source = MakeSource();
  source->SetClip(Silence(0.1f));
  source->loop = true;
  source->Play();
  // Nine ticks are 0.15 s, so the 0.1 s clip has wrapped once and stands at 0.05 s.
  Run(9);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 9.f / 60.f - 0.1f, 1e-5f);

  source->loop = false;
  source->Play();  // from the start again, on the same source
  EXPECT_EQ(source->time(), 0.f);
  // Playing again reuses the source's voice instead of adding a second one.
  EXPECT_EQ(mixer.activeVoiceCount(), 1);
  // Double pitch plays 0.1 s of clip in 0.05 s, which is three ticks.
  source->pitch = 2.f;
  EXPECT_EQ(TicksUntilStopped(*source), 3);

  source->Play();
  // Giving a playing source another clip stops it; the new clip waits for its own Play.
  source->SetClip(Silence(0.5f));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST_F(Audio, OneShotsLayerWithoutTouchingTheSourcesOwnClip) {
  AudioSource* source = MakeSource();
  source->SetClip(Silence(1.f));
  source->Play();
  source->PlayOneShot(Silence(0.05f), 0.5f);
  source->PlayOneShot(Silence(0.05f), 0.5f);
  // One voice for the source's own clip and one for each one-shot.
  EXPECT_EQ(mixer.activeVoiceCount(), 3);
  source->Stop();  // one-shots carry on
  EXPECT_EQ(mixer.activeVoiceCount(), 2);
  EXPECT_FALSE(source->isPlaying());
  // Three ticks are 0.05 s, exactly the length of the one-shots.
  Run(3);
  EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST_F(Audio, DeactivatingOrDestroyingASourceSilencesIt) {
  AudioSource* a = MakeSource("a");
  AudioSource* b = MakeSource("b");
  // Each source holds two voices, its clip and a one-shot, four in all. Unlike Stop, deactivating
  // or destroying also ends the one-shots.
  for (AudioSource* s : {a, b}) {
    s->SetClip(Silence(1.f));
    s->Play();
    s->PlayOneShot(Silence(1.f));
  }
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(mixer.activeVoiceCount(), 2);
  GameObject::Destroy(b->gameObject());
  // Destruction is checked after a tick, not straight after the call.
  Run(1);
  EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST_F(Audio, PlayingWithoutAClipOrPastTheVoiceLimitIsRefusedAndLoggedOnce) {
  testing_support::LogCapture log;
  AudioSource* empty = MakeSource("empty");
  empty->Play();
  // The repeated Play must not log again; each kind of warning is expected once.
  empty->Play();
  empty->PlayOneShot(nullptr);
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource on \"empty\": Play without a clip"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource on \"empty\": PlayOneShot without a clip"),
            1);

  std::vector<AudioSource*> sources;
  // Starts two sources more than there are voices, without ticking so that none ends meanwhile.
  // Both extra ones are refused, but only one warning is logged.
  for (int i = 0; i <= AudioMixer::kMaxVoices + 1; ++i) {
    sources.push_back(MakeSource());
    sources.back()->SetClip(Silence(0.2f));
    sources.back()->Play();
  }
  EXPECT_EQ(mixer.activeVoiceCount(), AudioMixer::kMaxVoices);
  EXPECT_FALSE(sources.back()->isPlaying());
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "audio: all 48 voices are playing; new sounds are dropped"), 1);
  // The clips last 0.2 s, which is 12 ticks, so 20 leave room to spare.
  Run(20);  // every voice free again: new sounds play
  sources.back()->Play();
  EXPECT_TRUE(sources.back()->isPlaying());
}

TEST_F(Audio, PlacedSoundsFadeWithDistanceAndPanTowardTheirSide) {
  GameObject* ears = GameObject::Create("ears");
  ears->AddComponent<AudioListener>();
  ears->transform()->SetPosition({10.f, 0.f, 0.f});  // facing +Z, so +X is to the right
  AudioSource* source = MakeSource();
  source->spatialBlend = 1.f;
  source->minDistance = 2.f;
  source->maxDistance = 20.f;
  struct Case {
    glm::vec3 offset;
    float blend, left, right;
  };
  // The raw falloff is minDistance / distance, 2 / 5 = 0.4. At the far distance it would still be
  // 2 / 20 = 0.1, so that is subtracted and the rest divided by 0.9, which makes the curve run
  // from 1 to exactly 0. Here that gives 0.3 / 0.9, about 0.333.
  const float mid = (2.f / 5.f - 0.1f) / 0.9f;  // 5 m between 2 m and 20 m
  // In the last case the blend of 0.5 acts on falloff and pan separately. The falloff becomes 0.5
  // + 0.5 * 0.333 = 0.667, and the left side's pan goes from 0 to 0.5, giving 0.333 on the left
  // and 0.667 on the right.
  const Case cases[] = {
      {{0.f, 0.f, 1.f}, 1.f, 1.f, 1.f},  // inside the near distance, straight ahead
      {{0.f, 0.f, 5.f}, 1.f, mid, mid},
      {{0.f, 0.f, 25.f}, 1.f, 0.f, 0.f},  // beyond the far distance
      {{5.f, 0.f, 0.f}, 1.f, 0.f, mid},   // to the right: nothing on the left
      {{-5.f, 0.f, 0.f}, 1.f, mid, 0.f},
      {{0.f, 0.f, 25.f}, 0.f, 1.f, 1.f},  // flat sounds ignore the listener
      {{5.f, 0.f, 0.f}, 0.5f, 0.5f * (0.5f + 0.5f * mid), 0.5f + 0.5f * mid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.z << " blend " << c.blend);
    source->transform()->SetPosition(glm::vec3(10.f, 0.f, 0.f) + c.offset);
    source->spatialBlend = c.blend;
    engine::StereoGain gain = mixer.ComputeGain(*source, 1.f);
    EXPECT_NEAR(gain.left, c.left, 1e-5f);
    EXPECT_NEAR(gain.right, c.right, 1e-5f);
  }
  // Volume, one-shot scale and group volume multiply in.
  source->spatialBlend = 0.f;
  source->volume = 0.5f;
  source->SetOutputAudioMixerGroup(mixer.FindGroup("Master/SFX"));
  mixer.SetFloat("Volume_SFX", -6.0206f);
  // Source volume, one-shot scale and group volume are 0.5 each, so the product is 0.125.
  EXPECT_NEAR(mixer.ComputeGain(*source, 0.5f).left, 0.125f, 1e-5f);
  // The most recently enabled listener is the one heard through.
  GameObject* other = GameObject::Create("other ears");
  auto* second = other->AddComponent<AudioListener>();
  EXPECT_EQ(mixer.activeListener(), second);
  // Disabling the newest listener hands hearing back to the earlier one that is still enabled.
  second->SetEnabled(false);
  EXPECT_EQ(mixer.activeListener(), ears->GetComponent<AudioListener>());
}

TEST_F(Audio, PlayingAndMixingAllocateNothingOnceClipsAreLoaded) {
  GameObject::Create("ears")->AddComponent<AudioListener>();
  AudioSource* music = MakeSource("music");
  music->SetClip(Silence(0.5f));
  music->loop = true;
  music->SetOutputAudioMixerGroup(mixer.FindGroup("Master/BGM"));
  AudioSource* shots = MakeSource("shots");
  shots->spatialBlend = 1.f;
  auto shot = Silence(0.05f);
  music->Play();
  // The music gets two ticks before counting begins, so allocations made on starting up are left
  // out of the count.
  Run(2);
  testing_support::AllocationCounter counter;
  // The 120 ticks are 2 s, enough for the 0.5 s music to loop several times. A shot starts on
  // every fourth tick and lasts three, so voices are taken and given back throughout while the
  // group volume also changes.
  for (int i = 0; i < 120; ++i) {
    if (i % 4 == 0) shots->PlayOneShot(shot, 0.8f);
    if (i % 30 == 0) mixer.SetFloat("Volume_BGM", -0.1f * static_cast<float>(i));
    engine.Tick();
  }
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_TRUE(music->isPlaying());
}

TEST(AudioWithoutMixer, SourcesOutlivingTheMixerStaySafe) {
  testing_support::LogCapture log;
  engine::Engine engine;
  AudioSource* source = GameObject::Create("late")->AddComponent<AudioSource>();
  source->SetClip(Silence(1.f));
  source->Play();  // no mixer yet
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource on \"late\": no audio mixer; nothing plays"),
            1);
  {
    AudioMixer mixer(engine);
    source->SetOutputAudioMixerGroup(mixer.master());
    source->Play();  // found the mixer made after it
    EXPECT_TRUE(source->isPlaying());
  }
  // The mixer's end must clear the group pointer and the playing state, otherwise the source would
  // keep a dangling pointer into the next tick.
  EXPECT_EQ(source->outputAudioMixerGroup(), nullptr);
  EXPECT_FALSE(source->isPlaying());
  engine.Tick();
}

}  // namespace

namespace {

// The device path with SDL's dummy driver: no sound card needed, but SDL_mixer converts,
// plays, pans, stops and frees for real.
TEST(AudioDevice, VoicesReachSdlMixerAndClipsAreFreedWhenDropped) {
  // A driver chosen from outside is respected, and the unsetenv calls below then only remove what
  // this test set.
  if (std::getenv("SDL_AUDIODRIVER") != nullptr) GTEST_SKIP() << "audio driver chosen outside";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    engine::Engine engine;
    AudioMixer mixer(engine);
    if (!mixer.OpenDevice()) {
      // GTEST_SKIP returns at once, so the variable has to be removed first.
      unsetenv("SDL_AUDIODRIVER");
      GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_TRUE(mixer.hasDevice());
    GameObject* ears = GameObject::Create("ears");
    ears->AddComponent<AudioListener>();
    AudioSource* source = GameObject::Create("source")->AddComponent<AudioSource>();
    source->spatialBlend = 1.f;
    source->transform()->SetPosition({3.f, 0.f, 0.f});
    {
      std::vector<float> stereo(2 * 4410, 0.25f);
      source->SetClip(AudioClip::FromFloat("stereo", 2, 22050, std::move(stereo)));
    }
    source->loop = true;
    source->Play();
    source->PlayOneShot(Silence(0.05f));
    for (int i = 0; i < 10; ++i) engine.Tick();
    EXPECT_TRUE(source->isPlaying());
    // Dropping the clip while it plays makes the mixer stop the voice before the samples go away;
    // a device still reading them would touch freed memory.
    source->SetClip(nullptr);  // the last holder of the stereo clip lets go
    engine.Tick();
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
    mixer.CloseDevice();
    EXPECT_FALSE(mixer.hasDevice());
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
