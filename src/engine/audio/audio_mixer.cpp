/*
 * Keeps the group tree, the exposed volumes and a fixed pool of voices, and drives them from two
 * engine phase hooks. StartVoice only claims a slot; Output later hands the voice to the device
 * and refreshes its gains, while Advance moves its time and ends it. Advance is the one clock that
 * decides when a clip is over, so timing does not depend on a device. Sources and listeners are
 * held through handles that may go dead, so each use checks them first. A slot is reused, so its
 * generation tells an owner whether the voice is still its own.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

constexpr std::string_view kRootName = "Master";

// Matches whole path segments only: "SFX" matches "Master/SFX" but not "Master/UISFX", because the
// character before the match must be '/'.
bool EndsWithSegment(std::string_view path, std::string_view subPath) {
  if (path == subPath) return true;
  if (path.size() <= subPath.size()) return false;
  return path.substr(path.size() - subPath.size()) == subPath &&
         path[path.size() - subPath.size() - 1] == '/';
}

// Silent at and beyond maxDistance, full within minDistance, and an inverse-distance fall in
// between that is shifted so it reaches zero at the far edge instead of jumping there.
float DistanceGain(float distance, float minDistance, float maxDistance) {
  // With a minDistance of 0 the ratio below would be 0 everywhere, silencing the source at any
  // distance above zero.
  minDistance = std::max(minDistance, 0.01f);
  if (distance <= minDistance) return 1.f;
  // The second test also keeps 1 - atMax above zero for the division below; such a source is
  // simply full or silent.
  if (distance >= maxDistance || maxDistance <= minDistance) return 0.f;
  // With minDistance 1 and maxDistance 5, atMax is 0.2, so a distance of 2 gives (0.5 - 0.2) / 0.8
  // = 0.375.
  const float atMax = minDistance / maxDistance;
  return (minDistance / distance - atMax) / (1.f - atMax);
}

}  // namespace

// Multiplies linear gains up to the root, which equals adding decibels: -6 dB under a parent at -6
// dB gives about 0.25. A group at kMinDb contributes exactly 0 and so mutes its whole subtree.
float AudioMixerGroup::EffectiveVolume() const {
  float gain = 1.f;
  for (const AudioMixerGroup* g = this; g != nullptr; g = g->m_Parent)
    gain *= AudioMixer::DbToLinear(g->m_VolumeDb);
  return gain;
}

AudioMixer::AudioMixer(Engine& engine) : m_Engine(&engine) {
  assert(s_Current == nullptr && "one AudioMixer per engine");
  s_Current = this;
  ConfigureDefaults();
  // Both hooks capture this, so the destructor has to remove them while the engine still runs.
  m_AdvanceHook =
      engine.AddPhaseHook(EnginePhase::Input, [this] { Advance(Time::unscaledDeltaTime()); });
  m_OutputHook = engine.AddPhaseHook(EnginePhase::Present, [this] { Output(); });
}

AudioMixer::~AudioMixer() {
  CloseDevice();
  // Sources can outlive the mixer, and their group pointers refer to groups that die with it.
  // Clearing all three fields lets a source attach to a later mixer.
  for (const Handle<AudioSource>& handle : m_Sources) {
    if (AudioSource* source = handle.Get()) {
      source->m_Mixer = nullptr;
      source->m_Group = nullptr;
      source->m_MainVoice = -1;
    }
  }
  // The stored engine pointer is only compared here; it is used for the calls only if that engine
  // is still the current one.
  if (Engine::Current() == m_Engine) {
    m_Engine->RemovePhaseHook(m_AdvanceHook);
    m_Engine->RemovePhaseHook(m_OutputHook);
  }
  if (s_Current == this) s_Current = nullptr;
}

// The root must be the first group: master() returns the front element, and AddGroup's recursion
// ends successfully only by finding an existing ancestor.
void AudioMixer::ConfigureDefaults() {
  auto master = std::make_unique<AudioMixerGroup>();
  master->m_Name = master->m_Path = std::string(kRootName);
  m_Groups.push_back(std::move(master));
  m_Sources.reserve(64);
  m_Listeners.reserve(4);
}

float AudioMixer::DbToLinear(float db) {
  // The negated comparison also sends NaN to silence. Without this branch -80 dB would still give
  // a gain of 0.0001.
  if (!(db > kMinDb)) return 0.f;
  return std::pow(10.f, std::min(db, kMaxDb) / 20.f);
}

float AudioMixer::LinearToDb(float linear) {
  // Zero, negative values and NaN have no usable logarithm, so they all map to silence.
  if (!(linear > 0.f)) return kMinDb;
  return std::clamp(20.f * std::log10(linear), kMinDb, kMaxDb);
}

// Recurses towards the root and creates groups on the way back: "Master/SFX/Guns" first ensures
// "Master/SFX". A path that does not lead to the root ends in a name without a slash and is
// refused. Since refusal happens on the way down, a bad path leaves no ancestors half made. An
// existing path returns its group unchanged.
AudioMixerGroup* AudioMixer::AddGroup(std::string_view path) {
  if (AudioMixerGroup* found = FindGroup(path)) return found;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) {
    Log::Errorf("audio mixer: group \"%.*s\": must be \"%.*s/...\" with no empty names",
                static_cast<int>(path.size()), path.data(), static_cast<int>(kRootName.size()),
                kRootName.data());
    return nullptr;
  }
  AudioMixerGroup* parent = AddGroup(path.substr(0, slash));
  if (parent == nullptr) return nullptr;
  auto group = std::make_unique<AudioMixerGroup>();
  group->m_Name = std::string(path.substr(slash + 1));
  group->m_Path = std::string(path);
  group->m_Parent = parent;
  // Groups are held by unique_ptr, so pointers given to callers, children and parameters stay
  // valid when the vector grows.
  m_Groups.push_back(std::move(group));
  return m_Groups.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view path) const {
  for (const auto& group : m_Groups)
    if (group->m_Path == path) return group.get();
  return nullptr;
}

int AudioMixer::FindMatchingGroups(std::string_view subPath,
                                   std::vector<AudioMixerGroup*>& out) const {
  int n = 0;
  for (const auto& group : m_Groups) {
    if (!subPath.empty() && EndsWithSegment(group->m_Path, subPath)) {
      out.push_back(group.get());
      ++n;
    }
  }
  return n;
}

// Names are unique, but several names may control the same group. The pointer is kept as it is, so
// the group has to belong to this mixer or outlive it.
bool AudioMixer::ExposeParameter(std::string_view name, AudioMixerGroup* group) {
  if (name.empty() || group == nullptr) return false;
  for (const Parameter& p : m_Parameters)
    if (p.name == name) return false;
  m_Parameters.push_back({std::string(name), group});
  return true;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  // std::clamp would let NaN through, and it would then spread into every gain below this group.
  if (!std::isfinite(db)) return false;
  for (Parameter& p : m_Parameters) {
    if (p.name == name) {
      p.group->m_VolumeDb = std::clamp(db, kMinDb, kMaxDb);
      return true;
    }
  }
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  for (const Parameter& p : m_Parameters) {
    if (p.name == name) {
      db = p.group->m_VolumeDb;
      return true;
    }
  }
  return false;
}

// Adds to what is already there, so existing groups are reused while a parameter name exposed
// before counts as a duplicate. Good entries stay in place even when the result is false.
bool AudioMixer::Configure(const JsonValue& root) {
  bool ok = true;
  root.WarnUnknownKeys({"groups", "exposed"});
  JsonValue groups = root.RequireArray("groups");
  if (!groups.IsArray()) ok = false;
  for (const JsonValue& entry : groups.Elements()) {
    std::string path = entry.AsString("");
    if (path.empty() || AddGroup(path) == nullptr) {
      entry.Error("must be a group path under \"Master\"");
      ok = false;
    }
  }
  JsonValue exposed = root["exposed"];
  if (exposed.Exists() && !exposed.IsObject()) {
    exposed.Error("must be an object of parameter name -> group path");
    ok = false;
  }
  // Runs after the groups are made because FindGroup does not create its target.
  for (const std::string& name : exposed.Keys()) {
    JsonValue target = exposed[name];
    AudioMixerGroup* group = FindGroup(target.AsString(""));
    if (group == nullptr) {
      target.Error("names no group");
      ok = false;
    } else if (!ExposeParameter(name, group)) {
      target.Error("is exposed twice");
      ok = false;
    }
  }
  return ok;
}

bool AudioMixer::LoadConfig(const std::filesystem::path& path, std::string_view label) {
  JsonDocument document;
  if (!document.Load(path, label)) return false;
  // The document must also have recorded no errors, whatever Configure returned.
  return Configure(document.Root()) && document.ErrorCount() == 0;
}

bool AudioMixer::OpenDevice() {
  if (m_Backend != nullptr) return true;
  std::string error;
  m_Backend = detail::OpenSdlAudioBackend(kMaxVoices, kOutputFrequency, error);
  if (m_Backend == nullptr) {
    Log::Warningf("audio: no sound device, playing silently (%s)", error.c_str());
    return false;
  }
  // Voices already playing join the device from where they are at the next output pass.
  for (Voice& v : m_Voices) v.started = false;
  return true;
}

// Voices stay active and keep advancing. Their started flags stay set, which is why StopVoice
// checks the backend and OpenDevice clears the flags.
void AudioMixer::CloseDevice() {
  m_Backend.reset();
}

int AudioMixer::activeVoiceCount() const {
  int n = 0;
  for (const Voice& v : m_Voices) n += v.active;
  return n;
}

AudioListener* AudioMixer::activeListener() const {
  // Walks from the newest to the oldest and passes over dead handles, so hearing falls back to an
  // earlier listener when the latest one goes away.
  for (auto it = m_Listeners.rbegin(); it != m_Listeners.rend(); ++it)
    if (AudioListener* listener = it->Get()) return listener;
  return nullptr;
}

StereoGain AudioMixer::ComputeGain(const AudioSource& source, float volumeScale) const {
  // Only the source's volume is capped at 1; a volumeScale of 2 doubles the gain.
  float gain = std::clamp(source.volume, 0.f, 1.f) * std::max(volumeScale, 0.f);
  if (const AudioMixerGroup* group = source.m_Group) gain *= group->EffectiveVolume();
  float pan = 0.f;
  const float blend = std::clamp(source.spatialBlend, 0.f, 1.f);
  const AudioListener* listener = activeListener();
  if (blend > 0.f && listener != nullptr) {
    const glm::vec3 offset = source.transform()->position() - listener->transform()->position();
    const float distance = glm::length(offset);
    const float attenuation = DistanceGain(distance, source.minDistance, source.maxDistance);
    // Mixes the flat and the placed volume: a blend of 0.5 with an attenuation of 0.2 gives 0.5 +
    // 0.1 = 0.6.
    gain *= 1.f - blend + blend * attenuation;
    // At almost zero distance there is no direction to divide out, so the sound stays centred.
    if (distance > 1e-4f) pan = blend * glm::dot(offset / distance, listener->transform()->Right());
  }
  // A balance law: a centred sound is at full gain on both sides, and panning only takes away
  // from the far side, so placing a sound never makes it louder than it was authored.
  pan = std::clamp(pan, -1.f, 1.f);
  // A pan of 0.5 gives left 0.5 and right 1; a pan of -1 gives left 1 and right 0.
  return {gain * std::min(1.f, 1.f - pan), gain * std::min(1.f, 1.f + pan)};
}

// Takes the lowest free slot and returns its index; a caller that wants to find the voice again
// must also read the slot's generation at once. Nothing reaches the device until the next Output,
// and no playing voice is ever displaced.
int AudioMixer::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                           float volumeScale, bool main) {
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = m_Voices[i];
    if (v.active) continue;
    v.source = Handle<AudioSource>::From(&source);
    v.clip = std::move(clip);
    v.time = 0.0;
    v.volumeScale = volumeScale;
    v.main = main;
    v.active = true;
    v.started = false;
    // Makes an index and generation pair saved by an earlier user of this slot fail in VoiceAt.
    ++v.generation;
    return i;
  }
  if (!m_WarnedFull) {
    Log::Warningf("audio: all %d voices are playing; new sounds are dropped", kMaxVoices);
    m_WarnedFull = true;
  }
  return -1;
}

// Leaves the owner's m_MainVoice alone, so callers reset it themselves. Stopping an idle slot does
// nothing.
void AudioMixer::StopVoice(int index) {
  Voice& v = m_Voices[index];
  if (!v.active) return;
  // A voice that Output has not started yet is unknown to the device.
  if (v.started && m_Backend != nullptr) m_Backend->Stop(index);
  v.active = false;
  v.started = false;
  v.clip.reset();
  v.source = {};
}

void AudioMixer::StopVoicesOf(const AudioSource& source) {
  for (int i = 0; i < kMaxVoices; ++i)
    if (m_Voices[i].active && m_Voices[i].source.Get() == &source) StopVoice(i);
}

// Returns the voice only while the slot is active and still in the same use. An index of -1, the
// mark for no voice, gives null.
const AudioMixer::Voice* AudioMixer::VoiceAt(int index, std::uint32_t generation) const {
  if (index < 0 || index >= kMaxVoices) return nullptr;
  const Voice& v = m_Voices[index];
  return v.active && v.generation == generation ? &v : nullptr;
}

AudioMixer::Voice* AudioMixer::VoiceAt(int index, std::uint32_t generation) {
  // Shares the const lookup; the cast removes only the const that as_const added here.
  return const_cast<Voice*>(std::as_const(*this).VoiceAt(index, generation));
}

void AudioMixer::Advance(float seconds) {
  // Rejects zero, negative and NaN steps, so a tick without elapsed time changes nothing.
  if (!(seconds > 0.f)) return;
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = m_Voices[i];
    if (!v.active) continue;
    AudioSource* source = v.source.Get();
    if (source == nullptr) {
      StopVoice(i);
      continue;
    }
    const double length = v.clip->length();
    // A negative pitch counts as 0, which holds the voice in place without ending it. With a pitch
    // of 2, a step of 0.5 s moves the clip on by 1 s.
    v.time += static_cast<double>(seconds) * std::max(source->pitch, 0.f);
    if (v.time < length) continue;
    // Only the main voice loops. The remainder carries the overshoot into the next round: 2.3 s in
    // a clip of 1 s continues at 0.3 s. An empty clip must take the other branch, since fmod by
    // zero gives NaN.
    if (v.main && source->loop && length > 0.0) {
      v.time = std::fmod(v.time, length);
    } else {
      const bool main = v.main;
      StopVoice(i);
      // StopVoice has cleared the voice's handle by now, so the source pointer fetched earlier is
      // used to reset its index.
      if (main) source->m_MainVoice = -1;
    }
  }
  // Listeners and sources that went away leave dead handles; drop them here, off the hot path
  // of playing.
  std::erase_if(m_Listeners, [](const Handle<AudioListener>& h) { return h.Get() == nullptr; });
  std::erase_if(m_Sources, [](const Handle<AudioSource>& h) { return h.Get() == nullptr; });
}

void AudioMixer::Output() {
  if (m_Backend == nullptr) return;
  for (int i = 0; i < kMaxVoices; ++i) {
    Voice& v = m_Voices[i];
    if (!v.active) continue;
    const AudioSource* source = v.source.Get();
    // The voice of a vanished source is left for Advance to stop.
    if (source == nullptr) continue;
    if (!v.started) {
      m_Backend->Start(i, v.clip, v.main && source->loop);
      v.started = true;
    }
    // Recomputed in each pass so that movement, volume changes and mixer parameters affect voices
    // already playing.
    const StereoGain gain = ComputeGain(*source, v.volumeScale);
    m_Backend->SetGain(i, gain.left, gain.right);
  }
  m_Backend->Collect();
}

void AudioMixer::AddListener(AudioListener& listener) {
  // Removing first prevents duplicates and moves a listener enabled again to the end, where it
  // counts as the newest.
  RemoveListener(listener);
  m_Listeners.push_back(Handle<AudioListener>::From(&listener));
}

void AudioMixer::RemoveListener(AudioListener& listener) {
  std::erase_if(m_Listeners, [&](const Handle<AudioListener>& h) { return h.Get() == &listener; });
}

void AudioMixer::AddSource(AudioSource& source) {
  m_Sources.push_back(Handle<AudioSource>::From(&source));
}

// Stops one-shots as well as the main voice, then drops the handle so the mixer keeps no record of
// the source.
void AudioMixer::ForgetSource(AudioSource& source) {
  StopVoicesOf(source);
  std::erase_if(m_Sources, [&](const Handle<AudioSource>& h) { return h.Get() == &source; });
}

}  // namespace engine
