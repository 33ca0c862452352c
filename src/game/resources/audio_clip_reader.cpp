/*
 * Turns authored JSON sounds into clip configs. The list reader passes each element to the single
 * reader, which checks its shape and volume and has ResolveClip turn the clip key into a GUID.
 * Failure travels as an empty GUID, which the list reader uses to filter entries out. No state is
 * kept between calls.
 */
#include "game/resources/audio_clip_reader.h"

#include <optional>
#include <string>

#include "engine/assets/asset_catalog.h"
#include "engine/base/json.h"

namespace game {
namespace {

constexpr std::string_view kAudioClipKind = "audio_clip";

// With a catalogue the key is tried as a name first and through Find second, so a name wins if
// both would match. The kind is checked last, so a key that finds a prefab is an error here rather
// than a failed load later.
std::optional<engine::Guid> ResolveClip(const engine::JsonValue& clip,
                                        const engine::AssetCatalog* catalog) {
  const std::string key = clip.AsString("");
  if (catalog == nullptr) {
    if (std::optional<engine::Guid> guid = engine::Guid::Parse(key)) return guid;
    clip.Error("is not a GUID, and there is no catalogue to find the name in");
    return std::nullopt;
  }
  const engine::AssetEntry* entry = catalog->FindByName(key);
  if (entry == nullptr) entry = catalog->Find(key);
  if (entry == nullptr) {
    clip.Error("names no asset of the catalogue");
    return std::nullopt;
  }
  if (entry->kind != kAudioClipKind) {
    clip.Error("names a " + entry->kind + ", not an audio clip");
    return std::nullopt;
  }
  return entry->guid;
}

}  // namespace

AudioClipConfig ReadAudioClipConfig(const engine::JsonValue& value,
                                    const engine::AssetCatalog* catalog) {
  AudioClipConfig config;
  if (!value.IsObject()) {
    value.Error("must be {\"clip\": name, \"volume\": 0 to 1}");
    return config;
  }
  value.WarnUnknownKeys({"clip", "volume"});
  // Read before the clip is checked, so a bad volume is reported even when the clip is bad too.
  const float volume = value.RequireFloat("volume", 0.f, engine::JsonRange::Between(0.0, 1.0));
  if (value.RequireString("clip", "").empty()) return config;
  if (std::optional<engine::Guid> guid = ResolveClip(value["clip"], catalog)) {
    // Both fields are set together: a clip that does not resolve leaves the whole config at its
    // defaults.
    config.AudioClipAssetRef = *guid;
    config.Volume = volume;
  }
  return config;
}

std::vector<AudioClipConfig> ReadAudioClipConfigList(const engine::JsonValue& value,
                                                     const engine::AssetCatalog* catalog) {
  std::vector<AudioClipConfig> list;
  if (!value.Exists()) return list;  // reported missing by whoever required it
  if (!value.IsArray() || value.Size() == 0) {
    value.Error("must be a non-empty array of sounds");
    return list;
  }
  for (const engine::JsonValue& element : value.Elements()) {
    AudioClipConfig config = ReadAudioClipConfig(element, catalog);
    // Three entries with one bad clip give a list of two; if all are bad the list is empty, so
    // callers must still check.
    if (!config.AudioClipAssetRef.IsEmpty()) list.push_back(config);
  }
  return list;
}

}  // namespace game
