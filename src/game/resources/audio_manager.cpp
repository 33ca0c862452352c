/*
 * Turns hub messages into sounds: a request carries a clip GUID and a position, the clip comes
 * from the cache or an asynchronous load, and a pooled unit then plays it. Menu music and the
 * impact skip the pool and use two fixed players, but share the same cache and loader. Casing
 * sounds pass through a small limiter before joining the ordinary request path. Settings messages
 * go straight to the mixer's exposed volumes. The config has to be read before sounds can play,
 * since it supplies the pool key and the authored clips.
 */
#include "game/resources/audio_manager.h"

#include <any>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"
#include "game/resources/audio_clip_reader.h"
#include "game/resources/audio_play_unit.h"
#include "game/resources/pool_manager.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"
#include "game/save/save_records.h"

namespace game {
namespace {

// Short enough for the engine to keep without the heap: casings land on every shot.
constexpr std::string_view kRemoveDropRequest = "DropSoundEnd";

// Takes the first group when several match the path, and gives null when none does.
engine::AudioMixerGroup* FirstMatching(engine::AudioMixer& mixer, std::string_view path) {
  std::vector<engine::AudioMixerGroup*> found;
  return mixer.FindMatchingGroups(path, found) > 0 ? found.front() : nullptr;
}

// Makes a child object holding a source and its player. The group and source are set here, before
// the player's first frame, because its Start routes the source by them.
AudioPlayUnit_Constant* FixedPlayer(engine::Transform& parent, const char* name,
                                    AudioGrpTypeE group, bool loop) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  if (object == nullptr) return nullptr;
  auto* source = object->AddComponent<engine::AudioSource>();
  source->loop = loop;
  auto* player = object->AddComponent<AudioPlayUnit_Constant>();
  player->audioGrpType = group;
  player->audioSource = engine::Handle<engine::AudioSource>::From(source);
  return player;
}

}  // namespace

void AudioManager::OnInit() {
  // The stream is derived from the run's seed and a name of its own, so casing picks do not draw
  // on another system's random numbers.
  m_DropRng = engine::Random::Derive(engine::Engine::RunSeed(), "CasingSound");
  // One above the limit: the request that reaches it is still pushed.
  dropRequestStack.reserve(kMaxDropRequests + 1);
  // The players are built before Init, which switches off the listener made here.
  BuildFixedPlayers();
  EventRegister();
  Init();
}

void AudioManager::Start() {
  OnStartSync();
}

void AudioManager::OnDestroyIns() {
  // Hub messages must stop arriving before the manager goes, as the handlers are bound to this
  // object.
  m_Subscriptions.Clear();
}

void AudioManager::BuildFixedPlayers() {
  engine::Transform& root = *transform();
  // A player that was already assigned is kept; only unset handles get a new object.
  if (menuBgmPlayer.IsUnset()) {
    menuBgmPlayer = engine::Handle<AudioPlayUnit_Constant>::From(
        FixedPlayer(root, "MenuBgmPlayer", AudioGrpTypeE::BGM, true));
  }
  if (impactSfxPlayer.IsUnset()) {
    impactSfxPlayer = engine::Handle<AudioPlayUnit_Constant>::From(
        FixedPlayer(root, "ImpactSfxPlayer", AudioGrpTypeE::SFX, false));
  }
  if (menuBgmListener.IsUnset()) {
    if (engine::GameObject* ears = engine::GameObject::Create("MenuBgmListener", &root)) {
      menuBgmListener =
          engine::Handle<engine::AudioListener>::From(ears->AddComponent<engine::AudioListener>());
    }
  }
}

void AudioManager::EventRegister() {
  m_Subscriptions.Listen(AudioMessageHub::PlayInsAudioAtPos,
                         {this, &AudioManager::FetchPlayAudioRequest});
  m_Subscriptions.Listen(AudioMessageHub::PlayAmmoDropAudio,
                         {this, &AudioManager::FetchDropCasing});
  // Answer rather than Listen, because this one returns a value: the play units invoke it to learn
  // which mixer group to route their source to.
  m_Subscriptions.Answer(AudioMessageHub::RequestMatchAudioGrp,
                         {this, &AudioManager::SendMatchAudioGrp});
  m_Subscriptions.Listen(AudioMessageHub::PlayMenuBGM, {this, &AudioManager::PlayMenuBgm});
  m_Subscriptions.Listen(AudioMessageHub::StopMenuBGM, {this, &AudioManager::StopMenuBgm});
  m_Subscriptions.Listen(AudioMessageHub::PlayOpenCreditImpact, {this, &AudioManager::PlayImpact});
  m_Subscriptions.Listen(SettingMessageHub::OnAudioToggleChange,
                         {this, &AudioManager::OnAudioToggleChange});
  m_Subscriptions.Listen(SettingMessageHub::OnBgmVolumeChange,
                         {this, &AudioManager::OnBgmVolumeChange});
  m_Subscriptions.Listen(SettingMessageHub::OnSfxVolumeChange,
                         {this, &AudioManager::OnSfxVolumeChange});
}

void AudioManager::Init() {
  // The menu's listener stays off until PlayMenuBgm enables it, and StopMenuBgm switches it off
  // again.
  if (engine::AudioListener* ears = menuBgmListener.Get()) ears->SetEnabled(false);
  menuBgmPlayFlag = false;
  engine::AudioMixer* mixer = engine::AudioMixer::Current();
  if (mixer == nullptr) return;
  // A group that is not found stays null, and SendMatchAudioGrp then hands that null to the play
  // units.
  sfxGrp = FirstMatching(*mixer, kSfxGroupPath);
  bgmGrp = FirstMatching(*mixer, kBgmGroupPath);
  if (sfxGrp == nullptr || bgmGrp == nullptr) {
    engine::Log::Warning(
        "AudioManager: the mixer has no Master/SFX or Master/BGM group; those sounds play "
        "straight out");
  }
}

void AudioManager::OnStartSync() {
  // Pulls the saved values once and feeds them through the same handlers that later changes use,
  // so both take one path to the mixer.
  const PlayerSettingSaveData* settings = GlobalMessageHub::RequestSettingSaveData.Invoke();
  if (settings == nullptr) return;  // no saved settings loaded: the mixer keeps its defaults
  OnAudioToggleChange(settings->audioToggle);
  OnBgmVolumeChange(settings->bgmVolume);
  OnSfxVolumeChange(settings->sfxVolume);
}

void AudioManager::OnAudioToggleChange(bool on) {
  // Only the master volume moves, between 0 dB and -80 dB, so the music and effect volumes are
  // still in place when sound is switched back on.
  SetMixerVolume(kMasterVolume, on ? kSoundOnDb : kSoundOffDb);
}

void AudioManager::OnBgmVolumeChange(float db) {
  SetMixerVolume(kBgmVolume, db);
}

void AudioManager::OnSfxVolumeChange(float db) {
  SetMixerVolume(kSfxVolume, db);
}

void AudioManager::SetMixerVolume(std::string_view parameter, float db) {
  engine::AudioMixer* mixer = engine::AudioMixer::Current();
  if (mixer == nullptr) return;
  if (!mixer->SetFloat(parameter, db)) {
    engine::Log::Warning("AudioManager: the mixer refused " + std::string(parameter) +
                         " (not exposed, or not a number); that volume is unchanged");
  }
}

void AudioManager::PlayMenuBgm() {
  // A repeated request while the music is on does nothing, so the track is not restarted.
  if (menuBgmPlayFlag) return;
  menuBgmPlayFlag = true;
  if (engine::AudioListener* ears = menuBgmListener.Get()) ears->SetEnabled(true);
  PlayFixed(menuBgmPlayer, menuBgmClip);
}

void AudioManager::StopMenuBgm() {
  if (!menuBgmPlayFlag) return;
  menuBgmPlayFlag = false;
  if (engine::AudioListener* ears = menuBgmListener.Get()) ears->SetEnabled(false);
  // Stop also clears the player's pending play request, so a clip still loading will be set on the
  // source without starting.
  if (AudioPlayUnit_Constant* player = menuBgmPlayer.Get()) player->Stop();
}

void AudioManager::PlayImpact() {
  PlayFixed(impactSfxPlayer, impactSfxClip);
}

void AudioManager::PlayFixed(const engine::Handle<AudioPlayUnit_Constant>& player,
                             const AudioClipConfig& config) {
  AudioPlayUnit_Constant* unit = player.Get();
  if (unit == nullptr) return;
  // Play comes before the clip check on purpose. With a clip in place it sounds at once and the
  // next line returns; without one it only records the wish, and the later SetClip starts the
  // sound. Without this call a freshly loaded clip would be set but stay silent.
  unit->Play();
  if (unit->HasClip() || config.AudioClipAssetRef.IsEmpty()) return;
  const float volume = config.Volume;
  if (auto cached = audioAssetDict.find(config.AudioClipAssetRef); cached != audioAssetDict.end()) {
    // A null entry marks a clip that failed earlier, so the player is left without one.
    if (cached->second != nullptr) unit->SetClip(cached->second, volume);
    return;
  }
  // The player is asked again when the clip arrives, so music stopped meanwhile stays off.
  LoadClip(config.AudioClipAssetRef, [player, volume](const auto& clip) {
    if (AudioPlayUnit_Constant* p = player.Get()) p->SetClip(clip, volume);
  });
}

int AudioManager::LoadConfig(const std::filesystem::path& path, std::string_view label,
                             const engine::AssetCatalog* catalog) {
  engine::JsonDocument document;
  // A document that cannot be loaded counts as one error, and the current configuration is left
  // untouched.
  if (!document.Load(path, label)) return 1;
  return ReadConfig(document, catalog);
}

int AudioManager::ParseConfig(std::string_view text, std::string_view label,
                              const engine::AssetCatalog* catalog) {
  engine::JsonDocument document;
  if (!document.Parse(text, label)) return 1;
  return ReadConfig(document, catalog);
}

// Reads every key even after an error, so one pass reports all problems, and returns the
// document's own error count.
int AudioManager::ReadConfig(const engine::JsonDocument& document,
                             const engine::AssetCatalog* catalog) {
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object");
    return document.ErrorCount();
  }
  root.WarnUnknownKeys({"audioPlayUnit", "dropAudioClipList", "menuBgm", "impactSfx"});
  const engine::JsonValue unit = root["audioPlayUnit"];
  const std::string unitKey = root.RequireString("audioPlayUnit", "");
  const engine::AssetEntry* entry = nullptr;
  if (catalog != nullptr && !unitKey.empty()) {
    entry = catalog->FindByName(unitKey);
    if (entry == nullptr) entry = catalog->Find(unitKey);
    if (entry == nullptr) unit.Error("names no asset of the catalogue; nothing will sound");
  }
  // With a catalogue only a found entry changes the reference; without one the key itself must
  // parse as a GUID.
  if (entry != nullptr) {
    audioPlayUnitAssetRef = entry->guid;
  } else if (catalog == nullptr) {
    if (auto guid = engine::Guid::Parse(unitKey)) audioPlayUnitAssetRef = *guid;
  }
  // The text form is made once here because each sound looks its pool up by this string. Changing
  // audioPlayUnitAssetRef elsewhere does not update it.
  m_UnitPoolGuid = audioPlayUnitAssetRef.IsEmpty() ? "" : audioPlayUnitAssetRef.ToString(false);
  dropAudioClipList = ReadAudioClipConfigList(root.RequireArray("dropAudioClipList"), catalog);
  // Without them the menu is quiet; the effects still play.
  if (root["menuBgm"].Exists()) menuBgmClip = ReadAudioClipConfig(root["menuBgm"], catalog);
  if (root["impactSfx"].Exists()) impactSfxClip = ReadAudioClipConfig(root["impactSfx"], catalog);
  return document.ErrorCount();
}

engine::AudioMixerGroup* AudioManager::SendMatchAudioGrp(AudioGrpTypeE type) {
  // Any type other than BGM gets the effects group.
  return type == AudioGrpTypeE::BGM ? bgmGrp : sfxGrp;
}

// A cached clip plays within this call, a clip known to be missing is skipped, and an unknown one
// is loaded and played on arrival. The config and position are copied into the callback, since the
// caller's values may be gone by then.
void AudioManager::FetchPlayAudioRequest(AudioClipConfig config, glm::vec3 position) {
  const engine::Guid guid = config.AudioClipAssetRef;
  if (guid.IsEmpty()) return;  // an unauthored sound is silence, not an error per request
  ++m_Requested;
  if (auto cached = audioAssetDict.find(guid); cached != audioAssetDict.end()) {
    // A clip that failed to load was reported when it failed.
    if (cached->second != nullptr) GetPlayUnitAndPlay(cached->second, config, position);
    return;
  }
  const float requestTime = engine::Time::time();
  // A handle instead of a bare pointer, because the manager may be destroyed before the clip
  // arrives.
  const auto self = engine::Handle<AudioManager>::From(this);
  LoadClip(guid, [self, config, position, requestTime](const auto& clip) {
    AudioManager* manager = self.Get();
    // A request made at 10.0 s whose clip arrives at 11.2 s is 1.2 s old, over the limit of 1, and
    // is not played. LoadClip has cached the clip by then, so the next request plays at once.
    if (manager == nullptr || engine::Time::time() - requestTime > kLoadTimeout) return;
    manager->GetPlayUnitAndPlay(clip, config, position);
  });
}

void AudioManager::LoadClip(const engine::Guid& guid, ClipReady ready) {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  if (loader == nullptr) {
    if (!m_WarnedNoLoader) {
      engine::Log::Warning("AudioManager: no resource loader; sounds are skipped");
      m_WarnedNoLoader = true;
    }
    return;
  }
  const auto self = engine::Handle<AudioManager>::From(this);
  engine::AssetGroupHandle group = loader->Catalog().LoadAssetsAsync(
      {guid}, [self, guid, ready = std::move(ready)](const engine::LoadedAsset& asset) {
        AudioManager* manager = self.Get();
        if (manager == nullptr) return;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
        // asset of another type is treated as a missing clip.
        const auto* held = std::any_cast<std::shared_ptr<engine::AudioClip>>(&asset.object);
        if (held == nullptr || *held == nullptr) {
          manager->MarkClipMissing(guid);
          return;
        }
        std::shared_ptr<const engine::AudioClip> clip = *held;
        // Stored before ready runs, so the clip is kept even when the callback decides it is too
        // late to play.
        manager->audioAssetDict[guid] = clip;
        ready(clip);
      });
  // Covers a load that fails as a whole. It may report the same GUID as the asset callback, which
  // MarkClipMissing tolerates.
  group.operation().OnCompleted([self, guid](const engine::AsyncOperation& operation) {
    if (!operation.failed()) return;
    if (AudioManager* manager = self.Get()) manager->MarkClipMissing(guid);
  });
  // Moved last, because the group is still needed above to attach the completion handler.
  m_Loads.push_back(std::move(group));
}

// try_emplace leaves an existing entry alone, so a clip that did load is not wiped by a later
// failure, and a second report of the same GUID logs nothing.
void AudioManager::MarkClipMissing(const engine::Guid& guid) {
  // Kept as an empty entry, so the clip is neither asked for nor reported again.
  if (!audioAssetDict.try_emplace(guid, nullptr).second) return;
  engine::Log::Warning("AudioManager: clip " + guid.ToString(false) +
                       " could not be loaded; it stays silent");
}

void AudioManager::GetPlayUnitAndPlay(const std::shared_ptr<const engine::AudioClip>& clip,
                                      const AudioClipConfig& config, const glm::vec3& position) {
  PoolManager* pools = PoolManager::Instance();
  if (pools == nullptr || m_UnitPoolGuid.empty() || pools->FindPool(m_UnitPoolGuid) == nullptr) {
    // Asked first, so a missing pool is one warning rather than one per sound.
    if (!m_WarnedNoUnitPool) {
      engine::Log::Warning("AudioManager: no sound-unit pool; sounds are skipped");
      m_WarnedNoUnitPool = true;
    }
    return;
  }
  PoolableObject* po = pools->RequestFromPool(m_UnitPoolGuid);
  // A pool that exists but hands out nothing costs just this one sound.
  if (po == nullptr) return;
  if (auto* unit = dynamic_cast<AudioPlayUnit_Ins*>(po->MonoComp())) {
    // No return to the pool is needed here when this is false: the unit gives itself back on
    // failure, and after the clip's length on success.
    if (unit->PlayAudioAtPos(clip, config, position)) ++m_Played;
    return;
  }
  if (!m_WarnedNotAUnit) {
    engine::Log::Warning(
        "AudioManager: the sound-unit pool hands out objects that are no "
        "sound unit; sounds are skipped");
    m_WarnedNotAUnit = true;
  }
  // A unit that cannot play must not stay out of its pool for good.
  po->InitiativeReturn();
}

void AudioManager::FetchDropCasing(glm::vec3 position) {
  // Sizes 0 to 3 pass, so four casings can be pending at once and a fifth is ignored until an
  // entry is removed.
  if (static_cast<int>(dropRequestStack.size()) > kMaxDropRequests) return;
  if (!dropAudioClipList.empty()) {
    // The pick is used directly as an index, which relies on Range leaving out its upper bound:
    // three clips give 0, 1 or 2.
    const int pick = m_DropRng.Range(0, static_cast<int>(dropAudioClipList.size()));
    // Joins the ordinary path, so a casing is cached, counted and subject to the load timeout like
    // other sounds.
    FetchPlayAudioRequest(dropAudioClipList[static_cast<std::size_t>(pick)], position);
  }
  dropRequestStack.push_back(position);
  Invoke(kRemoveDropRequest, kDropRequestSeconds, [this] { RemoveDropCasingAudioRequest(); });
}

void AudioManager::RemoveDropCasingAudioRequest() {
  // Removes the newest entry, not the one that timed out. That is enough because the limiter reads
  // only the stack's size, never the positions.
  if (!dropRequestStack.empty()) dropRequestStack.pop_back();
}

}  // namespace game
