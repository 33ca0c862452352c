#pragma once

#include <filesystem>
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
class AudioMixerGroup;
}  // namespace engine

namespace game {

/// Plays every one-shot sound the game asks for on `AudioMessageHub` at a world position,
/// through pooled sound units routed to the mixer's effect or music group. Each clip is loaded
/// through the catalogue on its first request and kept for the run; casing sounds are limited
/// so a burst of landing brass does not take every voice.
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

  /// The pool of sound units, named by their template's GUID.
  engine::Guid audioPlayUnitAssetRef;
  /// One is picked at random for each casing that lands.
  std::vector<AudioClipConfig> dropAudioClipList;

  /// Reads `{"audioPlayUnit": name, "dropAudioClipList": [sounds]}`, with names found in
  /// `catalog`. Returns how many errors it logged (file, key, problem).
  int LoadConfig(const std::filesystem::path& path, std::string_view label,
                 const engine::AssetCatalog* catalog);
  int ParseConfig(std::string_view text, std::string_view label,
                  const engine::AssetCatalog* catalog);

  void FetchPlayAudioRequest(AudioClipConfig config, glm::vec3 position);
  engine::AudioMixerGroup* SendMatchAudioGrp(AudioGrpTypeE type);
  void FetchDropCasing(glm::vec3 position);

  /// Clips loaded so far.
  int CachedClipCount() const { return static_cast<int>(audioAssetDict.size()); }
  /// Requests with a clip, and how many of them the mixer started playing.
  long long RequestedCount() const { return m_Requested; }
  long long PlayedCount() const { return m_Played; }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;

 private:
  void EventRegister();
  void Init();
  int ReadConfig(const engine::JsonDocument& document, const engine::AssetCatalog* catalog);
  void GetPlayUnitAndPlay(const std::shared_ptr<const engine::AudioClip>& clip,
                          const AudioClipConfig& config, const glm::vec3& position);
  void OnClipLoaded(const engine::LoadedAsset& asset, AudioClipConfig config, glm::vec3 position,
                    float requestTime);
  void RemoveDropCasingAudioRequest();

  std::unordered_map<engine::Guid, std::shared_ptr<const engine::AudioClip>> audioAssetDict;
  engine::AudioMixerGroup* sfxGrp = nullptr;  // owned by the mixer
  engine::AudioMixerGroup* bgmGrp = nullptr;
  std::vector<glm::vec3> dropRequestStack;
  std::string m_UnitPoolGuid;                     // audioPlayUnitAssetRef as the pools name it
  std::vector<engine::AssetGroupHandle> m_Loads;  // clips are never released
  engine::Random m_DropRng;
  long long m_Requested = 0;
  long long m_Played = 0;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
