#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "game/resources/audio_types.h"

namespace engine {
class AssetCatalog;
class AudioClip;
}  // namespace engine

namespace game {

/// The player's own sounds, as its sound component is authored. Every clip is a catalogue audio
/// clip; lists are never empty.
struct PlayerSoundSettings {
  std::vector<AudioClipConfig> walkFootstepSFXList;
  std::vector<AudioClipConfig> hurtSFXList;
  std::vector<AudioClipConfig> OnKillSFXList;
  AudioClipConfig swapStateSfx;
  AudioClipConfig fallStepSfx;
  AudioClipConfig pickItemSfx;
  AudioClipConfig pickGunSfx;
  AudioClipConfig equipGunSfx;
  AudioClipConfig unequipGunSfx;
  AudioClipConfig crackedSfx;
};

/// The head that falls when the player dies.
struct DeathRigSettings {
  float mass = 1.f;             // kilograms
  float boxSize = 0.25f;        // metres, edge of the cube
  float groundZeroDrop = 0.1f;  // metres below the cube's centre where the push lands
  float impulse = 0.3f;         // newton-seconds, sideways: a quarter turn on the way down
  float restSeconds = 3.f;      // seconds the head rolls before it comes to rest
};

struct PlayerPresentation {
  PlayerSoundSettings sounds;
  AudioClipConfig crackBeep;
  // The beep plays from a fixed player that holds its clip, rendered when the data is read.
  std::shared_ptr<const engine::AudioClip> crackBeepClip;
  DeathRigSettings deathRig;
  int errorCount = 0;

  bool IsValid() const { return errorCount == 0; }
};

/// Reads the player's sounds and death rig (`data/actors/player_presentation.json`). Clip names
/// are looked up in `catalog`, or in the loaded catalogue of the game when it is null. Never
/// throws; each problem is logged as `file: key: problem`.
class PlayerPresentationLoader {
 public:
  static constexpr std::string_view kFile = "actors/player_presentation.json";
  static constexpr std::string_view kFileLabel = "data/actors/player_presentation.json";

  static PlayerPresentation Load(const std::filesystem::path& file,
                                 const engine::AssetCatalog* catalog = nullptr,
                                 std::string_view label = kFileLabel);
  static PlayerPresentation Parse(std::string_view text, const engine::AssetCatalog* catalog,
                                  std::string_view label = kFileLabel);
};

}  // namespace game
