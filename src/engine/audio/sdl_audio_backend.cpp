#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

namespace engine::detail {

namespace {

constexpr int kChunkFrames = 1024;  // device buffer, frames: about 23 ms at 44.1 kHz

// SDL_mixer plays chunks in the device's format, so each clip is converted once, on the first
// play after the device opened, and kept while the clip lives.
struct DeviceClip {
  std::weak_ptr<const AudioClip> clip;
  const AudioClip* key = nullptr;
  std::vector<std::uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;
};

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend(int frequency, Uint16 format, int channels)
      : m_Frequency(frequency), m_Format(format), m_Channels(channels) {}

  ~SdlAudioBackend() override {
    Mix_HaltChannel(-1);
    for (DeviceClip& c : m_Clips) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(int voice, const std::shared_ptr<const AudioClip>& clip, bool loop) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) return;
    if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0 && !m_WarnedPlay) {
      Log::Warningf("audio: SDL_mixer could not play \"%s\": %s", clip->name().c_str(),
                    Mix_GetError());
      m_WarnedPlay = true;
    }
  }

  void SetGain(int voice, float left, float right) override {
    const float loudest = std::clamp(std::max(left, right), 0.f, 1.f);
    Mix_Volume(voice, static_cast<int>(loudest * MIX_MAX_VOLUME + 0.5f));
    if (loudest <= 0.f) return;
    auto side = [&](float g) {
      return static_cast<Uint8>(std::clamp(g / std::max(left, right), 0.f, 1.f) * 255.f + 0.5f);
    };
    Mix_SetPanning(voice, side(left), side(right));
  }

  void Stop(int voice) override { Mix_HaltChannel(voice); }

  void Collect() override {
    for (auto it = m_Clips.begin(); it != m_Clips.end();) {
      if (it->clip.expired()) {
        Mix_FreeChunk(it->chunk);
        it = m_Clips.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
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
    entry.bytes.resize(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
    if (!data.empty()) std::memcpy(entry.bytes.data(), data.data(), data.size_bytes());
    cvt.buf = entry.bytes.data();
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
      Log::Warningf("audio: converting \"%s\" failed: %s", clip->name().c_str(), SDL_GetError());
      return nullptr;
    }
    const Uint32 length =
        cvt.needed != 0 ? static_cast<Uint32>(cvt.len_cvt) : static_cast<Uint32>(cvt.len);
    entry.bytes.resize(length);
    // The chunk borrows the bytes; the entry owns both and frees the chunk first.
    entry.chunk = Mix_QuickLoad_RAW(entry.bytes.data(), length);
    if (entry.chunk == nullptr) return nullptr;
    m_Clips.push_back(std::move(entry));
    return m_Clips.back().chunk;
  }

  int m_Frequency;
  Uint16 m_Format;
  int m_Channels;
  std::vector<DeviceClip> m_Clips;
  bool m_WarnedPlay = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(int voices, int frequency, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int deviceFrequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&deviceFrequency, &format, &channels);
  Mix_AllocateChannels(voices);
  return std::make_unique<SdlAudioBackend>(deviceFrequency, format, channels);
}

}  // namespace engine::detail
