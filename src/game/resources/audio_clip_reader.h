#pragma once

#include <vector>

#include "game/resources/audio_types.h"

namespace engine {
class AssetCatalog;
class JsonValue;
}  // namespace engine

namespace game {

/// Reads an authored sound `{"clip": catalogue name or GUID, "volume": 0 to 1}`. The clip must
/// name an audio clip of `catalog`; a GUID is taken as written when there is no catalogue to
/// ask. Problems are logged as `file: key: problem` and leave the sound silent (empty GUID).
AudioClipConfig ReadAudioClipConfig(const engine::JsonValue& value,
                                    const engine::AssetCatalog* catalog);

/// A non-empty array of sounds; a bad entry is reported and left out.
std::vector<AudioClipConfig> ReadAudioClipConfigList(const engine::JsonValue& value,
                                                     const engine::AssetCatalog* catalog);

}  // namespace game
