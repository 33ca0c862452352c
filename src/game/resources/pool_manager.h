#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/manager_singleton.h"
#include "game/resources/asset_config_list_so.h"

namespace engine {
class AssetCatalog;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class PoolableObject;

/// How many copies of one template a pool makes in advance.
struct PoolingAssetConfig {
  AssetReference assetRef;
  int initCount = 0;
};

/// The designer's pool configuration.
class PoolAssetDataSO {
 public:
  std::vector<PoolingAssetConfig> poolAssetList;
  std::optional<AssetConfigListSO> importAssetList;  // authoring aid
  int importCount = 0;                               // authoring aid

  const std::vector<PoolingAssetConfig>& PoolAssetList() const { return poolAssetList; }
  /// Appends an entry of `importCount` copies for every asset of `importAssetList`.
  void ImportBatchingList();

  /// Reads `pools.json`-style text: {"poolAssetList": [{"assetRef": GUID, "initCount": n}]}.
  /// Problems are logged as `label: key: problem`; a bad entry is skipped. When `catalog` is
  /// given, references must name its assets.
  static PoolAssetDataSO Parse(std::string_view text, std::string_view label,
                               const engine::AssetCatalog* catalog, int* errorCount = nullptr);
  static PoolAssetDataSO Load(const std::filesystem::path& path, std::string_view label,
                              const engine::AssetCatalog* catalog, int* errorCount = nullptr);
};

/// Marks the object all pools live under; it survives scene loads and unloads.
class PoolRoot final : public engine::Component {};

/// Ready, inactive copies of one template, known by the template's asset GUID.
class ObjectPool {
 public:
  static constexpr int defaultInitCount = 10;  // copies when the configuration says 0

  ObjectPool(std::string poolAssetGuid, engine::GameObject& origin, engine::Transform* parent,
             int initCount);

  const std::string& PoolAssetGuid() const { return poolAssetGuid; }
  int InitCount() const { return initCount; }
  int IdleCount() const { return static_cast<int>(objStack.size()); }
  engine::GameObject* PoolRootObject() const { return poolRoot.Get(); }

  void InitPool();
  /// A new copy on the stack, or nullptr (logged) when the template cannot be copied.
  PoolableObject* CreateObj();
  /// The most recently returned copy (a new one when none is idle), activated; nullptr when no
  /// copy can be made.
  PoolableObject* RequestPool();
  /// Takes `po` back under the pool's root. An object already idle is left alone (logged), so a
  /// double return cannot hand the same object to two users.
  void ReturnPool(PoolableObject* po);
  /// Destroys the idle copies and the pool's root with whatever is still under it.
  void DestroyPool();
  /// Destroys the idle copies beyond the advance count, which a busy moment made and a later
  /// one can make again; returns how many went.
  int TrimIdle();

 private:
  std::string poolAssetGuid;
  engine::Handle<engine::GameObject> originObject;  // the template, copied whole
  int initCount;
  engine::Handle<engine::GameObject> poolRoot;
  std::vector<engine::Handle<PoolableObject>> objStack;  // idle copies, last returned on top
};

/// Owns every object pool. The scene loader builds and destroys pools group by group; users
/// request an object by GUID and give it back when done.
class PoolManager final : public ManagerSingleton<PoolManager> {
 public:
  static constexpr std::string_view kPoolRootName = "PoolRoot";

  /// Replaces the configuration and rebuilds the advance counts from it.
  void SetPoolAssetData(PoolAssetDataSO data);
  const PoolAssetDataSO& PoolAssetData() const { return poolAssetData; }

  void GenPoolByAssetList(const AssetConfigListSO& list);
  void DestroyPoolByAssetList(const AssetConfigListSO& list);
  /// A copy handed out, or nullptr with the warning "InvalidPoolId" when no pool has this GUID.
  PoolableObject* RequestFromPool(std::string_view assetGuid);
  void Return2Pool(std::string_view assetGuid, PoolableObject* po);
  /// A pool for every configured template (nothing calls it in the game).
  void GenAllPool();

  const ObjectPool* FindPool(std::string_view assetGuid) const;
  /// TrimIdle on every pool; returns the copies destroyed.
  int TrimIdlePools();
  int PoolCount() const { return static_cast<int>(poolDict.size()); }
  engine::GameObject* PoolManagerRoot() const { return poolManagerRoot.Get(); }

 protected:
  void OnInit() override;
  void OnDestroyIns() override;

 private:
  void PoolConfigInit();
  void CreatePoolRoot();
  void GenPool(const AssetReference& reference);

  PoolAssetDataSO poolAssetData;
  std::map<std::string, int, std::less<>> poolAssetConfigDict;
  std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> poolDict;
  engine::Handle<engine::GameObject> poolManagerRoot;
};

}  // namespace game
