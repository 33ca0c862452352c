#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_catalog.h"
#include "engine/base/async_operation.h"
#include "engine/base/routine.h"
#include "engine/scene/handle.h"
#include "game/core/delegate.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/resources/asset_config_list_so.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// Loads the game's definitions and asset groups through the catalogue and runs the three
/// scene transitions: the first menu load after the title screen, menu to raid level, and
/// back. Keeps the registry of loaded objects by asset GUID that pools and the holster copy
/// from, and drives the loading screen with fixed progress percentages.
class ResourceLoadManager final : public ManagerSingleton<ResourceLoadManager> {
 public:
  using GoCallback = Delegate<void(std::string_view assetGuid, engine::GameObject* loaded)>;

  static constexpr std::string_view kAssetsFile = "assets.json";
  static constexpr std::string_view kPoolsFile = "pools.json";

  std::string sceneKey = "Level_01";
  std::string mainMenuSceneKey = "MainMenu";
  std::string assetListKey = "AssetLists";
  std::string itemDataKey = "ItemData";
  std::string weaponDataKey = "WeaponData";
  std::string uiAssetKey = "UI_Ingame";
  std::string gunAssetKey = "Guns";
  std::string fxAssetKey = "FX";
  std::string itemPickableKey = "ItemPickables";
  std::string menuUIAssetKey = "UI_Menu";
  std::string sfxUnitAssetKey = "SFXUnits";
  std::string ammoCasingAssetKey = "AmmoCasings";
  std::string enemyAssetKey = "Enemies";  // the enemy kinds, pooled for the level to place

  /// Reads `assets.json` of `dataFolder` with the game's asset kinds and prefabs, and registers
  /// its scenes with the scene manager. False when the catalogue reported any error; the game
  /// then refuses to load scenes.
  bool LoadCatalog(const std::filesystem::path& dataFolder);
  /// The same from catalogue text whose sources are relative to `dataFolder`.
  bool LoadCatalogText(std::string_view text, const std::filesystem::path& dataFolder);
  engine::AssetCatalog& Catalog() { return *m_Catalog; }
  bool CatalogReady() const { return m_CatalogReady; }

  void OnOpenCreditConfirmed();
  /// The index is ignored: there is one level.
  void LoadLevel(int idx);
  void Return2MainMenu();
  /// True while one of the three transitions runs; further requests are ignored meanwhile.
  bool IsTransitionRunning() const { return m_TransitionRunning; }

  /// Every item and gun definition (to the item manager) and every asset list.
  engine::AssetGroupHandle LoadAllData();
  /// Loads the group of `assetKey`; `goCb` sees each object before it is registered. A key
  /// with no asset list is logged and answered with a failed group.
  engine::AssetGroupHandle LoadAssetsByAssetKey(std::string_view assetKey, GoCallback goCb = {});
  /// Releases the group of `assetKey` and takes its objects out of the registry.
  void UnloadAssetByAssetKey(std::string_view assetKey);
  /// The loaded object registered under `assetGuid`; nullptr with the warning
  /// "LoadManager:" + guid + " not in Registry" otherwise.
  engine::GameObject* GetReferenceAsset(std::string_view assetGuid) const;
  /// A copy of the registered object under `parent`, or nullptr (logged). Accepts a catalogue
  /// name in place of the GUID.
  engine::GameObject* InstantiateReferenceAsset(std::string_view assetGuidOrName,
                                                engine::Transform* parent) const;

  const AssetConfigListSO* FindAssetList(std::string_view key) const;
  const engine::AsyncOperation& GameLevelHandle() const { return gameLevelHandle; }
  const engine::AsyncOperation& MenuSceneLevelHandle() const { return menuSceneLevelHandle; }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;
  void OnDisable() override;

 private:
  engine::Routine StartLoadMenu();
  engine::Routine FromMenu2Level();
  engine::Routine FromLevel2Menu();
  void PrepareCatalog();
  bool FinishCatalog(bool parsed);
  bool BeginTransition(std::string_view name);
  void GenPools(std::string_view key);
  void DestroyPools(std::string_view key);
  void ReadSavedItemData();
  void SetActiveSceneByName(std::string_view name);

  std::map<std::string, AssetConfigListSO, std::less<>> assetConfigListDict;
  std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> loadedAssetDict;
  std::map<std::string, engine::AssetGroupHandle, std::less<>> loadedAssetListHandleDict;
  engine::AsyncOperation gameLevelHandle;
  engine::AsyncOperation menuSceneLevelHandle;

  std::unique_ptr<engine::AssetCatalog> m_Catalog = std::make_unique<engine::AssetCatalog>();
  engine::AssetGroupHandle m_DataHandle;
  bool m_CatalogReady = false;
  bool m_TransitionRunning = false;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
