/*
 * Turns a JSON document into a PlayerPresentation: the player's sounds, the crack beep with its
 * rendered clip, and the death rig settings. Load and Parse differ only in where the text comes
 * from; both hand the document to ParseDocument, which settles the catalogue, reads the two
 * sections and takes the error count last. Problems do not stop the reading, so a result can be
 * partly filled and callers need IsValid() to tell. Tables of keys and member pointers drive the
 * reading.
 */
#include "game/player/player_presentation.h"

#include <utility>

#include "engine/assets/asset_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_loader.h"
#include "engine/base/json.h"
#include "engine/base/json_fields.h"
#include "game/resources/audio_clip_reader.h"
#include "game/resources/resource_load_manager.h"

namespace game {
namespace {

using engine::JsonField;
using engine::JsonRange;
using engine::JsonValue;

using SoundList = std::vector<AudioClipConfig> PlayerSoundSettings::*;
using Sound = AudioClipConfig PlayerSoundSettings::*;

// Pairs each JSON key with the member it fills. ReadSounds uses these tables both to read and to
// recognise keys, so a new sound needs just its member and a row here.
constexpr std::pair<std::string_view, SoundList> kSoundLists[] = {
    {"walkFootstepSFXList", &PlayerSoundSettings::walkFootstepSFXList},
    {"hurtSFXList", &PlayerSoundSettings::hurtSFXList},
    {"OnKillSFXList", &PlayerSoundSettings::OnKillSFXList},
};

constexpr std::pair<std::string_view, Sound> kSounds[] = {
    {"swapStateSfx", &PlayerSoundSettings::swapStateSfx},
    {"fallStepSfx", &PlayerSoundSettings::fallStepSfx},
    {"pickItemSfx", &PlayerSoundSettings::pickItemSfx},
    {"pickGunSfx", &PlayerSoundSettings::pickGunSfx},
    {"equipGunSfx", &PlayerSoundSettings::equipGunSfx},
    {"unequipGunSfx", &PlayerSoundSettings::unequipGunSfx},
    {"crackedSfx", &PlayerSoundSettings::crackedSfx},
};
// Kept out of the tables because it fills a member of PlayerPresentation, not of
// PlayerSoundSettings, and also needs a rendered clip.
constexpr std::string_view kCrackBeep = "crackBeep";

const JsonRange kPositive = JsonRange::GreaterThan(0.0);
const JsonRange kNonNegative = JsonRange::AtLeast(0.0);

// The ranges differ on zero: a mass, box size or rest time of 0 is outside its range, while a drop
// or impulse of 0 is within it.
const JsonField<DeathRigSettings> kDeathRigFields[] = {
    {"mass", &DeathRigSettings::mass, "kilograms of the falling head", kPositive},
    {"boxSize", &DeathRigSettings::boxSize, "metres, edge of the head's cube", kPositive},
    {"groundZeroDrop", &DeathRigSettings::groundZeroDrop,
     "metres below the cube's centre where the sideways push lands", kNonNegative},
    {"impulse", &DeathRigSettings::impulse, "newton-seconds of the sideways push", kNonNegative},
    {"restSeconds", &DeathRigSettings::restSeconds, "seconds the head rolls before it rests",
     kPositive},
};

// Returns null without a catalogue, for an empty reference, for a name the catalogue lacks, and
// when loading fails. Only the last case is reported here, against the JSON value passed as
// `where`.
std::shared_ptr<const engine::AudioClip> RenderClip(const JsonValue& where,
                                                    const engine::AssetCatalog* catalog,
                                                    const AudioClipConfig& sound) {
  if (catalog == nullptr || sound.AudioClipAssetRef.IsEmpty()) return nullptr;
  const engine::AssetEntry* entry = catalog->Find(sound.AudioClipAssetRef);
  if (entry == nullptr) return nullptr;
  std::shared_ptr<const engine::AudioClip> clip =
      engine::LoadAudioClip(catalog->dataFolder(), entry->source);
  if (clip == nullptr) where.Error("could not be made into a clip");
  return clip;
}

void ReadSounds(const JsonValue& section, const engine::AssetCatalog* catalog,
                PlayerPresentation& out) {
  if (!section.IsObject()) {
    section.Error("must be an object of sounds");
    return;
  }
  for (const auto& [key, member] : kSoundLists) {
    out.sounds.*member = ReadAudioClipConfigList(section.RequireArray(key), catalog);
  }
  for (const auto& [key, member] : kSounds) {
    const JsonValue sound = section.RequireObject(key);
    // A sound that is absent leaves the member as it was constructed.
    if (sound.Exists()) out.sounds.*member = ReadAudioClipConfig(sound, catalog);
  }
  const JsonValue beep = section.RequireObject(kCrackBeep);
  if (beep.Exists()) out.crackBeep = ReadAudioClipConfig(beep, catalog);
  // Any key that is neither the beep nor in one of the two tables gets a warning, so a misspelt
  // name shows up in the log instead of being passed over silently.
  for (const std::string& key : section.Keys()) {
    bool known = key == kCrackBeep;
    for (const auto& row : kSoundLists) known = known || row.first == key;
    for (const auto& row : kSounds) known = known || row.first == key;
    if (!known) section[key].Warning("is not a sound of the player; ignored", false);
  }
  // Must follow the reading of the beep, since the clip is found through the reference stored in
  // out.crackBeep.
  out.crackBeepClip = RenderClip(beep, catalog, out.crackBeep);
}

PlayerPresentation ParseDocument(const engine::JsonDocument& document, bool read,
                                 const engine::AssetCatalog* catalog) {
  PlayerPresentation result;
  // A document that could not be read counts as exactly one error, and the result keeps its
  // defaults.
  if (!read) {
    result.errorCount = 1;
    return result;
  }
  if (catalog == nullptr) {
    // The caller's catalogue takes precedence over the game's. If there is no loader either, the
    // catalogue stays null and RenderClip gives no beep clip.
    if (ResourceLoadManager* loader = ResourceLoadManager::Instance()) catalog = &loader->Catalog();
  }
  const JsonValue root = document.Root();
  if (root.IsObject()) {
    root.WarnUnknownKeys({"sounds", "deathRig"});
    ReadSounds(root.RequireObject("sounds"), catalog, result);
    const JsonValue rig = root.RequireObject("deathRig");
    if (rig.Exists()) {
      engine::WarnUnknownFields(rig, kDeathRigFields);
      engine::ReadFields(rig, kDeathRigFields, result.deathRig);
    }
  } else {
    root.Error("must be an object");
  }
  // Taken after both sections, because reading them can still add errors.
  result.errorCount = document.ErrorCount();
  return result;
}

}  // namespace

PlayerPresentation PlayerPresentationLoader::Load(const std::filesystem::path& file,
                                                  const engine::AssetCatalog* catalog,
                                                  std::string_view label) {
  // The document lives in this frame until ParseDocument returns, so the values read from it stay
  // usable throughout.
  engine::JsonDocument document;
  const bool read = document.Load(file, label);
  return ParseDocument(document, read, catalog);
}

PlayerPresentation PlayerPresentationLoader::Parse(std::string_view text,
                                                   const engine::AssetCatalog* catalog,
                                                   std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Parse(text, label);
  return ParseDocument(document, read, catalog);
}

}  // namespace game
