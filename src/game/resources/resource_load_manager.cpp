/*
 * Takes the game between main menu and level with coroutines that load asset groups, fill object
 * pools and swap scenes. Hub requests pass through BeginTransition, which admits one transition at
 * a time and only with a valid catalogue. LoadAllData has to finish before any group is loaded,
 * because it fills the asset lists that loading, unloading and pooling look up by key. Loaded
 * objects are recorded by GUID in loadedAssetDict, while the handles in loadedAssetListHandleDict
 * hold their groups until they are released.
 */
#include "game/resources/resource_load_manager.h"

#include <utility>
#include <vector>

#include "engine/assets/prefab_registry.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/items/item_data_so.h"
#include "game/items/item_manager.h"
#include "game/items/weapon_data_so.h"
#include "game/resources/game_asset_kinds.h"
#include "game/resources/placeholder_prefabs.h"
#include "game/resources/pool_manager.h"

namespace game {
namespace {

// Fixed pauses in seconds. FromMenu2Level uses the last four, 0.3 + 0.1 + 0.3 + 0.3, so it spends
// 1.0 s waiting on top of its loading; each routine that leads to the menu pauses once for 0.5 s.
constexpr float kMenuSettleSeconds = 0.5f;
constexpr float kBeforeLevelLoadSeconds = 0.3f;
constexpr float kAfterLevelLoadedSeconds = 0.1f;
constexpr float kAfterPoolsSeconds = 0.3f;
constexpr float kAfterLastProgressSeconds = 0.3f;

void RaiseProgress(int percent) {
  GlobalMessageHub::OnSceneLoadProgressing.Invoke(percent);
}

// Null when no engine is current, so callers check the result before they use it.
engine::SceneManager* Scenes() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? &engine->sceneManager() : nullptr;
}

// Looks the loader up on each call instead of holding a pointer to it, so a gun requested when
// there is no loader yields nullptr.
engine::GameObject* InstantiateGunModel(std::string_view assetGuid, engine::Transform* parent) {
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  return loader != nullptr ? loader->InstantiateReferenceAsset(assetGuid, parent) : nullptr;
}

}  // namespace

void ResourceLoadManager::OnInit() {
  HubSubscriptions& hubs = m_Subscriptions;
  hubs.Listen(GlobalMessageHub::OnPlayerConfirmOpenCredit,
              {this, &ResourceLoadManager::OnOpenCreditConfirmed});
  hubs.Listen(GlobalMessageHub::RequestLoadLevel, {this, &ResourceLoadManager::LoadLevel});
  hubs.Listen(GlobalMessageHub::RequestReturn2MainMenu,
              {this, &ResourceLoadManager::Return2MainMenu});
}

// Subscriptions go first, so no hub request can start a transition while the groups are being
// released. The data group is held until here; the transitions never release it.
void ResourceLoadManager::OnDestroyIns() {
  m_Subscriptions.Clear();
  for (auto& [key, handle] : loadedAssetListHandleDict) handle.Release();
  loadedAssetListHandleDict.clear();
  loadedAssetDict.clear();
  m_DataHandle.Release();
}

// Starts from an empty catalogue, dropping any earlier one. Asset kinds and prefabs are registered
// before the text is read, so both LoadCatalog and LoadCatalogText call this first.
void ResourceLoadManager::PrepareCatalog() {
  m_Catalog = std::make_unique<engine::AssetCatalog>();
  GameAssetKinds::Register(*m_Catalog);
  GamePrefabs::Register(m_Catalog->prefabs());
}

// Scene builders are registered even when parsing failed; what a failure blocks is
// BeginTransition, through m_CatalogReady. Needs the catalogue made by PrepareCatalog.
bool ResourceLoadManager::FinishCatalog(bool parsed) {
  m_CatalogReady = parsed;
  if (engine::SceneManager* scenes = Scenes()) m_Catalog->RegisterSceneBuilders(*scenes);
  if (!m_CatalogReady) {
    engine::Log::Error("LoadManager: " + m_Catalog->label() +
                       " has errors; no scene transition will run");
  }
  return m_CatalogReady;
}

bool ResourceLoadManager::LoadCatalog(const std::filesystem::path& dataFolder) {
  PrepareCatalog();
  return FinishCatalog(
      m_Catalog->Load(dataFolder / kAssetsFile, "data/" + std::string(kAssetsFile)));
}

// Same steps as LoadCatalog with the text already in memory; the label is the same too, so
// messages read alike for both.
bool ResourceLoadManager::LoadCatalogText(std::string_view text,
                                          const std::filesystem::path& dataFolder) {
  PrepareCatalog();
  return FinishCatalog(m_Catalog->Parse(text, "data/" + std::string(kAssetsFile), dataFolder));
}

// --- Transition requests ----------------------------------------------------------------------

void ResourceLoadManager::OnDisable() {
  // Deactivation stops the transition routines; a later request must still be able to start.
  m_TransitionRunning = false;
}

// Claims the single transition slot. After a true result the caller must start a routine that
// clears m_TransitionRunning on every way out, or each later request is ignored until OnDisable
// resets the flag.
bool ResourceLoadManager::BeginTransition(std::string_view name) {
  if (m_TransitionRunning) {
    // Two transitions at once would load scenes and release groups twice.
    engine::Log::Warning("LoadManager: a scene transition is running; " + std::string(name) +
                         " ignored");
    return false;
  }
  if (!m_CatalogReady) {
    engine::Log::Error("LoadManager: no valid asset catalogue; " + std::string(name) + " refused");
    return false;
  }
  m_TransitionRunning = true;
  return true;
}

void ResourceLoadManager::OnOpenCreditConfirmed() {
  if (!BeginTransition("StartLoadMenu")) return;
  StartRoutine("StartLoadMenu", StartLoadMenu());
}

void ResourceLoadManager::LoadLevel(int idx) {
  (void)idx;
  if (!BeginTransition("FromMenu2Level")) return;
  StartRoutine("FromMenu2Level", FromMenu2Level());
}

void ResourceLoadManager::Return2MainMenu() {
  if (!BeginTransition("FromLevel2Menu")) return;
  StartRoutine("FromLevel2Menu", FromLevel2Menu());
}

// --- Loading ----------------------------------------------------------------------------------

engine::AssetGroupHandle ResourceLoadManager::LoadAllData() {
  // Three loads run as parts of one combined handle, so the caller waits for and checks a single
  // result. An asset of another type than its label calls for makes As return null and is skipped.
  std::vector<engine::AssetGroupHandle> parts;
  parts.push_back(m_Catalog->LoadLabelAsync(itemDataKey, [](const engine::LoadedAsset& asset) {
    ItemManager* items = ItemManager::Instance();
    if (const ItemDataSO* item = asset.As<ItemDataSO>(); item != nullptr && items != nullptr) {
      items->FetchItemData(item);
    }
  }));
  parts.push_back(m_Catalog->LoadLabelAsync(weaponDataKey, [](const engine::LoadedAsset& asset) {
    ItemManager* items = ItemManager::Instance();
    if (const WeaponDataSO* weapon = asset.As<WeaponDataSO>();
        weapon != nullptr && items != nullptr) {
      items->FetchWeaponData(weapon);
    }
  }));
  parts.push_back(m_Catalog->LoadLabelAsync(assetListKey, [this](const engine::LoadedAsset& asset) {
    if (const AssetConfigListSO* list = asset.As<AssetConfigListSO>()) {
      // The list is copied under its own label, which is the key the other methods search by; a
      // second list with the same label replaces the first.
      assetConfigListDict[list->label] = *list;
    }
  }));
  m_DataHandle = engine::AssetGroupHandle::Combine(std::move(parts));
  return m_DataHandle;
}

engine::AssetGroupHandle ResourceLoadManager::LoadAssetsByAssetKey(std::string_view assetKey,
                                                                   GoCallback goCb) {
  // Fails for every key until LoadAllData has delivered the lists. The failed handle is not
  // recorded, so UnloadAssetByAssetKey has nothing to release for it.
  const AssetConfigListSO* list = FindAssetList(assetKey);
  if (list == nullptr) {
    engine::Log::Error("LoadManager: no asset list \"" + std::string(assetKey) +
                       "\" (are the asset lists loaded?)");
    return engine::AssetGroupHandle::Failed();
  }
  std::vector<engine::Guid> guids;
  guids.reserve(list->assetReferenceList.size());
  for (const AssetReference& reference : list->assetReferenceList) guids.push_back(reference.guid);
  engine::AssetGroupHandle handle =
      m_Catalog->LoadAssetsAsync(std::move(guids), [this, goCb](const engine::LoadedAsset& asset) {
        const std::string guid = asset.GuidText();
        engine::GameObject* object = asset.gameObject.Get();
        // The callback runs before the object is recorded, so a newly loaded object cannot yet be
        // found through GetReferenceAsset from inside it.
        if (goCb) goCb(guid, object);
        loadedAssetDict[guid] = asset.gameObject;
      });
  // try_emplace leaves an existing record as it is, so loading a key again comes back with
  // inserted false. The new load has been requested by then, before the earlier group is let go.
  auto [record, inserted] = loadedAssetListHandleDict.try_emplace(std::string(assetKey), handle);
  if (!inserted) {
    // The earlier group would otherwise hold its assets for the rest of the run.
    record->second.Release();
    record->second = handle;
  }
  return handle;
}

// A key with no recorded group does nothing, so a second unload is harmless. The release must come
// before the IsLoaded checks, since they decide by what is still held afterwards: an asset listed
// in two loaded groups keeps its entry on the first unload and loses it on the second.
void ResourceLoadManager::UnloadAssetByAssetKey(std::string_view assetKey) {
  auto record = loadedAssetListHandleDict.find(assetKey);
  if (record == loadedAssetListHandleDict.end()) return;
  record->second.Release();
  loadedAssetListHandleDict.erase(record);
  // Objects of a released group are gone; other groups may still hold some of them.
  if (const AssetConfigListSO* list = FindAssetList(assetKey)) {
    for (const AssetReference& reference : list->assetReferenceList) {
      if (!m_Catalog->IsLoaded(reference.guid)) loadedAssetDict.erase(reference.AssetGUID());
    }
  }
}

engine::GameObject* ResourceLoadManager::GetReferenceAsset(std::string_view assetGuid) const {
  auto found = loadedAssetDict.find(assetGuid);
  // An entry whose object is gone counts as missing, with the same warning as an unknown GUID.
  engine::GameObject* object = found != loadedAssetDict.end() ? found->second.Get() : nullptr;
  if (object == nullptr) {
    engine::Log::Warning("LoadManager:" + std::string(assetGuid) + " not in Registry");
  }
  return object;
}

engine::GameObject* ResourceLoadManager::InstantiateReferenceAsset(
    std::string_view assetGuidOrName, engine::Transform* parent) const {
  // A catalogue name is turned into its GUID text; anything else is taken to be a GUID already.
  // The text has to match the GuidText form used as key in loadedAssetDict, or the lookup misses.
  // The asset's group must be loaded, as a catalogue entry alone gives nothing to clone.
  std::string guid(assetGuidOrName);
  if (const engine::AssetEntry* named = m_Catalog->FindByName(assetGuidOrName)) {
    guid = named->guid.ToString(false);
  }
  engine::GameObject* origin = GetReferenceAsset(guid);
  return origin != nullptr ? engine::PrefabRegistry::Clone(*origin, parent) : nullptr;
}

const AssetConfigListSO* ResourceLoadManager::FindAssetList(std::string_view key) const {
  auto found = assetConfigListDict.find(key);
  return found != assetConfigListDict.end() ? &found->second : nullptr;
}

// Does nothing without a pool manager or a list for the key. The transitions call it only after
// waiting for the group's load.
void ResourceLoadManager::GenPools(std::string_view key) {
  PoolManager* pools = PoolManager::Instance();
  const AssetConfigListSO* list = FindAssetList(key);
  if (pools != nullptr && list != nullptr) pools->GenPoolByAssetList(*list);
}

void ResourceLoadManager::DestroyPools(std::string_view key) {
  PoolManager* pools = PoolManager::Instance();
  const AssetConfigListSO* list = FindAssetList(key);
  if (pools != nullptr && list != nullptr) pools->DestroyPoolByAssetList(*list);
}

void ResourceLoadManager::ReadSavedItemData() {
  if (ItemManager* items = ItemManager::Instance()) items->ReadSavedItemData();
}

// A name with no matching scene leaves the active scene unchanged.
void ResourceLoadManager::SetActiveSceneByName(std::string_view name) {
  engine::SceneManager* scenes = Scenes();
  if (scenes == nullptr) return;
  if (engine::Scene* scene = scenes->GetSceneByName(name)) scenes->SetActiveScene(*scene);
}

// --- Transitions ------------------------------------------------------------------------------

engine::Routine ResourceLoadManager::StartLoadMenu() {
  // Awaited operations are named locals: g++ 12 may destroy temporaries of a co_await twice.
  engine::AsyncOperation step;
  GlobalMessageHub::OnSceneLoadStart.Invoke();
  RaiseProgress(10);
  // Comes before everything else because the group loads below need the asset lists it brings in.
  engine::AssetGroupHandle data = LoadAllData();
  step = data.operation();
  co_await engine::WaitFor(step);
  if (!data.succeeded()) {
    engine::Log::Error("LoadManager: the game data did not load; the menu is not shown");
    // Frees the slot on the early way out, so another request can try again.
    m_TransitionRunning = false;
    co_return;
  }

  // Read only now, when the item and weapon data have been handed to the ItemManager.
  ReadSavedItemData();
  if (ItemManager* items = ItemManager::Instance()) {
    items->SetGunModelSource(ReferenceAssetInstantiator(InstantiateGunModel));
  }
  // The sound units are loaded and pooled once here. Neither of the other transitions releases
  // them, so they serve both menu and level.
  step = LoadAssetsByAssetKey(sfxUnitAssetKey).operation();
  co_await engine::WaitFor(step);

  GenPools(sfxUnitAssetKey);
  RaiseProgress(30);
  step = LoadAssetsByAssetKey(menuUIAssetKey).operation();
  co_await engine::WaitFor(step);

  GenPools(menuUIAssetKey);
  RaiseProgress(50);
  if (engine::SceneManager* scenes = Scenes()) {
    menuSceneLevelHandle = scenes->LoadSceneAsync(mainMenuSceneKey);
  }
  co_await engine::WaitFor(menuSceneLevelHandle);

  co_await engine::WaitSeconds(kMenuSettleSeconds);

  SetActiveSceneByName(mainMenuSceneKey);
  // Over before the last events, so a listener may start the next transition from them.
  m_TransitionRunning = false;
  GlobalMessageHub::OnSceneLoadComplete.Invoke();
  GlobalMessageHub::OnEnterMainMenu.Invoke();
}

engine::Routine ResourceLoadManager::FromMenu2Level() {
  // Awaited operations are named locals: g++ 12 may destroy temporaries of a co_await twice.
  engine::AsyncOperation step;
  AudioMessageHub::StopMenuBGM.Invoke();
  GlobalMessageHub::OnSceneLoadStart.Invoke();
  engine::SceneManager* scenes = Scenes();
  // The unload is skipped when the menu scene is not there, so the level can also be entered
  // without it.
  if (scenes != nullptr && scenes->GetSceneByName(mainMenuSceneKey) != nullptr) {
    step = scenes->UnloadSceneAsync(mainMenuSceneKey);
    co_await engine::WaitFor(step);
  }
  // Drops the finished menu operation, so the handle no longer refers to a scene that has been
  // unloaded.
  menuSceneLevelHandle = engine::AsyncOperation();

  // Pools go before their group, because their copies were made from the templates that the group
  // holds.
  DestroyPools(menuUIAssetKey);
  UnloadAssetByAssetKey(menuUIAssetKey);
  RaiseProgress(10);
  step = LoadAssetsByAssetKey(uiAssetKey).operation();
  co_await engine::WaitFor(step);
  step = LoadAssetsByAssetKey(gunAssetKey).operation();
  co_await engine::WaitFor(step);
  step = LoadAssetsByAssetKey(fxAssetKey).operation();
  co_await engine::WaitFor(step);
  // Each pickable's template is also passed to the ItemManager as it loads, together with its
  // GUID.
  step = LoadAssetsByAssetKey(itemPickableKey, [](std::string_view guid, engine::GameObject* go) {
           if (ItemManager* items = ItemManager::Instance()) items->FetchItemPickable(guid, go);
         }).operation();
  co_await engine::WaitFor(step);
  step = LoadAssetsByAssetKey(ammoCasingAssetKey).operation();
  co_await engine::WaitFor(step);
  step = LoadAssetsByAssetKey(enemyAssetKey).operation();
  co_await engine::WaitFor(step);

  RaiseProgress(30);
  co_await engine::WaitSeconds(kBeforeLevelLoadSeconds);

  engine::Log::Info("加载场景");
  scenes = Scenes();
  if (scenes != nullptr) {
    gameLevelHandle = scenes->LoadSceneAsync(sceneKey);
    // Holds the scene back once its data is in, so that it comes up at the explicit
    // ActivateSceneAsync below, after the pause and the 70 percent step.
    gameLevelHandle.SetAllowSceneActivation(false);
  }
  engine::AsyncOperation level = gameLevelHandle;
  // With activation held back the operation does not complete by itself, so waiting for isDone
  // alone would never end; reaching kLoadedProgress ends the loop too.
  while (!level.isDone() && level.progress() < engine::SceneManager::kLoadedProgress) {
    co_await engine::NextFrame();
  }
  co_await engine::WaitSeconds(kAfterLevelLoadedSeconds);

  RaiseProgress(70);
  // An operation that is already done has nothing left to activate.
  if (scenes != nullptr && !gameLevelHandle.isDone()) {
    step = scenes->ActivateSceneAsync(sceneKey);
    co_await engine::WaitFor(step);
  }
  if (!gameLevelHandle.succeeded()) {
    engine::Log::Error("LoadManager: the level \"" + sceneKey + "\" did not load");
  }

  SetActiveSceneByName(sceneKey);
  // Five of the six groups loaded above get pools. The gun group does not; its objects are cloned
  // on demand through InstantiateReferenceAsset.
  GenPools(uiAssetKey);
  GenPools(fxAssetKey);
  GenPools(itemPickableKey);
  GenPools(ammoCasingAssetKey);
  GenPools(enemyAssetKey);
  co_await engine::WaitSeconds(kAfterPoolsSeconds);

  RaiseProgress(90);
  co_await engine::WaitSeconds(kAfterLastProgressSeconds);

  m_TransitionRunning = false;
  GlobalMessageHub::OnSceneLoadComplete.Invoke();
}

engine::Routine ResourceLoadManager::FromLevel2Menu() {
  // Awaited operations are named locals: g++ 12 may destroy temporaries of a co_await twice.
  engine::AsyncOperation step;
  AudioMessageHub::PlayMenuBGM.Invoke();
  GlobalMessageHub::OnSceneLoadStart.Invoke();
  engine::SceneManager* scenes = Scenes();
  // The level scene goes first, while the pools and groups its objects may use still exist.
  if (scenes != nullptr && scenes->GetSceneByName(sceneKey) != nullptr) {
    step = scenes->UnloadSceneAsync(sceneKey);
    co_await engine::WaitFor(step);
  }
  gameLevelHandle = engine::AsyncOperation();

  RaiseProgress(30);
  ReadSavedItemData();
  // Mirrors FromMenu2Level: five pools are destroyed, then six groups released, the gun group
  // having no pool. A group added there needs its counterpart here, or it stays loaded in the
  // menu.
  DestroyPools(uiAssetKey);
  DestroyPools(fxAssetKey);
  DestroyPools(itemPickableKey);
  DestroyPools(ammoCasingAssetKey);
  DestroyPools(enemyAssetKey);
  UnloadAssetByAssetKey(uiAssetKey);
  UnloadAssetByAssetKey(gunAssetKey);
  UnloadAssetByAssetKey(fxAssetKey);
  UnloadAssetByAssetKey(itemPickableKey);
  UnloadAssetByAssetKey(ammoCasingAssetKey);
  UnloadAssetByAssetKey(enemyAssetKey);
  RaiseProgress(50);
  // The menu group was released on the way into the level and has to be loaded again before its
  // pools can be made. The asset lists are still in memory, so LoadAllData is not repeated.
  step = LoadAssetsByAssetKey(menuUIAssetKey).operation();
  co_await engine::WaitFor(step);

  GenPools(menuUIAssetKey);
  RaiseProgress(70);
  scenes = Scenes();
  if (scenes != nullptr) menuSceneLevelHandle = scenes->LoadSceneAsync(mainMenuSceneKey);
  co_await engine::WaitFor(menuSceneLevelHandle);

  RaiseProgress(90);
  co_await engine::WaitSeconds(kMenuSettleSeconds);

  // Cleared ahead of the events, as in StartLoadMenu, so that a listener's request for the next
  // transition is not ignored.
  m_TransitionRunning = false;
  GlobalMessageHub::OnSceneLoadComplete.Invoke();
  GlobalMessageHub::OnEnterMainMenu.Invoke();
}

}  // namespace game
