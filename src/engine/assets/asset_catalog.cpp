/*
 * Indexes the assets of a JSON catalogue by GUID, name and label, and loads them in groups with a
 * count of holders. Parse fills the index; the load calls return a handle whose operation acquires
 * the group's assets. Groups that ask for the same asset share one loaded copy, whose object is
 * destroyed when the last holder releases it. Handles point weakly at the catalogue's Impl and so
 * may outlive it. Asset kinds must be registered before parsing, as entries of an unknown kind are
 * skipped, and parsing is refused while assets are loaded.
 */
#include "engine/assets/asset_catalog.h"

#include <map>
#include <utility>

#include "engine/assets/game_data_folder.h"
#include "engine/assets/scene_file.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace engine {

struct AssetCatalog::Impl {
  std::shared_ptr<const JsonDocument> document = std::make_shared<const JsonDocument>();
  std::filesystem::path dataFolder;
  std::vector<AssetEntry> entries;  // reserved once per load: entry pointers stay valid
  std::map<Guid, std::size_t> byGuid;
  // std::less<> lets the string maps be searched with a string_view without building a
  // std::string.
  std::map<std::string, std::size_t, std::less<>> byName;
  std::map<std::string, std::vector<Guid>, std::less<>> labels;
  std::map<std::string, AssetLoader, std::less<>> kinds;

  // One loaded asset and the number of acquisitions not yet released; a slot in the map has at
  // least one holder.
  struct Slot {
    LoadedAsset asset;
    int holders = 0;
  };
  std::map<Guid, Slot> loaded;
  Handle<GameObject> templateHolder;
  std::shared_ptr<PrefabRegistry> prefabs = std::make_shared<PrefabRegistry>();

  // Raw pointer back to the catalogue, which loaders take by reference. It is set once in the
  // constructor, so the catalogue must stay at that address.
  AssetCatalog* owner = nullptr;

  /// Loads (or shares) one asset for a group. False (logged) when it cannot be made.
  bool Acquire(const Guid& guid, LoadedAsset& out);
  // Undoes one successful Acquire of the same GUID; an asset that is not loaded is ignored.
  void ReleaseOne(const Guid& guid);
  Transform* TemplateParent();
};

// What a handle refers to. A group made by LoadAssetsAsync uses catalog, guids and callback; one
// made by Combine uses parts instead and never sets acquired, since its parts hold the assets.
struct AssetGroupHandle::State {
  std::weak_ptr<AssetCatalog::Impl> catalog;
  std::vector<Guid> guids;
  AssetLoadedCallback callback;
  std::vector<AssetGroupHandle> parts;
  std::vector<LoadedAsset> assets;
  AsyncOperation operation;
  bool acquired = false;  // holds its assets in the catalogue
  bool released = false;
};

namespace {

// Gives assets() something to return by reference when the handle has no state.
const std::vector<LoadedAsset>& NoAssets() {
  static const std::vector<LoadedAsset> none;
  return none;
}

// Builds the template object of a prefab entry through its registered factory. On false,
// out.gameObject has not been set, so the caller has nothing of this function's to destroy.
bool LoadPrefabTemplate(AssetCatalog& catalog, const AssetEntry& entry, LoadedAsset& out,
                        Transform* templateParent) {
  const JsonValue source = entry.source.WithConsequence("asset not loaded");
  const std::string factory = source.RequireString("factory", "");
  if (factory.empty()) return false;
  if (!catalog.prefabs().Has(factory)) {
    source["factory"].Error("names no registered prefab factory; asset not loaded");
    return false;
  }
  const JsonValue params = entry.source["params"];
  GameObject* instance = catalog.prefabs().Instantiate(
      factory, PrefabParams(catalog.document(), params), templateParent, entry.name);
  if (instance == nullptr) return false;
  out.gameObject = instance->handle();
  return true;
}

}  // namespace

Transform* AssetCatalog::Impl::TemplateParent() {
  // The handle gives null before the first call and also once the holder has been destroyed;
  // either way a new holder is made.
  GameObject* holder = templateHolder.Get();
  if (holder == nullptr) {
    // Templates stay dormant under an inactive holder that outlives every scene: copies are
    // built from them, they never run themselves.
    holder = GameObject::Create("AssetTemplates");
    if (holder == nullptr) return nullptr;
    holder->SetActive(false);
    GameObject::DontDestroyOnLoad(holder);
    templateHolder = holder->handle();
  }
  return holder->transform();
}

// Adds a holder to a loaded asset, or runs the loader and stores the result with one holder. The
// slot is stored only after the loader succeeds, so a failure leaves neither a slot nor a change
// to `out`.
bool AssetCatalog::Impl::Acquire(const Guid& guid, LoadedAsset& out) {
  if (auto found = loaded.find(guid); found != loaded.end()) {
    ++found->second.holders;
    out = found->second.asset;
    return true;
  }
  auto entryIt = byGuid.find(guid);
  if (entryIt == byGuid.end()) {
    Log::Errorf("AssetCatalog: %s names no asset of %s", guid.ToString(false).c_str(),
                document->Label().c_str());
    return false;
  }
  const AssetEntry& entry = entries[entryIt->second];
  LoadedAsset asset;
  asset.entry = &entry;
  bool ok = false;
  // Prefabs are matched before the registered kinds, so a loader registered under kPrefabKind is
  // not reached here. An empty loader counts as none and ends in the error below.
  if (entry.kind == kPrefabKind) {
    Transform* parent = TemplateParent();
    ok = parent != nullptr && LoadPrefabTemplate(*owner, entry, asset, parent);
  } else if (auto kind = kinds.find(entry.kind); kind != kinds.end() && kind->second) {
    ok = kind->second(*owner, entry, asset);
  } else {
    Log::Errorf("AssetCatalog: no loader for kind \"%s\"; \"%s\" not loaded", entry.kind.c_str(),
                entry.name.c_str());
  }
  if (!ok) {
    // A loader may fail after it has made its object; no slot will own that object, so it is
    // destroyed here.
    if (GameObject* made = asset.gameObject.Get()) GameObject::Destroy(made);
    return false;
  }
  out = asset;
  loaded[guid] = Slot{std::move(asset), 1};
  return true;
}

void AssetCatalog::Impl::ReleaseOne(const Guid& guid) {
  auto found = loaded.find(guid);
  if (found == loaded.end()) return;
  // With two holders the first release leaves one and returns; the second reaches zero and
  // destroys the object.
  if (--found->second.holders > 0) return;
  if (GameObject* object = found->second.asset.gameObject.Get()) GameObject::Destroy(object);
  loaded.erase(found);
}

// --- AssetGroupHandle -------------------------------------------------------------------------

AsyncOperation AssetGroupHandle::operation() const {
  return m_State != nullptr ? m_State->operation : AsyncOperation();
}

const std::vector<LoadedAsset>& AssetGroupHandle::assets() const {
  return m_State != nullptr ? m_State->assets : NoAssets();
}

bool AssetGroupHandle::released() const {
  return m_State != nullptr && m_State->released;
}

// Gives back what the group holds; further calls do nothing. An operation still pending sees the
// flag at its next step and completes as failed.
void AssetGroupHandle::Release() {
  if (m_State == nullptr || m_State->released) return;
  // Set before anything is given back, so a nested Release on the same state returns at once.
  m_State->released = true;
  for (AssetGroupHandle& part : m_State->parts) part.Release();
  if (m_State->acquired) {
    // When the catalogue is gone its destructor has already destroyed the loaded objects, and
    // there is no count left to lower.
    if (auto catalog = m_State->catalog.lock()) {
      for (const Guid& guid : m_State->guids) catalog->ReleaseOne(guid);
    }
    m_State->acquired = false;
  }
  m_State->assets.clear();
}

AssetGroupHandle AssetGroupHandle::Failed() {
  auto state = std::make_shared<State>();
  state->operation = AsyncOperation::Failed();
  return AssetGroupHandle(std::move(state));
}

// Joins groups into one that succeeds when all parts do. Assets are listed in part order: parts
// with two and one assets give a list of three, the first part's two in front. Releasing the
// joined group releases its parts too.
AssetGroupHandle AssetGroupHandle::Combine(std::vector<AssetGroupHandle> parts) {
  auto state = std::make_shared<State>();
  state->parts = std::move(parts);
  // The state holds the operation, so a strong capture in the step would tie the two in a cycle.
  std::weak_ptr<State> weak = state;
  state->operation = AsyncOperation::Create([weak](AsyncOperation& operation) {
    auto self = weak.lock();
    if (self == nullptr) return true;
    if (self->released) {
      operation.Complete(false);
      return false;
    }
    bool anyFailed = false;
    for (const AssetGroupHandle& part : self->parts) {
      // Returning false without Complete means not finished yet. A failure is therefore acted on
      // only once all parts are done.
      if (!part.isDone()) return false;
      anyFailed = anyFailed || !part.succeeded();
    }
    if (anyFailed) {
      // Releases all the parts, so those that did load do not keep their assets when the joined
      // group fails.
      AssetGroupHandle(self).Release();
      operation.Complete(false);
      return false;
    }
    for (const AssetGroupHandle& part : self->parts) {
      self->assets.insert(self->assets.end(), part.assets().begin(), part.assets().end());
    }
    return true;
  });
  return AssetGroupHandle(std::move(state));
}

// --- AssetCatalog -----------------------------------------------------------------------------

AssetCatalog::AssetCatalog() : m_Impl(std::make_shared<Impl>()) {
  m_Impl->owner = this;
}

// Destroys the loaded objects whatever their holder counts. Handles that still exist then find
// their weak pointer expired.
AssetCatalog::~AssetCatalog() {
  for (auto& [guid, slot] : m_Impl->loaded) {
    if (GameObject* object = slot.asset.gameObject.Get()) GameObject::Destroy(object);
  }
}

std::filesystem::path AssetCatalog::DefaultDataFolder() {
  return GameDataFolder::Get();
}

void AssetCatalog::RegisterKind(std::string kind, AssetLoader loader) {
  m_Impl->kinds[std::move(kind)] = std::move(loader);
}

// Scene entries pass this check without a registered loader: RegisterSceneBuilders uses them,
// while Acquire knows no built-in way to load one.
bool AssetCatalog::HasKind(std::string_view kind) const {
  return kind == kPrefabKind || kind == kSceneKind || m_Impl->kinds.contains(kind);
}

// A file that cannot be read leaves the present catalogue as it was.
bool AssetCatalog::Load(const std::filesystem::path& path, std::string_view label) {
  auto document = std::make_shared<JsonDocument>();
  if (!document->Load(path, label)) return false;
  // Checked here as well as in Parse, because the document and folder are replaced before Parse is
  // called.
  if (!m_Impl->loaded.empty()) {
    Log::Errorf("%s: not reloaded while assets of the catalogue are loaded",
                std::string(label).c_str());
    return false;
  }
  m_Impl->document = std::move(document);
  m_Impl->dataFolder = path.parent_path();
  // Empty text tells Parse to index the document installed above instead of reading a new one.
  return Parse(std::string_view(), label, m_Impl->dataFolder);
}

// Rebuilds the index. False means the document has errors, but the entries that passed their
// checks stay usable; a root that is not an object leaves the catalogue empty.
bool AssetCatalog::Parse(std::string_view text, std::string_view label,
                         const std::filesystem::path& dataFolder) {
  Impl& impl = *m_Impl;
  if (!impl.loaded.empty()) {
    Log::Errorf("%s: not reloaded while assets of the catalogue are loaded",
                std::string(label).c_str());
    return false;
  }
  if (!text.empty()) {
    auto document = std::make_shared<JsonDocument>();
    if (!document->Parse(text, label)) return false;
    impl.document = std::move(document);
  }
  impl.dataFolder = dataFolder;
  // Pointers handed out earlier by Find, FindByName and Label end here.
  impl.entries.clear();
  impl.byGuid.clear();
  impl.byName.clear();
  impl.labels.clear();

  const JsonValue root = impl.document->Root();
  if (!root.IsObject()) {
    root.Error("must be an object with \"assets\" and \"labels\"");
    return false;
  }
  root.WarnUnknownKeys({"assets", "labels"});
  const JsonValue assets = root.RequireArray("assets");
  // Size() is the upper bound on the pushes below, so the vector does not reallocate and pointers
  // to entries hold.
  impl.entries.reserve(assets.Size());
  for (const JsonValue& asset : assets.Elements()) {
    const JsonValue value = asset.WithConsequence("asset skipped");
    if (!asset.IsObject()) {
      value.Error("must be an object");
      continue;
    }
    asset.WarnUnknownKeys({"guid", "name", "kind", "source"});
    const std::string guidText = value.RequireString("guid", "");
    const std::string name = value.RequireString("name", "");
    const std::string kind = value.RequireString("kind", "");
    if (guidText.empty() || name.empty() || kind.empty()) continue;
    std::optional<Guid> guid = Guid::Parse(guidText);
    // The length test admits only the 32-digit form, whatever other spellings Guid::Parse may
    // take.
    if (guidText.size() != 32 || !guid || guid->IsEmpty()) {
      value["guid"].Error("must be 32 hex digits naming a non-empty GUID");
      continue;
    }
    if (!HasKind(kind)) {
      value["kind"].Error("is not a known asset kind");
      continue;
    }
    if (auto dup = impl.byGuid.find(*guid); dup != impl.byGuid.end()) {
      value["guid"].Error("duplicates the GUID of \"" + impl.entries[dup->second].name + "\"");
      continue;
    }
    if (impl.byName.contains(name)) {
      value["name"].Error("duplicates the name of another asset");
      continue;
    }
    const JsonValue source = asset["source"];
    if (!source.IsObject()) {
      value["source"].Error("must be an object");
      continue;
    }
    // Both maps store the index the entry is about to get, so they must be filled before the
    // push_back.
    impl.byGuid[*guid] = impl.entries.size();
    impl.byName[name] = impl.entries.size();
    impl.entries.push_back(AssetEntry{*guid, name, kind, source});
  }

  const JsonValue labels = root.RequireObject("labels");
  for (const std::string& key : labels.Keys()) {
    const JsonValue list = labels[key];
    if (!list.IsArray()) {
      list.Error("must be a list of GUIDs; label skipped");
      continue;
    }
    // Creates the label even if no member proves valid; loading such a label gives an empty group,
    // not a failed one.
    std::vector<Guid>& members = impl.labels[key];
    for (const JsonValue& member : list.Elements()) {
      const std::string memberText = member.AsString("");
      std::optional<Guid> guid = Guid::Parse(memberText);
      if (!guid || !impl.byGuid.contains(*guid)) {
        member.Error("names no asset of the catalogue; left out of the label");
        continue;
      }
      members.push_back(*guid);
    }
  }
  return impl.document->ErrorCount() == 0;
}

int AssetCatalog::errorCount() const {
  return m_Impl->document->ErrorCount();
}
const std::filesystem::path& AssetCatalog::dataFolder() const {
  return m_Impl->dataFolder;
}
const std::string& AssetCatalog::label() const {
  return m_Impl->document->Label();
}
const std::shared_ptr<const JsonDocument>& AssetCatalog::document() const {
  return m_Impl->document;
}

int AssetCatalog::entryCount() const {
  return static_cast<int>(m_Impl->entries.size());
}

const AssetEntry* AssetCatalog::Find(const Guid& guid) const {
  auto found = m_Impl->byGuid.find(guid);
  return found != m_Impl->byGuid.end() ? &m_Impl->entries[found->second] : nullptr;
}

// Text that does not parse as a GUID gives nullptr, just as an unknown GUID does.
const AssetEntry* AssetCatalog::Find(std::string_view guidText) const {
  std::optional<Guid> guid = Guid::Parse(guidText);
  return guid ? Find(*guid) : nullptr;
}

const AssetEntry* AssetCatalog::FindByName(std::string_view name) const {
  auto found = m_Impl->byName.find(name);
  return found != m_Impl->byName.end() ? &m_Impl->entries[found->second] : nullptr;
}

const std::vector<Guid>* AssetCatalog::Label(std::string_view label) const {
  auto found = m_Impl->labels.find(label);
  return found != m_Impl->labels.end() ? &found->second : nullptr;
}

AssetGroupHandle AssetCatalog::LoadLabelAsync(std::string_view label,
                                              AssetLoadedCallback callback) {
  const std::vector<Guid>* members = Label(label);
  if (members == nullptr) {
    Log::Errorf("AssetCatalog: no label \"%.*s\" in %s", static_cast<int>(label.size()),
                label.data(), m_Impl->document->Label().c_str());
    return AssetGroupHandle::Failed();
  }
  // The member list is copied into the group, so the group does not depend on the label map
  // afterwards.
  return LoadAssetsAsync(*members, std::move(callback));
}

// Loads a group whole or not at all. A GUID listed twice takes two holders and is released twice,
// so the counts balance.
AssetGroupHandle AssetCatalog::LoadAssetsAsync(std::vector<Guid> guids,
                                               AssetLoadedCallback callback) {
  auto state = std::make_shared<AssetGroupHandle::State>();
  state->catalog = m_Impl;
  state->guids = std::move(guids);
  state->callback = std::move(callback);
  std::weak_ptr<AssetGroupHandle::State> weak = state;
  state->operation = AsyncOperation::Create([weak](AsyncOperation& operation) {
    auto self = weak.lock();
    if (self == nullptr) return true;
    auto catalog = self->catalog.lock();
    if (self->released || catalog == nullptr) {
      operation.Complete(false);
      return false;
    }
    self->assets.reserve(self->guids.size());
    for (std::size_t i = 0; i < self->guids.size(); ++i) {
      LoadedAsset asset;
      if (!catalog->Acquire(self->guids[i], asset)) {
        // If the third asset fails (i = 2), the holders taken for assets 0 and 1 are given back.
        for (std::size_t j = 0; j < i; ++j) catalog->ReleaseOne(self->guids[j]);
        self->assets.clear();
        operation.Complete(false);
        return false;
      }
      self->assets.push_back(std::move(asset));
    }
    // Set before the callbacks run, so a Release made inside one gives the assets back.
    self->acquired = true;
    if (self->callback) {
      for (const LoadedAsset& asset : self->assets) {
        self->callback(asset);
        // Release has cleared the vector being walked, so the loop must not advance.
        if (self->released) break;  // a callback may give the group up
      }
    }
    return true;
  });
  return AssetGroupHandle(std::move(state));
}

// Does not add a holder: the pointer is good only until the last holder releases the asset.
const LoadedAsset* AssetCatalog::GetLoaded(const Guid& guid) const {
  auto found = m_Impl->loaded.find(guid);
  return found != m_Impl->loaded.end() ? &found->second.asset : nullptr;
}

int AssetCatalog::loadedCount() const {
  return static_cast<int>(m_Impl->loaded.size());
}

PrefabRegistry& AssetCatalog::prefabs() {
  return *m_Impl->prefabs;
}
const PrefabRegistry& AssetCatalog::prefabs() const {
  return *m_Impl->prefabs;
}

// Registers a builder under the name of each scene entry that gives a file.
void AssetCatalog::RegisterSceneBuilders(SceneManager& scenes) const {
  for (const AssetEntry& entry : m_Impl->entries) {
    if (entry.kind != kSceneKind) continue;
    const std::string file = entry.source.GetString("file", "");
    if (file.empty()) {
      entry.source["file"].Error("must name the scene file; scene not registered");
      continue;
    }
    const std::filesystem::path path = m_Impl->dataFolder / file;
    std::string label = "data/" + file;
    std::shared_ptr<const PrefabRegistry> prefabs = m_Impl->prefabs;
    // The builder captures copies and a shared registry, not the catalogue, so it still works
    // after the catalogue is gone. A file "menu.json" is labelled "data/menu.json" whatever the
    // real folder is.
    scenes.RegisterSceneBuilder(
        entry.name, [path, label, prefabs](Scene&) { SceneFile::Build(path, label, *prefabs); });
  }
}

}  // namespace engine
