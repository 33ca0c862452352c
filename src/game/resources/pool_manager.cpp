/*
 * Keeps stacks of ready-made prefab copies so that play can take and give back objects instead of
 * creating them. Pool settings are read from JSON into a list, which the manager turns into a
 * table of counts by GUID. Generating a pool takes the loaded template from ResourceLoadManager,
 * so assets have to be loaded before their pools are made. Each ObjectPool stacks only its idle
 * copies; a request pops one or clones another, and a return pushes it back. When the system runs
 * short of memory, idle copies above the advance count are destroyed.
 */
#include "game/resources/pool_manager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/scene/game_object.h"
#include "game/resources/poolable_object.h"
#include "game/resources/resource_load_manager.h"

namespace game {

// --- PoolAssetDataSO --------------------------------------------------------------------------

void PoolAssetDataSO::ImportBatchingList() {
  // Needs both a list and a positive count. The entries are appended, so a second call adds them
  // all again; for a repeated GUID the manager uses the count that comes last.
  if (!importAssetList || importCount <= 0) return;
  for (const AssetReference& reference : importAssetList->assetReferenceList) {
    poolAssetList.push_back(PoolingAssetConfig{reference, importCount});
  }
}

namespace {

// One bad entry costs only itself: it is reported and skipped, and the rest of the list is still
// read. A root that is no object gives empty settings.
PoolAssetDataSO ReadPoolAssetData(const engine::JsonDocument& document,
                                  const engine::AssetCatalog* catalog) {
  PoolAssetDataSO data;
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object with a \"poolAssetList\"");
    return data;
  }
  root.WarnUnknownKeys({"poolAssetList", "importAssetList", "importCount"});
  for (const engine::JsonValue& entry : root.RequireArray("poolAssetList").Elements()) {
    const engine::JsonValue skipped = entry.WithConsequence("entry skipped");
    if (!entry.IsObject()) {
      skipped.Error("must be an object");
      continue;
    }
    entry.WarnUnknownKeys({"assetRef", "initCount"});
    const std::string guidText = skipped.RequireString("assetRef", "");
    std::optional<engine::Guid> guid = engine::Guid::Parse(guidText);
    // The empty GUID can be written in valid form but names no asset, so it is refused along with
    // text that does not parse.
    if (!guid || guid->IsEmpty()) {
      skipped["assetRef"].Error("must be an asset GUID");
      continue;
    }
    // Without a catalogue this check is left out, and any well-formed GUID is accepted.
    if (catalog != nullptr && catalog->Find(*guid) == nullptr) {
      skipped["assetRef"].Error("names no asset of the catalogue");
      continue;
    }
    // Negative counts are kept: the pool reports them when it is built. A refused count is
    // dropped rather than read as 0, which would mean ten copies.
    constexpr int kRefused = std::numeric_limits<int>::min();
    const int initCount = skipped.RequireInt("initCount", kRefused);
    if (initCount == kRefused) continue;
    data.poolAssetList.push_back(PoolingAssetConfig{AssetReference{*guid}, initCount});
  }
  // A missing count reads as 0, with which ImportBatchingList does nothing.
  data.importCount = root.GetInt("importCount", 0);
  return data;
}

// Shared end of Parse and Load. A document that did not parse gives empty settings and an error
// count of exactly 1.
PoolAssetDataSO ReadIfParsed(const engine::JsonDocument& document, bool parsed,
                             const engine::AssetCatalog* catalog, int* errorCount) {
  PoolAssetDataSO data;
  if (parsed) data = ReadPoolAssetData(document, catalog);
  // Has to come after the reading, which adds its own errors to the document. The caller may pass
  // null if the count is of no interest.
  if (errorCount != nullptr) *errorCount = parsed ? document.ErrorCount() : 1;
  return data;
}

}  // namespace

PoolAssetDataSO PoolAssetDataSO::Parse(std::string_view text, std::string_view label,
                                       const engine::AssetCatalog* catalog, int* errorCount) {
  engine::JsonDocument document;
  const bool parsed = document.Parse(text, label);
  return ReadIfParsed(document, parsed, catalog, errorCount);
}

PoolAssetDataSO PoolAssetDataSO::Load(const std::filesystem::path& path, std::string_view label,
                                      const engine::AssetCatalog* catalog, int* errorCount) {
  engine::JsonDocument document;
  const bool parsed = document.Load(path, label);
  return ReadIfParsed(document, parsed, catalog, errorCount);
}

// --- ObjectPool -------------------------------------------------------------------------------

ObjectPool::ObjectPool(std::string guid, engine::GameObject& origin, engine::Transform* parent,
                       int count)
    : poolAssetGuid(std::move(guid)),
      originObject(origin.handle()),
      initCount(count == 0 ? defaultInitCount : count) {
  // The GUID in the name keeps the roots of templates with equal names apart. If no root can be
  // made, CreateObj refuses to make copies for this pool.
  engine::GameObject* root =
      engine::GameObject::Create(origin.name() + "_" + poolAssetGuid, parent);
  if (root != nullptr) poolRoot = root->handle();
}

// Fills the pool in advance. A negative count makes no copies but leaves the pool usable, since
// RequestPool clones on demand. The first failed copy ends the loop, so a broken template is not
// reported once per copy.
void ObjectPool::InitPool() {
  if (initCount <= 0) {
    engine::Log::Warning("InvalidInitCount");
    return;
  }
  objStack.reserve(static_cast<std::size_t>(initCount));
  for (int i = 0; i < initCount; ++i) {
    if (CreateObj() == nullptr) return;
  }
}

// The new copy is both returned and left on top of the idle stack, so a caller that wants to hand
// it out still has to pop it.
PoolableObject* ObjectPool::CreateObj() {
  engine::GameObject* origin = originObject.Get();
  engine::GameObject* root = poolRoot.Get();
  if (origin == nullptr || root == nullptr) {
    engine::Log::Error("ObjectPool: the template of pool " + poolAssetGuid +
                       " is gone; no copy made");
    return nullptr;
  }
  engine::GameObject* copy = engine::PrefabRegistry::Clone(*origin, root->transform());
  if (copy == nullptr) return nullptr;
  auto* po = copy->GetComponent<PoolableObject>();
  if (po == nullptr) {
    engine::Log::Error("ObjectPool: \"" + origin->name() + "\" carries no PoolableObject; pool " +
                       poolAssetGuid + " makes no copies");
    // A copy without the component could never be tracked or returned, so it is destroyed at once.
    engine::GameObject::Destroy(copy);
    return nullptr;
  }
  objStack.push_back(engine::Handle<PoolableObject>::From(po));
  // Set by hand because a fresh copy has not come in through ReturnPool, and without the flag a
  // stray return would stack it twice.
  po->m_IsIdle = true;
  po->Init(poolAssetGuid, root->transform());
  return po;
}

PoolableObject* ObjectPool::RequestPool() {
  // A copy destroyed by its user despite the rules reads as null: skip it rather than hand
  // out nothing.
  while (!objStack.empty() && objStack.back().Get() == nullptr) objStack.pop_back();
  // Either way the copy to hand out is now on top: an old idle one or the one CreateObj just
  // pushed. The pool thus grows by one whenever it runs dry, with no upper limit.
  if (objStack.empty() && CreateObj() == nullptr) return nullptr;
  PoolableObject* po = objStack.back().Get();
  objStack.pop_back();
  // Cleared before the listeners run, so one that gives the copy back straight away is not turned
  // down as idle.
  po->m_IsIdle = false;
  po->OnRequest();
  return po;
}

void ObjectPool::ReturnPool(PoolableObject* po) {
  if (po == nullptr) return;
  // The flag keeps a copy from being on the stack twice, which would hand the same object to two
  // users.
  if (po->m_IsIdle) {
    engine::Log::Warning("ObjectPool: \"" + po->gameObject()->name() + "\" of pool " +
                         poolAssetGuid + " was returned while idle; ignored");
    return;
  }
  po->OnReturn();
  po->m_IsIdle = true;
  objStack.push_back(engine::Handle<PoolableObject>::From(po));
  engine::GameObject* root = poolRoot.Get();
  // The user may have moved the copy under another object; it is brought home so that it does not
  // share that object's fate. The comparison spares a needless reparenting.
  if (root != nullptr && po->transform()->parent() != root->transform()) {
    po->transform()->SetParent(root->transform());
  }
}

// The loop reaches idle copies only, because those handed out are not on the stack.
void ObjectPool::DestroyPool() {
  for (const engine::Handle<PoolableObject>& handle : objStack) {
    if (PoolableObject* po = handle.Get()) engine::GameObject::Destroy(po->gameObject());
  }
  objStack.clear();
  engine::GameObject::Destroy(poolRoot.Get());
}

// Looks at idle copies alone and leaves those in use untouched. With an advance count of 10 and 14
// idle copies, the four at the bottom go and 4 is returned; with 9 idle nothing happens.
int ObjectPool::TrimIdle() {
  int trimmed = 0;
  // A refused (negative) advance count made no copies in advance and keeps none.
  const auto keep = static_cast<std::size_t>(std::max(initCount, 0));
  while (objStack.size() > keep) {
    // The oldest idle copies sit at the bottom; the most recently used stay warm on top.
    if (PoolableObject* po = objStack.front().Get()) engine::GameObject::Destroy(po->gameObject());
    // Erasing at the front shifts the rest down, a cost that is acceptable because trimming
    // happens on a memory warning and not in normal play.
    objStack.erase(objStack.begin());
    ++trimmed;
  }
  return trimmed;
}

// --- PoolManager ------------------------------------------------------------------------------

namespace {

// Stands for whichever manager is registered when the system speaks.
char g_LifecycleToken;

void TrimOnLowMemory(void*, engine::AppLifecycleEvent event) {
  PoolManager* manager = PoolManager::Instance();
  // Other lifecycle events arrive here too and are ignored, as is a warning that comes while no
  // manager exists.
  if (event != engine::AppLifecycleEvent::LowMemory || manager == nullptr) return;
  const int trimmed = manager->TrimIdlePools();
  engine::Log::Infof("pools: memory is short; %d idle copies beyond the advance counts freed",
                     trimmed);
}

}  // namespace

void PoolManager::OnInit() {
  PoolConfigInit();
  engine::AppLifecycle::Listen(&g_LifecycleToken, &TrimOnLowMemory);
}

int PoolManager::TrimIdlePools() {
  int trimmed = 0;
  for (auto& [guid, pool] : poolDict) trimmed += pool->TrimIdle();
  return trimmed;
}

// Takes effect for pools generated from now on; those that already exist keep the count they were
// built with.
void PoolManager::SetPoolAssetData(PoolAssetDataSO data) {
  poolAssetData = std::move(data);
  PoolConfigInit();
}

// Builds the table that GenPool reads. Entries with the same GUID overwrite each other, so counts
// of 5 and then 8 leave 8.
void PoolManager::PoolConfigInit() {
  poolAssetConfigDict.clear();
  for (const PoolingAssetConfig& config : poolAssetData.poolAssetList) {
    poolAssetConfigDict[config.assetRef.AssetGUID()] = config.initCount;
  }
}

// May be called before every batch, since a living root is kept. The root survives scene changes,
// and with it the pools beneath it.
void PoolManager::CreatePoolRoot() {
  if (poolManagerRoot.Get() != nullptr) return;
  engine::GameObject* root = engine::GameObject::Create(kPoolRootName);
  if (root == nullptr) return;
  root->AddComponent<PoolRoot>();
  engine::GameObject::DontDestroyOnLoad(root);
  poolManagerRoot = root->handle();
}

// Makes no pool, and says nothing, when the template has not been loaded. A GUID without an entry
// in the settings gets a single copy in advance.
void PoolManager::GenPool(const AssetReference& reference) {
  const std::string guid = reference.AssetGUID();
  ResourceLoadManager* loader = ResourceLoadManager::Instance();
  engine::GameObject* origin = loader != nullptr ? loader->GetReferenceAsset(guid) : nullptr;
  if (origin == nullptr) return;
  auto found = poolAssetConfigDict.find(guid);
  const int count = found != poolAssetConfigDict.end() ? found->second : 1;
  engine::GameObject* root = poolManagerRoot.Get();
  auto pool = std::make_unique<ObjectPool>(guid, *origin,
                                           root != nullptr ? root->transform() : nullptr, count);
  // Stays valid after the move below, because moving a unique_ptr hands over the pointer and
  // leaves the pool where it is.
  ObjectPool& stored = *pool;
  // A pool replaced under the same GUID would otherwise leave its copies behind for good.
  if (auto old = poolDict.find(guid); old != poolDict.end()) old->second->DestroyPool();
  poolDict[guid] = std::move(pool);
  stored.InitPool();
}

void PoolManager::GenPoolByAssetList(const AssetConfigListSO& list) {
  CreatePoolRoot();
  for (const AssetReference& reference : list.assetReferenceList) GenPool(reference);
}

// GUIDs without a pool are passed over, so a list may be destroyed twice or hold repeats. The
// common root is kept for later batches.
void PoolManager::DestroyPoolByAssetList(const AssetConfigListSO& list) {
  for (const AssetReference& reference : list.assetReferenceList) {
    auto found = poolDict.find(reference.AssetGUID());
    if (found == poolDict.end()) continue;
    found->second->DestroyPool();
    poolDict.erase(found);
  }
}

// Does not create a missing pool. Callers have to expect null, both for an unknown GUID and when
// the pool could not make a copy.
PoolableObject* PoolManager::RequestFromPool(std::string_view assetGuid) {
  auto found = poolDict.find(assetGuid);
  if (found == poolDict.end()) {
    engine::Log::Warning("InvalidPoolId");
    return nullptr;
  }
  return found->second->RequestPool();
}

// With no pool under this GUID the object is left as it is, neither hidden nor destroyed.
void PoolManager::Return2Pool(std::string_view assetGuid, PoolableObject* po) {
  auto found = poolDict.find(assetGuid);
  if (found == poolDict.end()) {
    engine::Log::Warning("InvalidPoolId");
    return;
  }
  found->second->ReturnPool(po);
}

// A GUID listed twice has its pool built, destroyed and built again, so one pool remains.
void PoolManager::GenAllPool() {
  CreatePoolRoot();
  for (const PoolingAssetConfig& config : poolAssetData.poolAssetList) GenPool(config.assetRef);
}

// Gives no warning when nothing is found, unlike a request. The manager owns the pool, so the
// pointer is good only until that pool is replaced or destroyed.
const ObjectPool* PoolManager::FindPool(std::string_view assetGuid) const {
  auto found = poolDict.find(assetGuid);
  return found != poolDict.end() ? found->second.get() : nullptr;
}

// The pools go first, while the common root above them still exists, and the root follows.
void PoolManager::OnDestroyIns() {
  for (auto& [guid, pool] : poolDict) pool->DestroyPool();
  poolDict.clear();
  engine::GameObject::Destroy(poolManagerRoot.Get());
}

}  // namespace game
