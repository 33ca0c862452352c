/*
 * Reads synthesiser recipes from JSON and renders them to sample buffers. ParseFile checks each
 * clip through Parse and ParseLayer and keeps only those without errors. Render then expands every
 * layer into soundings, one per repeat and note, and RenderSounding adds each of them to a shared
 * buffer. A sample passes from oscillator or noise through filter and drive to the envelope, and
 * the finished buffer is scaled as a whole. One random generator runs through all layers in order,
 * so the result depends on the seed and on the order of layers and soundings.
 */
#include "engine/audio/clip_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/base/json.h"
#include "engine/base/random.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kMaxHz = 20000.f;
// Staying above zero lets Glide divide by its start value and leaves -1 free to mean that there is
// no end value.
constexpr float kMinHz = 10.f;

template <class E>
struct Named {
  std::string_view name;
  E value;
};

// An absent key gives the fallback without complaint; an unknown word is logged with the allowed
// names and clears ok. Since ok is never set to true here, one flag can gather the results of many
// calls.
template <class E>
E ReadEnum(const JsonValue& parent, std::string_view key, E fallback,
           std::initializer_list<Named<E>> names, bool& ok) {
  JsonValue v = parent[key];
  if (!v.Exists()) return fallback;
  std::string text = v.AsString("");
  for (const Named<E>& n : names)
    if (n.name == text) return n.value;
  std::string problem = "must be one of";
  for (const Named<E>& n : names) problem += std::string(" \"") + std::string(n.name) + "\"";
  v.Error(problem);
  ok = false;
  return fallback;
}

// "C4", "F#3", "Bb2" or a plain MIDI number.
std::optional<float> ParseNoteName(const JsonValue& v) {
  // Numbers may be fractional: 60.5 lies a quarter tone above C4, which is 60.
  if (v.Raw() != nullptr && v.Raw()->is_number()) {
    const float midi = v.Raw()->get<float>();
    if (midi >= 0.f && midi <= 127.f) return midi;
    return std::nullopt;
  }
  if (v.Raw() == nullptr || !v.Raw()->is_string()) return std::nullopt;
  const std::string text = v.Raw()->get<std::string>();
  // Counted from C because octave numbers change at C, not at A.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return std::nullopt;
  int semitone = kSemitone[text[0] - 'A'];
  std::size_t i = 1;
  if (text[i] == '#' || text[i] == 'b') {
    // The result may leave 0 to 11, and the sum below carries it across the octave: "Cb4" becomes
    // 59 and "B#3" becomes 60.
    semitone += text[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= text.size()) return std::nullopt;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  // Exactly one octave digit must remain, so "C10" and trailing text are refused.
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  const int octave = (text[i] - '0') * (negative ? -1 : 1);
  // "F#3" gives (3 + 1) * 12 + 6 = 54. "C-1" is the lowest note, 0.
  const int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return static_cast<float>(midi);
}

// Goes on after a fault so that one pass logs as many problems as it can. The result covers only
// the checks made here; Parse also compares the document's error count to catch what the number
// readers record.
bool ParseLayer(const JsonValue& v, SynthLayer& layer) {
  bool ok = true;
  v.WarnUnknownKeys({"type", "wave", "noise", "start", "length", "gain", "pan", "frequency",
                     "frequencyEnd", "sweep", "envelope", "filter", "drive", "tremolo", "vibrato",
                     "repeat", "interval", "notes", "comment"});
  layer.source =
      ReadEnum<SynthSource>(v, "type", SynthSource::Tone,
                            {{"tone", SynthSource::Tone}, {"noise", SynthSource::Noise}}, ok);
  if (!v["type"].Exists()) {
    v.Error("type: missing (\"tone\" or \"noise\")", false);
    ok = false;
  }
  layer.wave = ReadEnum<SynthWave>(v, "wave", SynthWave::Sine,
                                   {{"sine", SynthWave::Sine},
                                    {"square", SynthWave::Square},
                                    {"saw", SynthWave::Saw},
                                    {"triangle", SynthWave::Triangle}},
                                   ok);
  layer.noise = ReadEnum<SynthNoise>(
      v, "noise", SynthNoise::White,
      {{"white", SynthNoise::White}, {"pink", SynthNoise::Pink}, {"brown", SynthNoise::Brown}}, ok);
  const JsonRange hz = JsonRange::Between(kMinHz, kMaxHz);
  layer.start = v.GetFloat("start", 0.f, JsonRange::AtLeast(0));
  // The -1 stands for no length given; Render then lets the layer last until the clip ends.
  layer.length = v.GetFloat("length", -1.f, JsonRange::GreaterThan(0));
  layer.gain = v.GetFloat("gain", 1.f, JsonRange::Between(0, 4));
  layer.pan = v.GetFloat("pan", 0.f, JsonRange::Between(-1, 1));
  layer.frequency = v.GetFloat("frequency", 440.f, hz);
  layer.frequencyEnd = v.GetFloat("frequencyEnd", -1.f, hz);
  // This choice shapes the filter's cutoff sweep as well as the pitch sweep.
  layer.exponentialSweep =
      ReadEnum<bool>(v, "sweep", true, {{"exponential", true}, {"linear", false}}, ok);
  layer.drive = v.GetFloat("drive", 0.f, JsonRange::Between(0, 20));
  layer.repeat = v.GetInt("repeat", 1, JsonRange::Between(1, ClipRecipe::kMaxSoundings));
  layer.interval = v.GetFloat("interval", 0.f, JsonRange::AtLeast(0));

  if (JsonValue env = v["envelope"]; env.Exists()) {
    env.WarnUnknownKeys({"attack", "hold", "decay", "sustain", "release"});
    const JsonRange seconds = JsonRange::AtLeast(0);
    layer.envelope.attack = env.GetFloat("attack", layer.envelope.attack, seconds);
    layer.envelope.hold = env.GetFloat("hold", layer.envelope.hold, seconds);
    layer.envelope.decay = env.GetFloat("decay", layer.envelope.decay, seconds);
    layer.envelope.sustain =
        env.GetFloat("sustain", layer.envelope.sustain, JsonRange::Between(0, 1));
    layer.envelope.release = env.GetFloat("release", layer.envelope.release, seconds);
  }
  if (JsonValue f = v["filter"]; f.Exists()) {
    f.WarnUnknownKeys({"type", "cutoff", "cutoffEnd", "resonance"});
    layer.filter = ReadEnum<SynthFilter>(f, "type", SynthFilter::None,
                                         {{"lowpass", SynthFilter::LowPass},
                                          {"highpass", SynthFilter::HighPass},
                                          {"bandpass", SynthFilter::BandPass}},
                                         ok);
    layer.cutoff = f.RequireFloat("cutoff", 1000.f, hz);
    layer.cutoffEnd = f.GetFloat("cutoffEnd", -1.f, hz);
    // The lower limit stays above zero because the filter divides by the resonance. The default of
    // 0.707 gives a flat response without a peak at the cutoff.
    layer.resonance = f.GetFloat("resonance", 0.707f, JsonRange::Between(0.1, 20));
  }
  if (JsonValue t = v["tremolo"]; t.Exists()) {
    t.WarnUnknownKeys({"rate", "depth"});
    layer.tremoloRate = t.RequireFloat("rate", 0.f, JsonRange::Between(0, 100));
    layer.tremoloDepth = t.RequireFloat("depth", 0.f, JsonRange::Between(0, 1));
  }
  if (JsonValue t = v["vibrato"]; t.Exists()) {
    t.WarnUnknownKeys({"rate", "depth"});
    layer.vibratoRate = t.RequireFloat("rate", 0.f, JsonRange::Between(0, 100));
    // Depth is in semitones, so 24 swings the pitch up to two octaves each way.
    layer.vibratoDepth = t.RequireFloat("depth", 0.f, JsonRange::Between(0, 24));
  }
  if (JsonValue notes = v["notes"]; notes.Exists()) {
    if (!notes.IsArray()) {
      notes.Error("must be an array of [beat, beats, pitch(, gain)]");
      ok = false;
    }
    for (const JsonValue& n : notes.Elements()) {
      SynthNote note;
      std::optional<float> midi = ParseNoteName(n[2]);
      if (!n.IsArray() || n.Size() < 3 || n.Size() > 4 || !midi) {
        n.Error("must be [beat, beats, pitch(, gain)] with a pitch like \"C4\" or a MIDI number");
        ok = false;
        continue;
      }
      // Note positions and lengths are in beats; Render turns them into seconds with the clip's
      // tempo.
      note.at = n[0].AsFloat(0.f, JsonRange::AtLeast(0));
      note.length = n[1].AsFloat(1.f, JsonRange::GreaterThan(0));
      note.midi = *midi;
      if (n.Size() == 4) note.gain = n[3].AsFloat(1.f, JsonRange::Between(0, 4));
      layer.notes.push_back(note);
    }
    if (layer.source != SynthSource::Tone) {
      notes.Error("only tone layers play notes", false);
      ok = false;
    }
  }
  // Bounds the rendering work of a layer: 4 repeats of 8 notes make 32 soundings. A layer without
  // notes counts as one per repeat.
  const std::size_t soundings =
      static_cast<std::size_t>(layer.repeat) * std::max<std::size_t>(layer.notes.size(), 1);
  if (soundings > static_cast<std::size_t>(ClipRecipe::kMaxSoundings)) {
    v.Error(
        "repeat times notes: more than " + std::to_string(ClipRecipe::kMaxSoundings) + " soundings",
        false);
    ok = false;
  }
  return ok;
}

// Topology-preserving state-variable filter: stable while its cutoff moves every sample, which
// the sweeps of shots and growls need.
struct Svf {
  // The two integrator memories carry the signal from sample to sample, so each sounding needs its
  // own filter and must feed it in order.
  float ic1 = 0.f, ic2 = 0.f;
  float Process(SynthFilter type, float x, float cutoff, float q, float sampleRate) {
    // The tangent grows without limit as the cutoff nears half the sample rate, so the cutoff is
    // held at 0.45 of the rate.
    const float g = std::tan(3.14159265f * std::min(cutoff, 0.45f * sampleRate) / sampleRate);
    const float k = 1.f / q;
    // These factors solve the filter's feedback within the current sample instead of using the
    // previous output.
    const float a1 = 1.f / (1.f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2;
    // Here v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the
    // input. The band-pass is not scaled by k, so its gain at the cutoff equals the resonance.
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.f * v1 - ic1;
    ic2 = 2.f * v2 - ic2;
    switch (type) {
      case SynthFilter::LowPass:
        return v2;
      case SynthFilter::HighPass:
        return x - k * v1 - v2;
      case SynthFilter::BandPass:
        return v1;
      case SynthFilter::None:
        break;
    }
    return x;
  }
};

// Moves from one value to another as u goes from 0 to 1; a negative target means no movement.
// Halfway from 800 to 200 the exponential form gives 400, an equal musical step each way, and the
// linear form gives 500. The exponential form needs a start above zero.
float Glide(float from, float to, float u, bool exponential) {
  if (to < 0.f || to == from) return from;
  return exponential ? from * std::pow(to / from, u) : from + (to - from) * u;
}

// Gives the level at t seconds into a sounding of the given length. After attack and hold the
// level approaches sustain exponentially: with sustain 0.2, about 0.49 is left after one decay
// time. An attack of 0 skips the first branch and thus its division.
float EnvelopeAt(const SynthEnvelope& e, float t, float length) {
  float level;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.hold) {
    level = 1.f;
  } else if (e.decay > 0.f) {
    level = e.sustain + (1.f - e.sustain) * std::exp(-(t - e.attack - e.hold) / e.decay);
  } else {
    level = e.sustain;
  }
  const float left = length - t;
  // The release lies inside the length rather than after it, and scales whatever level was
  // reached. With length 1 and release 0.2, the factor at 0.9 s is 0.5.
  if (e.release > 0.f && left < e.release) level *= std::max(left, 0.f) / e.release;
  return level;
}

// One event to render, with times in seconds from the start of the clip and repeats, beats and
// gains already worked out. A negative frequencyEnd keeps the pitch fixed.
struct Sounding {
  float start, length, frequency, frequencyEnd, gain;
};

// Adds one sounding to the buffer without clearing it, so overlapping soundings mix. Filter, phase
// and noise memories start afresh each time, while rng carries on from the previous sounding.
void RenderSounding(const SynthLayer& layer, const Sounding& s, const ClipRecipe& recipe,
                    Random& rng, std::vector<float>& out, int frames, float rate) {
  const int first = static_cast<int>(std::lround(s.start * rate));
  const int count = static_cast<int>(std::lround(s.length * rate));
  const bool stereo = recipe.channels == 2;
  // Panning only lowers the far side: a pan of -0.5 gives left 1 and right 0.5. Mono clips ignore
  // pan.
  const float left = stereo ? std::min(1.f, 1.f - layer.pan) : 1.f;
  const float right = stereo ? std::min(1.f, 1.f + layer.pan) : 1.f;
  // Scales the drive so that an input of 1 still comes out as 1. For drive 1 this is 1 / tanh(2),
  // about 1.04; quieter samples are raised.
  const float driveNorm = layer.drive > 0.f ? 1.f / std::tanh(1.f + layer.drive) : 1.f;
  Svf filter;
  double phase = 0.0;
  float pink[3] = {0.f, 0.f, 0.f};
  float brown = 0.f;
  for (int i = 0; i < count; ++i) {
    int frame = first + i;
    // In a looping clip the tail wraps round and mixes into the beginning, so it carries on across
    // the seam: frame 1100 of 1000 lands on 100. Otherwise the tail is cut off.
    if (frame >= frames) {
      if (!recipe.loop) break;
      frame %= frames;
    }
    const float t = static_cast<float>(i) / rate;
    // Reaches exactly 1 on the last sample; a single sample would otherwise divide by zero.
    const float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
    float sample = 0.f;
    if (layer.source == SynthSource::Tone) {
      float hz = Glide(s.frequency, s.frequencyEnd, u, layer.exponentialSweep);
      // A depth of 12 doubles the frequency at the top of the swing and halves it at the bottom.
      if (layer.vibratoDepth > 0.f)
        hz *= std::exp2(layer.vibratoDepth / 12.f * std::sin(kTwoPi * layer.vibratoRate * t));
      // Adding up the phase step by step keeps the wave continuous while the pitch moves;
      // computing it from t and the current pitch would make it jump. Dropping whole cycles keeps
      // it within one period and precise.
      phase += hz / rate;
      phase -= std::floor(phase);
      const float p = static_cast<float>(phase);
      switch (layer.wave) {
        case SynthWave::Sine:
          sample = std::sin(kTwoPi * p);
          break;
        case SynthWave::Square:
          sample = p < 0.5f ? 1.f : -1.f;
          break;
        case SynthWave::Saw:
          sample = 2.f * p - 1.f;
          break;
        case SynthWave::Triangle:
          // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back again.
          sample = 1.f - 4.f * std::fabs(p - 0.5f);
          break;
      }
    } else {
      // Draws one number per rendered noise sample, so changing how many are drawn alters all
      // noise that follows.
      const float white = rng.Range(-1.f, 1.f);
      switch (layer.noise) {
        case SynthNoise::White:
          sample = white;
          break;
        case SynthNoise::Pink:
          // Three smoothed copies of the white noise, from slow to fast, add up to roughly the
          // falling spectrum of pink noise. The final factor brings their sum back down.
          pink[0] = 0.99765f * pink[0] + white * 0.0990460f;
          pink[1] = 0.96300f * pink[1] + white * 0.2965164f;
          pink[2] = 0.57000f * pink[2] + white * 1.0526913f;
          sample = (pink[0] + pink[1] + pink[2] + white * 0.1848f) * 0.25f;
          break;
        case SynthNoise::Brown:
          // The division pulls the running sum towards zero, so it cannot drift beyond -1 to 1.
          // The sum is usually small, hence the boost afterwards.
          brown = (brown + 0.02f * white) / 1.02f;
          sample = brown * 3.5f;
          break;
      }
    }
    if (layer.filter != SynthFilter::None) {
      const float cutoff = Glide(layer.cutoff, layer.cutoffEnd, u, layer.exponentialSweep);
      sample = filter.Process(layer.filter, sample, cutoff, layer.resonance, rate);
    }
    // Comes before the envelope, so the amount of distortion does not change as the sound fades.
    if (layer.drive > 0.f) sample = std::tanh(sample * (1.f + layer.drive)) * driveNorm;
    float level = s.gain * EnvelopeAt(layer.envelope, t, s.length);
    // Tremolo only lowers the level and starts at full: a depth of 0.4 moves between 1 and 0.6.
    if (layer.tremoloDepth > 0.f)
      level *= 1.f - layer.tremoloDepth * 0.5f * (1.f - std::cos(kTwoPi * layer.tremoloRate * t));
    sample *= level;
    if (stereo) {
      out[2 * frame] += sample * left;
      out[2 * frame + 1] += sample * right;
    } else {
      out[frame] += sample;
    }
  }
}

}  // namespace

// Fills out even when it fails, so callers must discard it when the result is false.
bool ClipRecipe::Parse(const JsonDocument& document, const JsonValue& v, ClipRecipe& out) {
  // The document may hold many clips, so only errors added during this call count against this
  // one.
  const int errorsBefore = document.ErrorCount();
  bool ok = v.IsObject();
  if (!ok) {
    v.Error("must be an object");
    return false;
  }
  v.WarnUnknownKeys(
      {"name", "length", "channels", "gain", "peak", "tempo", "loop", "seed", "layers", "comment"});
  out.name = v.RequireString("name", "");
  out.length = v.RequireFloat("length", 0.f, JsonRange{0, kMaxLength, true, false});
  out.channels = v.GetInt("channels", 1, JsonRange::Between(1, 2));
  out.gain = v.GetFloat("gain", 1.f, JsonRange::Between(0, 4));
  out.peak = v.GetFloat("peak", 0.f, JsonRange::Between(0, 1));
  out.tempo = v.GetFloat("tempo", 120.f, JsonRange::Between(20, 400));
  out.loop = v.GetBool("loop", false);
  // Hashing the name gives each clip its own repeatable noise without a "seed" key. Renaming such
  // a clip therefore changes how its noise sounds.
  out.seed = Fnv1a64(out.name);
  if (v["seed"].Exists())
    out.seed = static_cast<std::uint64_t>(v.GetInt("seed", 0, JsonRange::AtLeast(0)));
  JsonValue layers = v.RequireArray("layers");
  if (layers.Exists() && layers.Size() == 0) {
    layers.Error("must list at least one layer", false);
    ok = false;
  }
  out.layers.clear();
  for (const JsonValue& l : layers.Elements()) {
    SynthLayer layer;
    // ParseLayer stands on the left so that it still runs, and logs, after an earlier layer has
    // failed.
    ok = ParseLayer(l, layer) && ok;
    // The length test avoids a misleading second error when the clip's length was not usable.
    if (layer.start >= out.length && out.length > 0.f) {
      l["start"].Error("starts after the clip ends");
      ok = false;
    }
    out.layers.push_back(std::move(layer));
  }
  return ok && document.ErrorCount() == errorsBefore;
}

// Appends the good clips and returns false if any was left out, so out can be used after a false
// result.
bool ClipRecipe::ParseFile(const JsonDocument& document, std::vector<ClipRecipe>& out) {
  const JsonValue root = document.Root();
  root.WarnUnknownKeys({"clips", "comment"});
  JsonValue clips = root.RequireArray("clips");
  bool ok = clips.Exists();
  for (const JsonValue& c : clips.Elements()) {
    const JsonValue checked = c.WithConsequence("clip skipped");
    ClipRecipe recipe;
    if (!Parse(document, checked, recipe)) {
      ok = false;
      continue;
    }
    bool duplicate = false;
    // The first valid clip keeps the name. Clips already in out before the call count too, but one
    // that failed to parse does not reserve its name.
    for (const ClipRecipe& other : out) duplicate |= other.name == recipe.name;
    if (duplicate) {
      checked["name"].Error("is used by an earlier clip");
      ok = false;
      continue;
    }
    out.push_back(std::move(recipe));
  }
  return ok;
}

// Needs a recipe that Parse accepted, since it divides by tempo and sizes the buffer from length
// and channels without checking them.
std::shared_ptr<AudioClip> ClipRecipe::Render() const {
  const float rate = static_cast<float>(AudioClip::kDefaultFrequency);
  // At least one frame keeps the wrap in RenderSounding from taking a remainder by zero.
  const int frames = std::max(1, static_cast<int>(std::lround(length * rate)));
  std::vector<float> buffer(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels),
                            0.f);
  Random rng(seed);
  // At a tempo of 120, one beat lasts 0.5 s.
  const float secondsPerBeat = 60.f / tempo;
  for (const SynthLayer& layer : layers) {
    // Measured from the layer's first start, also for later repeats, which may then run past the
    // end and be cut or wrapped.
    const float soundingLength = layer.length > 0.f ? layer.length : length - layer.start;
    for (int r = 0; r < layer.repeat; ++r) {
      const float start = layer.start + static_cast<float>(r) * layer.interval;
      // The interval is never negative in a parsed recipe, so no later repeat could start earlier.
      // Looping clips go on because their frames wrap.
      if (!loop && start >= length) break;
      if (layer.notes.empty()) {
        RenderSounding(layer,
                       {start, soundingLength, layer.frequency, layer.frequencyEnd, layer.gain},
                       *this, rng, buffer, frames, rate);
        continue;
      }
      for (const SynthNote& note : layer.notes) {
        // MIDI note 69 is A at 440 Hz, and 12 notes double the frequency: 81 gives 880 Hz.
        const float hz = 440.f * std::exp2((note.midi - 69.f) / 12.f);
        // Notes bring their own pitch and length, so the layer's frequency, sweep and length do
        // not apply to them; -1 switches the pitch sweep off.
        RenderSounding(layer,
                       {start + note.at * secondsPerBeat, note.length * secondsPerBeat, hz, -1.f,
                        layer.gain * note.gain},
                       *this, rng, buffer, frames, rate);
      }
    }
  }
  // A peak above zero replaces gain: with peak 0.8 and a loudest sample of 1.6, everything is
  // halved. A silent buffer skips that division and keeps gain.
  float scale = gain;
  if (peak > 0.f) {
    float loudest = 0.f;
    for (float s : buffer) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.f) scale = peak / loudest;
  }
  for (float& s : buffer) s *= scale;
  return AudioClip::FromFloat(name, channels, AudioClip::kDefaultFrequency, std::move(buffer));
}

}  // namespace engine
