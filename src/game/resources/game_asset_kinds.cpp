/*
 * Teaches the asset catalogue how to load the game's own kinds of entry. Register gives the item
 * and weapon loaders one shared cache, so the data folder is read on the first request and later
 * entries only look up their name in that set. A definition leaves here as a pointer that keeps
 * the entire set alive. Asset lists take another path: their members are matched against the
 * catalogue itself and kept as GUIDs. Problems in an entry are reported on its JSON value, and a
 * false return means nothing was loaded.
 */
#include "game/resources/game_asset_kinds.h"

#include <memory>
#include <string>

#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/platform/video_clip.h"
#include "game/items/definition_loader.h"
#include "game/resources/asset_config_list_so.h"

namespace game {
namespace {

/// The definitions of the catalogue's data folder, read and checked once for all entries.
struct DefinitionCache {
  std::shared_ptr<DefinitionSet> set;

  const std::shared_ptr<DefinitionSet>& Get(const engine::AssetCatalog& catalog) {
    if (set == nullptr) {
      // The first caller decides the folder, and changes to the data after that are not picked up
      // by this cache. Fire sounds are resolved in the same step, so no loader sees a weapon
      // before its clip has been looked up.
      set = std::make_shared<DefinitionSet>(DefinitionLoader::LoadFolder(catalog.dataFolder()));
      ResolveFireSounds(catalog, *set);
    }
    return set;
  }

  // The definitions name each shot's sound by its catalogue name; requests carry the GUID.
  static void ResolveFireSounds(const engine::AssetCatalog& catalog, DefinitionSet& definitions) {
    for (const auto& weapon : definitions.weapons) {
      // A weapon that already carries a clip GUID keeps it; only an empty one is looked up by
      // name.
      if (!weapon->fireSFX.AudioClipAssetRef.IsEmpty()) continue;
      const engine::AssetEntry* clip = catalog.FindByName(weapon->fireSfxClipKey);
      // The kind is checked too, so a name that belongs to a sprite, say, counts as not found.
      if (clip != nullptr && clip->kind == "audio_clip") {
        weapon->fireSFX.AudioClipAssetRef = clip->guid;
      } else {
        engine::Log::Warningf(
            "data/weapons.json: %s: fireSFX.clip: \"%s\" is no audio clip of "
            "the catalogue; the gun fires silently",
            weapon->id.c_str(), weapon->fireSfxClipKey.c_str());
      }
    }
  }
};

bool CheckFile(const engine::AssetEntry& entry, std::string_view expected) {
  const engine::JsonValue source = entry.source.WithConsequence("asset not loaded");
  const std::string file = source.RequireString("file", "");
  // An empty name stops here, so the message about the expected file is kept for entries that name
  // a wrong one.
  if (file.empty()) return false;
  if (file != expected) {
    source["file"].Error("must be \"" + std::string(expected) + "\"");
    return false;
  }
  return true;
}

/// The definition named by the entry's `key`, shared with the whole set it was read with so
/// every definition read alongside stays alive.
template <class Definition, class NameE>
bool LoadDefinition(const std::shared_ptr<DefinitionCache>& cache, engine::AssetCatalog& catalog,
                    const engine::AssetEntry& entry, engine::LoadedAsset& out,
                    std::string_view file, std::string_view key,
                    std::optional<NameE> (*parseName)(std::string_view),
                    std::vector<std::unique_ptr<Definition>> DefinitionSet::*list,
                    NameE Definition::*nameField) {
  if (!CheckFile(entry, file)) return false;
  const engine::JsonValue source = entry.source.WithConsequence("asset not loaded");
  std::optional<NameE> name = parseName(source.RequireString(key, ""));
  if (!name) {
    source[key].Error("is not a known name");
    return false;
  }
  // The set is fetched only after the file and the name have passed, so a malformed entry does not
  // cause the folder to be read.
  const std::shared_ptr<DefinitionSet>& set = cache->Get(catalog);
  for (const auto& definition : (*set).*list) {
    if ((*definition).*nameField != *name) continue;
    // The aliasing constructor counts references on the set but points at the one definition,
    // which its unique_ptr inside the set still owns and frees.
    out.object = std::shared_ptr<Definition>(set, definition.get());
    return true;
  }
  source[key].Error("has no valid definition in data/" + std::string(file));
  return false;
}

// Only an empty label fails the list. A member that is not found is reported and left out, so a
// list of three with one bad member loads with two, in their authored order, and repeated members
// stay repeated.
bool LoadAssetList(engine::AssetCatalog& catalog, const engine::AssetEntry& entry,
                   engine::LoadedAsset& out) {
  const engine::JsonValue source = entry.source.WithConsequence("asset not loaded");
  entry.source.WarnUnknownKeys({"label", "assets"});
  auto list = std::make_shared<AssetConfigListSO>();
  list->label = source.RequireString("label", "");
  if (list->label.empty()) return false;
  for (const engine::JsonValue& member : source.RequireArray("assets").Elements()) {
    const engine::AssetEntry* target = catalog.Find(member.AsString(""));
    if (target == nullptr) {
      member.Error("names no asset of the catalogue; left out of the list");
      continue;
    }
    list->assetReferenceList.push_back(AssetReference{target->guid});
  }
  out.object = std::move(list);
  return true;
}

}  // namespace

void GameAssetKinds::Register(engine::AssetCatalog& catalog) {
  // Both lambdas below hold this pointer, so the cache lives as long as either loader does.
  auto cache = std::make_shared<DefinitionCache>();
  catalog.RegisterKind(
      std::string(kItemDefinition),
      [cache](engine::AssetCatalog& c, const engine::AssetEntry& e, engine::LoadedAsset& out) {
        return LoadDefinition(cache, c, e, out, DefinitionLoader::kItemsFile, "itemName",
                              ParseItemName, &DefinitionSet::items, &ItemDataSO::itemName);
      });
  catalog.RegisterKind(
      std::string(kWeaponDefinition),
      [cache](engine::AssetCatalog& c, const engine::AssetEntry& e, engine::LoadedAsset& out) {
        return LoadDefinition(cache, c, e, out, DefinitionLoader::kWeaponsFile, "weaponName",
                              ParseWeaponName, &DefinitionSet::weapons, &WeaponDataSO::weaponName);
      });
  catalog.RegisterKind(std::string(kAssetList), LoadAssetList);
  catalog.RegisterKind("audio_clip", engine::AudioClipAssetLoader());
  catalog.RegisterKind("video", engine::VideoClip::CatalogLoader());
  for (std::string_view kind : {"sprite", "model", "anim_controller"}) {
    catalog.RegisterKind(std::string(kind));
  }
}

}  // namespace game
