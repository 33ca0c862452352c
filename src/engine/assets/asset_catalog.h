#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/prefab_registry.h"
#include "engine/base/async_operation.h"
#include "engine/base/guid.h"
#include "engine/base/json.h"
#include "engine/scene/handle.h"

namespace engine {

class AssetCatalog;
class GameObject;
class SceneManager;

/// One catalogue entry. `source` says where the asset comes from, in the kind's own terms
/// (a data file, a prefab factory and its parameters, a clip recipe); it borrows the
/// catalogue's document.
struct AssetEntry {
  Guid guid;
  std::string name;
  std::string kind;
  JsonValue source;
};

/// What loading one asset made: a kind-specific object (a `std::shared_ptr<T>` in `object`),
/// a scene object (prefab templates), or both. Copies share the object.
struct LoadedAsset {
  const AssetEntry* entry = nullptr;  // valid while the catalogue lives
  std::any object;
  Handle<GameObject> gameObject;

  /// The object when it holds a `std::shared_ptr<T>`, else nullptr.
  template <class T>
  T* As() const {
    const auto* held = std::any_cast<std::shared_ptr<T>>(&object);
    return held != nullptr ? held->get() : nullptr;
  }
  /// The GUID as written in data (32 hex digits), empty without an entry.
  std::string GuidText() const { return entry != nullptr ? entry->guid.ToString(false) : ""; }
};

/// Makes the asset of `entry`, filling `out.object` and/or `out.gameObject`. False (after
/// logging why) when it cannot.
using AssetLoader =
    std::function<bool(AssetCatalog& catalog, const AssetEntry& entry, LoadedAsset& out)>;
/// Called for each asset of a group, in the group's order, when the group completes.
using AssetLoadedCallback = std::function<void(const LoadedAsset& asset)>;

/// A load of several assets that completes as one. Loads finish at the engine's asynchronous
/// phase after the request, in request order; the per-asset callbacks run there, in order,
/// only once every asset loaded. When any asset fails, what it had loaded is released again
/// and the group completes failed. Release() gives back what the group loaded: an asset stays
/// loaded while any group holds it. Copies refer to the same group.
class AssetGroupHandle {
 public:
  AssetGroupHandle() = default;

  /// One group over `parts`: done once all are, failed if any failed (then all are released),
  /// and releasing it releases them all.
  static AssetGroupHandle Combine(std::vector<AssetGroupHandle> parts);
  /// A group that is already done and failed (what a refused request answers).
  static AssetGroupHandle Failed();

  bool valid() const { return m_State != nullptr; }
  /// Null for a null handle (which reads as done and failed).
  AsyncOperation operation() const;
  bool isDone() const { return operation().isDone(); }
  bool succeeded() const { return operation().succeeded(); }
  /// The assets loaded, in order (those of the parts, for a combined group); empty before the
  /// group completes, after a failure and after release.
  const std::vector<LoadedAsset>& assets() const;
  /// Idempotent; a pending group is abandoned and completes failed.
  void Release();
  bool released() const;

 private:
  friend class AssetCatalog;
  struct State;
  explicit AssetGroupHandle(std::shared_ptr<State> state) : m_State(std::move(state)) {}

  std::shared_ptr<State> m_State;
};

/// The catalogue of every loadable asset: GUID -> {name, kind, source}, plus labels naming
/// ordered GUID lists. Kinds are plain strings; the game registers a loader per kind. The
/// engine loads "prefab" (source {"factory", "params"}) through its PrefabRegistry into dormant
/// templates, and "scene" (source {"file"}) entries become scene builders.
class AssetCatalog {
 public:
  static constexpr std::string_view kPrefabKind = "prefab";
  static constexpr std::string_view kSceneKind = "scene";

  AssetCatalog();
  ~AssetCatalog();
  AssetCatalog(const AssetCatalog&) = delete;
  AssetCatalog& operator=(const AssetCatalog&) = delete;

  /// The designer data folder, found by `GameDataFolder`'s rule.
  static std::filesystem::path DefaultDataFolder();

  /// Accepts entries of `kind`, made by `loader` (none: entries are accepted but cannot load).
  /// Register kinds before Load: entries of other kinds are refused.
  void RegisterKind(std::string kind, AssetLoader loader = {});
  bool HasKind(std::string_view kind) const;

  /// Reads a catalogue file; its folder becomes the data folder that sources are relative to.
  /// Every problem is logged as `label: key: problem`; a bad entry or label member is skipped.
  /// False when any error was reported or the file could not be read. Refused (false) while
  /// assets are loaded.
  bool Load(const std::filesystem::path& path, std::string_view label);
  /// The same from text; sources are relative to `dataFolder`.
  bool Parse(std::string_view text, std::string_view label,
             const std::filesystem::path& dataFolder);
  int errorCount() const;

  const std::filesystem::path& dataFolder() const;
  /// The catalogue document's label ("data/assets.json").
  const std::string& label() const;
  /// The document the entries' sources live in, shared with prefab parameters.
  const std::shared_ptr<const JsonDocument>& document() const;

  int entryCount() const;
  const AssetEntry* Find(const Guid& guid) const;
  /// Accepts 32 hex digits or the hyphenated form.
  const AssetEntry* Find(std::string_view guidText) const;
  const AssetEntry* FindByName(std::string_view name) const;
  /// The GUIDs of `label` in order, or nullptr for an unknown label.
  const std::vector<Guid>* Label(std::string_view label) const;

  /// Loads every asset of `label`. An unknown label is logged and answered with a failed group.
  AssetGroupHandle LoadLabelAsync(std::string_view label, AssetLoadedCallback callback = {});
  /// Loads these assets, in this order.
  AssetGroupHandle LoadAssetsAsync(std::vector<Guid> guids, AssetLoadedCallback callback = {});

  /// The loaded asset of `guid` while any group holds it, else nullptr.
  const LoadedAsset* GetLoaded(const Guid& guid) const;
  bool IsLoaded(const Guid& guid) const { return GetLoaded(guid) != nullptr; }
  int loadedCount() const;

  PrefabRegistry& prefabs();
  const PrefabRegistry& prefabs() const;

  /// Registers a builder with `scenes` for every "scene" entry, under the entry's name. The
  /// builder reads the scene file when the scene loads.
  void RegisterSceneBuilders(SceneManager& scenes) const;

 private:
  friend class AssetGroupHandle;
  struct Impl;
  std::shared_ptr<Impl> m_Impl;
};

}  // namespace engine
