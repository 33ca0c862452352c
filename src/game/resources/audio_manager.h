#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/base/guid.h"
#include "engine/base/random.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/resources/audio_types.h"

namespace engine {
class AudioClip;
class AudioListener;
class AudioMixerGroup;
}  // namespace engine

namespace game {

class AudioPlayUnit_Constant;

/// Plays every one-shot sound the game asks for on `AudioMessageHub` at a world position,
/// through pooled sound units routed to the mixer's effect or music group. Each clip is loaded
/// through the catalogue on its first request and kept for the run; casing sounds are limited
/// so a burst of landing brass does not take every voice. It also owns the menu music and the
/// title's impact (fixed players it makes beneath itself) and turns the player's sound
/// settings into the mixer's volumes, at its first frame and whenever they change. A clip that
/// cannot be loaded, or a missing sound-unit pool, is reported once and then stays silent.
class AudioManager final : public ManagerSingleton<AudioManager> {
 public:
  static constexpr std::string_view kConfigFile = "audio_manager.json";
  static constexpr std::string_view kSfxGroupPath = "Master/SFX";
  static constexpr std::string_view kBgmGroupPath = "Master/BGM";
  // A clip that arrives later than this after its request is kept but not played: the moment
  // it belonged to has passed.
  static constexpr float kLoadTimeout = 1.f;  // seconds of game time
  // Casing sounds started within kDropRequestSeconds beyond this many are dropped.
  static constexpr int kMaxDropRequests = 3;
  static constexpr float kDropRequestSeconds = 0.5f;
  static constexpr std::string_view kMasterVolume = "Volume_Master";
  static constexpr std::string_view kBgmVolume = "Volume_BGM";
  static constexpr std::string_view kSfxVolume = "Volume_SFX";
  static constexpr float kSoundOnDb = 0.f;
  static constexpr float kSoundOffDb = -80.f;

  /// The pool of sound units, named by their template's GUID.
  engine::Guid audioPlayUnitAssetRef;
  /// One is picked at random for each casing that lands.
  std::vector<AudioClipConfig> dropAudioClipList;
  /// Made with the manager: the looping menu music on the music group, the title's impact on
  /// the effects group, and the ears the menu hears through while its music plays.
  engine::Handle<AudioPlayUnit_Constant> menuBgmPlayer;
  engine::Handle<AudioPlayUnit_Constant> impactSfxPlayer;
  engine::Handle<engine::AudioListener> menuBgmListener;
  /// The clips the two fixed players play, loaded when first played.
  AudioClipConfig menuBgmClip;
  AudioClipConfig impactSfxClip;

  /// Reads `{"audioPlayUnit": name, "dropAudioClipList": [sounds], "menuBgm": sound,
  /// "impactSfx": sound}`, with names found in `catalog`. Returns how many errors it logged
  /// (file, key, problem).
  int LoadConfig(const std::filesystem::path& path, std::string_view label,
                 const engine::AssetCatalog* catalog);
  int ParseConfig(std::string_view text, std::string_view label,
                  const engine::AssetCatalog* catalog);

  void FetchPlayAudioRequest(AudioClipConfig config, glm::vec3 position);
  engine::AudioMixerGroup* SendMatchAudioGrp(AudioGrpTypeE type);
  void FetchDropCasing(glm::vec3 position);
  void PlayMenuBgm();
  void StopMenuBgm();
  void PlayImpact();
  /// Mixer volumes in decibels, used as given (the mixer clamps them to its range).
  void OnAudioToggleChange(bool on);
  void OnBgmVolumeChange(float db);
  void OnSfxVolumeChange(float db);

  bool MenuBgmPlaying() const { return menuBgmPlayFlag; }

  /// Clips loaded so far.
  int CachedClipCount() const { return static_cast<int>(audioAssetDict.size()); }
  /// Requests with a clip, and how many of them the mixer started playing.
  long long RequestedCount() const { return m_Requested; }
  long long PlayedCount() const { return m_Played; }

 protected:
  void OnInit() override;
  void Start() override;
  void OnDestroyIns() override;

 private:
  using ClipReady = std::function<void(const std::shared_ptr<const engine::AudioClip>&)>;

  void EventRegister();
  void BuildFixedPlayers();
  void Init();
  void OnStartSync();
  void SetMixerVolume(std::string_view parameter, float db);
  /// Loads `guid` once it is asked for and calls `ready` with the clip; a clip that fails is
  /// remembered as missing (reported once) and never asked for again.
  void LoadClip(const engine::Guid& guid, ClipReady ready);
  void MarkClipMissing(const engine::Guid& guid);
  void PlayFixed(const engine::Handle<AudioPlayUnit_Constant>& player,
                 const AudioClipConfig& config);
  int ReadConfig(const engine::JsonDocument& document, const engine::AssetCatalog* catalog);
  void GetPlayUnitAndPlay(const std::shared_ptr<const engine::AudioClip>& clip,
                          const AudioClipConfig& config, const glm::vec3& position);
  void RemoveDropCasingAudioRequest();

  // A null clip marks one that could not be loaded.
  std::unordered_map<engine::Guid, std::shared_ptr<const engine::AudioClip>> audioAssetDict;
  engine::AudioMixerGroup* sfxGrp = nullptr;  // owned by the mixer
  engine::AudioMixerGroup* bgmGrp = nullptr;
  std::vector<glm::vec3> dropRequestStack;
  bool menuBgmPlayFlag = false;
  std::string m_UnitPoolGuid;                     // audioPlayUnitAssetRef as the pools name it
  std::vector<engine::AssetGroupHandle> m_Loads;  // clips are never released
  engine::Random m_DropRng;
  long long m_Requested = 0;
  long long m_Played = 0;
  bool m_WarnedNoUnitPool = false;
  bool m_WarnedNotAUnit = false;
  bool m_WarnedNoLoader = false;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
