/*
 * Turns the JSON source of a catalogue entry into an AudioClip, either read from a wav file or
 * rendered from a named recipe in a recipe file. The asset loader wraps that function for the
 * catalogue and reports a null clip as a failed load.
 */
#include "engine/audio/audio_clip_loader.h"

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_recipe.h"
#include "engine/audio/wav_reader.h"
#include "engine/base/json.h"

namespace engine {

std::shared_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& dataFolder,
                                         const JsonValue& source) {
  source.WarnUnknownKeys({"recipe", "clip", "wav"});
  // A "wav" key takes precedence: once it exists, "recipe" and "clip" are not read.
  if (source["wav"].Exists()) {
    const std::string file = source.RequireString("wav", "");
    return file.empty() ? nullptr : WavReader::Load(dataFolder / file);
  }
  const std::string file = source.RequireString("recipe", "");
  const std::string name = source.RequireString("clip", "");
  if (file.empty() || name.empty()) return nullptr;
  JsonDocument document;
  if (!document.Load(dataFolder / file, "data/" + file)) return nullptr;
  std::vector<ClipRecipe> recipes;
  // The result is ignored on purpose of the lookup: ParseFile leaves out bad recipes, so a valid
  // clip still loads from a file with errors elsewhere.
  ClipRecipe::ParseFile(document, recipes);
  for (const ClipRecipe& recipe : recipes)
    if (recipe.name == name) return recipe.Render();
  source["clip"].Error("names no clip of " + file);
  return nullptr;
}

AssetLoader AudioClipAssetLoader() {
  return [](AssetCatalog& catalog, const AssetEntry& entry, LoadedAsset& out) {
    std::shared_ptr<AudioClip> clip = LoadAudioClip(catalog.dataFolder(), entry.source);
    if (clip == nullptr) return false;
    out.object = std::shared_ptr<AudioClip>(std::move(clip));
    return true;
  };
}

}  // namespace engine
