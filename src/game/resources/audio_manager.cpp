#include "game/resources/audio_manager.h"

#include <any>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/resources/audio_clip_reader.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {
namespace {

// Short enough for the engine to keep without the heap: casings land on every shot.
constexpr std::string_view kRemoveDropRequest = "DropSoundEnd";

engine::AudioMixerGroup* FirstMatching(engine::AudioMixer& mixer, std::string_view path) {
  std::vector<engine::AudioMixerGroup*> found;
  return mixer.FindMatchingGroups(path, found) > 0 ? found.front() : nullptr;
}

}  // namespace

void AudioManager::OnInit() {
  m_DropRng = engine::Random::Derive(engine::Engine::RunSeed(), "CasingSound");
  // One above the limit: the request that reaches it is still pushed.
  dropRequestStack.reserve(kMaxDropRequests + 1);
  EventRegister();
  Init();
}

void AudioManager::OnDestroyIns() {
  m_Subscriptions.Clear();
}

void AudioManager::EventRegister() {
  m_Subscriptions.Listen(AudioMessageHub::PlayInsAudioAtPos,
                         {this, &AudioManager::FetchPlayAudioRequest});
  m_Subscriptions.Listen(AudioMessageHub::PlayAmmoDropAudio,
                         {this, &AudioManager::FetchDropCasing});
  m_Subscriptions.Answer(AudioMessageHub::RequestMatchAudioGrp,
                         {this, &AudioManager::SendMatchAudioGrp});
}

void AudioManager::Init() {
  engine::AudioMixer* mixer = engine::AudioMixer::Current();
  if (mixer == nullptr) return;
  sfxGrp = FirstMatching(*mixer, kSfxGroupPath);
  bgmGrp = FirstMatching(*mixer, kBgmGroupPath);
}

int AudioManager::LoadConfig(const std::filesystem::path& path, std::string_view label,
                             const engine::AssetCatalog* catalog) {
  engine::JsonDocument document;
  if (!document.Load(path, label)) return 1;
  return ReadConfig(document, catalog);
}

int AudioManager::ParseConfig(std::string_view text, std::string_view label,
                              const engine::AssetCatalog* catalog) {
  engine::JsonDocument document;
  if (!document.Parse(text, label)) return 1;
  return ReadConfig(document, catalog);
}

int AudioManager::ReadConfig(const engine::JsonDocument& document,
                             const engine::AssetCatalog* catalog) {
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object");
    return document.ErrorCount();
  }
  root.WarnUnknownKeys({"audioPlayUnit", "dropAudioClipList"});
  const engine::JsonValue unit = root["audioPlayUnit"];
  const std::string unitKey = root.RequireString("audioPlayUnit", "");
  const engine::AssetEntry* entry = nullptr;
  if (catalog != nullptr && !unitKey.empty()) {
    entry = catalog->FindByName(unitKey);
    if (entry == nullptr) entry = catalog->Find(unitKey);
    if (entry == nullptr) unit.Error("names no asset of the catalogue; nothing will sound");
  }
  if (entry != nullptr) {
    audioPlayUnitAssetRef = entry->guid;
  } else if (catalog == nullptr) {
    if (auto guid = engine::Guid::Parse(unitKey)) audioPlayUnitAssetRef = *guid;
  }
  m_UnitPoolGuid = audioPlayUnitAssetRef.IsEmpty() ? "" : audioPlayUnitAssetRef.ToString(false);
  dropAudioClipList = ReadAudioClipConfigList(root.RequireArray("dropAudioClipList"), catalog);
  return document.ErrorCount();
}

engine::AudioMixerGroup* AudioManager::SendMatchAudioGrp(AudioGrpTypeE type) {
  return type == AudioGrpTypeE::BGM ? bgmGrp : sfxGrp;
}

void AudioManager::FetchPlayAudioRequest(AudioClipConfig config, glm::vec3 position) {
  const engine::Guid guid = config.AudioClipAssetRef;
  if (guid.IsEmpty()) return;  // an unauthored sound is silence, not an error per request
  ++m_Requested;
  if (auto cached = audioAssetDict.find(guid); cached != audioAssetDict.end()) {
    GetPlayUnitAndPlay(cached->second, config, position);
    return;
  }
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  if (loader == nullptr) return;
  const float requestTime = engine::Time::time();
  const auto self = engine::Handle<AudioManager>::From(this);
  m_Loads.push_back(loader->Catalog().LoadAssetsAsync(
      {guid}, [self, config, position, requestTime](const engine::LoadedAsset& asset) {
        if (AudioManager* manager = self.Get())
          manager->OnClipLoaded(asset, config, position, requestTime);
      }));
}

void AudioManager::OnClipLoaded(const engine::LoadedAsset& asset, AudioClipConfig config,
                                glm::vec3 position, float requestTime) {
  const auto* held = std::any_cast<std::shared_ptr<engine::AudioClip>>(&asset.object);
  if (held == nullptr || *held == nullptr) return;
  std::shared_ptr<const engine::AudioClip> clip = *held;
  audioAssetDict[config.AudioClipAssetRef] = clip;
  if (engine::Time::time() - requestTime > kLoadTimeout) return;
  GetPlayUnitAndPlay(clip, config, position);
}

void AudioManager::GetPlayUnitAndPlay(const std::shared_ptr<const engine::AudioClip>& clip,
                                      const AudioClipConfig& config, const glm::vec3& position) {
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr || m_UnitPoolGuid.empty()) return;
  PoolableObject* po = pools->RequestFromPool(m_UnitPoolGuid);
  if (po == nullptr) return;
  if (auto* unit = dynamic_cast<AudioPlayUnit_Ins*>(po->MonoComp())) {
    if (unit->PlayAudioAtPos(clip, config, position)) ++m_Played;
  } else {
    // A unit that cannot play must not stay out of its pool for good.
    po->InitiativeReturn();
  }
}

void AudioManager::FetchDropCasing(glm::vec3 position) {
  if (static_cast<int>(dropRequestStack.size()) > kMaxDropRequests) return;
  if (!dropAudioClipList.empty()) {
    const int pick = m_DropRng.Range(0, static_cast<int>(dropAudioClipList.size()));
    FetchPlayAudioRequest(dropAudioClipList[static_cast<std::size_t>(pick)], position);
  }
  dropRequestStack.push_back(position);
  Invoke(kRemoveDropRequest, kDropRequestSeconds, [this] { RemoveDropCasingAudioRequest(); });
}

void AudioManager::RemoveDropCasingAudioRequest() {
  if (!dropRequestStack.empty()) dropRequestStack.pop_back();
}

}  // namespace game
