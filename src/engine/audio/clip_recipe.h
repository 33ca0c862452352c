#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class JsonDocument;
class JsonValue;

enum class SynthSource : std::uint8_t { Tone, Noise };
enum class SynthWave : std::uint8_t { Sine, Square, Saw, Triangle };
enum class SynthNoise : std::uint8_t { White, Pink, Brown };
enum class SynthFilter : std::uint8_t { None, LowPass, HighPass, BandPass };

/// Loudness over one sounding of a layer: a linear attack to full, a hold, an exponential fall
/// towards the sustain level, and a linear fade to silence over the last `release` seconds.
struct SynthEnvelope {
  float attack = 0.002f;   // seconds
  float hold = 0.f;        // seconds
  float decay = 0.f;       // seconds, time constant of the fall; 0 drops to sustain at once
  float sustain = 1.f;     // level, 0..1
  float release = 0.005f;  // seconds
};

/// One note of a tone layer: when and how long in beats of the recipe's tempo, and its pitch
/// as a MIDI number (60 = middle C, 261.63 Hz).
struct SynthNote {
  float at = 0.f;      // beats from the layer's start
  float length = 1.f;  // beats
  float midi = 60.f;
  float gain = 1.f;
};

/// One voice of a recipe: an oscillator or a noise burst with its envelope, an optional
/// resonant filter with a cutoff sweep, a pitch sweep, tremolo and vibrato, soft saturation,
/// stereo placement, and repetition (a beat) or a list of notes (a melody or chords).
struct SynthLayer {
  SynthSource source = SynthSource::Tone;
  SynthWave wave = SynthWave::Sine;
  SynthNoise noise = SynthNoise::White;
  float start = 0.f;    // seconds into the clip
  float length = -1.f;  // seconds per sounding; < 0 runs to the clip's end
  float gain = 1.f;
  float pan = 0.f;               // -1 left .. 1 right (stereo clips)
  float frequency = 440.f;       // Hz at the start of a sounding
  float frequencyEnd = -1.f;     // Hz at its end; < 0 keeps `frequency`
  bool exponentialSweep = true;  // pitch and cutoff glide evenly in octaves, else in Hz
  SynthEnvelope envelope;
  SynthFilter filter = SynthFilter::None;
  float cutoff = 1000.f;         // Hz
  float cutoffEnd = -1.f;        // Hz; < 0 keeps `cutoff`
  float resonance = 0.707f;      // filter Q
  float drive = 0.f;             // saturation amount, 0 = clean
  float tremoloRate = 0.f;       // Hz
  float tremoloDepth = 0.f;      // 0..1 of the level
  float vibratoRate = 0.f;       // Hz
  float vibratoDepth = 0.f;      // semitones
  int repeat = 1;                // soundings
  float interval = 0.f;          // seconds between soundings
  std::vector<SynthNote> notes;  // when set, each note is a sounding at its own pitch
};

/// How to synthesise one clip. Rendering is deterministic: the noise comes from an
/// engine::Random stream seeded by `seed`, and only the standard maths library is used.
struct ClipRecipe {
  static constexpr float kMaxLength = 30.f;   // seconds
  static constexpr int kMaxSoundings = 1024;  // per layer, repeats times notes

  std::string name;
  float length = 1.f;  // seconds
  int channels = 1;
  float gain = 1.f;
  float peak = 0.f;     // > 0: the rendered clip is scaled so its loudest sample is this
  float tempo = 120.f;  // beats per minute, for notes
  bool loop = false;    // tails past the end wrap to the start, so the clip loops seamlessly
  std::uint64_t seed = 0;
  std::vector<SynthLayer> layers;

  /// Reads one recipe at `value` of `document`. Problems are logged as `file: key: problem`;
  /// false when any error was found (the recipe is then not to be used).
  static bool Parse(const JsonDocument& document, const JsonValue& value, ClipRecipe& out);
  /// Reads every recipe of a recipe file `{"clips": [...]}`, skipping (and logging) bad ones.
  /// False when the file had any error.
  static bool ParseFile(const JsonDocument& document, std::vector<ClipRecipe>& out);

  /// Renders the recipe at AudioClip::kDefaultFrequency. Meant for load time, not the frame
  /// loop: it allocates the whole clip.
  std::shared_ptr<AudioClip> Render() const;
};

}  // namespace engine
