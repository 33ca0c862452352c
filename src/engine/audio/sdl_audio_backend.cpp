/*
 * Plays clips on the sound device through SDL_mixer, whose functions are looked up in the shared
 * library at run time. OpenSdlAudioBackend loads that library, starts SDL audio, opens the device
 * and builds a backend around the format the device reports. Starting a voice fetches the clip's
 * samples in that format, converting them on first use and keeping them in a list; Collect drops
 * entries whose clip has gone. A voice number serves directly as the mixer channel number.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

namespace engine::detail {

namespace {

constexpr int kChunkFrames = 1024;  // device buffer, frames: about 23 ms at 44.1 kHz
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// SDL_mixer and the codec and synthesiser libraries it brings (a few dozen) are opened only
// when a device is: linked in, they would be loaded and relocated by every run, headless ones
// included, which costs more start-up than anything the game itself does.
struct MixerLibrary {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_SetPanning) SetPanning = nullptr;
};

// The library once opened (never closed: its threads may outlive a device), or nullptr with
// `error` set.
const MixerLibrary* OpenMixerLibrary(std::string& error) {
  static MixerLibrary mixer;
  // Set after all lookups succeed, so a failed attempt is tried again on the next call.
  static bool loaded = false;
  if (loaded) return &mixer;
  // RTLD_NOW resolves the library's symbols here, so an unresolved one makes this call fail
  // instead of a later play.
  void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : kMixerLibrary;
    return nullptr;
  }
  bool found = true;
  // The generic parameter lets each pointer supply its own type for the cast. Lookups go on after
  // a miss, but the error names the first one missing.
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (function == nullptr && found) {
      error = std::string(kMixerLibrary) + " lacks " + name;
      found = false;
    }
  };
  bind(mixer.OpenAudio, "Mix_OpenAudio");
  bind(mixer.QuerySpec, "Mix_QuerySpec");
  bind(mixer.AllocateChannels, "Mix_AllocateChannels");
  bind(mixer.CloseAudio, "Mix_CloseAudio");
  bind(mixer.QuickLoad_RAW, "Mix_QuickLoad_RAW");
  bind(mixer.FreeChunk, "Mix_FreeChunk");
  bind(mixer.PlayChannel, "Mix_PlayChannel");
  bind(mixer.HaltChannel, "Mix_HaltChannel");
  bind(mixer.Volume, "Mix_Volume");
  bind(mixer.SetPanning, "Mix_SetPanning");
  if (!found) return nullptr;
  loaded = true;
  return &mixer;
}

// SDL_mixer plays chunks in the device's format, so each clip is converted once, on the first
// play after the device opened, and kept while the clip lives.
struct DeviceClip {
  std::weak_ptr<const AudioClip> clip;
  // Compared as an address and never followed, since the clip may be gone.
  const AudioClip* key = nullptr;
  std::vector<std::uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;
};

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend(const MixerLibrary& mixer, int frequency, Uint16 format, int channels)
      : m_Mix(mixer), m_Frequency(frequency), m_Format(format), m_Channels(channels) {}

  ~SdlAudioBackend() override {
    // Channels stop before their chunks are freed, the device closes after that, and the last call
    // balances the SDL_InitSubSystem made on opening.
    m_Mix.HaltChannel(-1);
    for (DeviceClip& c : m_Clips) m_Mix.FreeChunk(c.chunk);
    m_Mix.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    if (m_Mix.PlayChannel(voice, chunk, loop ? -1 : 0) < 0 && !m_WarnedPlay) {
      Log::Warningf("audio: SDL_mixer could not play \"%s\": %s", clip->name().c_str(),
                    Mix_GetError());
      m_WarnedPlay = true;
    }
  }

  // Volume carries the louder side and panning the ratio between the sides. Gains 0.5 and 0.25
  // give volume 64 of 128 with panning 255 left and 128 right; gains 2 and 1 clamp to volume 128
  // with the same panning.
  void SetGain(int voice, float left, float right) override {
    const float loudest = std::clamp(std::max(left, right), 0.f, 1.f);
    m_Mix.Volume(voice, static_cast<int>(loudest * MIX_MAX_VOLUME + 0.5f));
    // With both sides silent the volume is already 0, and going on would divide by zero.
    if (loudest <= 0.f) return;
    auto side = [&](float g) {
      return static_cast<Uint8>(std::clamp(g / std::max(left, right), 0.f, 1.f) * 255.f + 0.5f);
    };
    m_Mix.SetPanning(voice, side(left), side(right));
  }

  void Stop(int voice) override { m_Mix.HaltChannel(voice); }

  void Collect() override {
    for (auto it = m_Clips.begin(); it != m_Clips.end();) {
      if (it->clip.expired()) {
        // Mix_FreeChunk also halts a channel still playing the chunk, so it must run before erase
        // releases the bytes.
        m_Mix.FreeChunk(it->chunk);
        it = m_Clips.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // A new clip may be allocated at a dead one's address, so a matching key counts only while
    // that entry's clip is alive.
    for (DeviceClip& c : m_Clips)
      if (c.key == clip.get() && !c.clip.expired()) return c.chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip->channels()),
                          clip->frequency(), m_Format, static_cast<Uint8>(m_Channels),
                          m_Frequency) < 0) {
      Log::Warningf("audio: cannot convert \"%s\" for the device: %s", clip->name().c_str(),
                    SDL_GetError());
      return nullptr;
    }
    const std::span<const float> data = clip->data();
    DeviceClip entry;
    entry.clip = clip;
    entry.key = clip.get();
    cvt.len = static_cast<int>(data.size_bytes());
    // Conversion works in place, so the buffer gets room for the largest intermediate size,
    // len_mult times the source.
    entry.bytes.resize(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
    if (!data.empty()) std::memcpy(entry.bytes.data(), data.data(), data.size_bytes());
    cvt.buf = entry.bytes.data();
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
      Log::Warningf("audio: converting \"%s\" failed: %s", clip->name().c_str(), SDL_GetError());
      return nullptr;
    }
    // The conversion fills in len_cvt; when none is needed, the source length already is the
    // device length.
    const Uint32 length =
        cvt.needed != 0 ? static_cast<Uint32>(cvt.len_cvt) : static_cast<Uint32>(cvt.len);
    entry.bytes.resize(length);
    // The chunk borrows the bytes; the entry owns both and frees the chunk first.
    entry.chunk = m_Mix.QuickLoad_RAW(entry.bytes.data(), length);
    if (entry.chunk == nullptr) return nullptr;
    // Moving an entry, here or when the list grows or shrinks, hands over the vector's heap
    // buffer, so the chunk's pointer into it stays valid.
    m_Clips.push_back(std::move(entry));
    return m_Clips.back().chunk;
  }

  const MixerLibrary& m_Mix;
  int m_Frequency;
  Uint16 m_Format;
  int m_Channels;
  std::vector<DeviceClip> m_Clips;
  bool m_WarnedPlay = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(int voices, int frequency, std::string& error) {
  const MixerLibrary* mixer = OpenMixerLibrary(error);
  if (mixer == nullptr) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (mixer->OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int deviceFrequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may have opened with other values than requested, and conversion has to aim at the
  // real ones.
  mixer->QuerySpec(&deviceFrequency, &format, &channels);
  mixer->AllocateChannels(voices);
  return std::make_unique<SdlAudioBackend>(*mixer, deviceFrequency, format, channels);
}

}  // namespace engine::detail
