#pragma once

#include <filesystem>
#include <memory>

#include "engine/assets/asset_catalog.h"

namespace engine {

class AudioClip;
class JsonValue;

/// The clip a catalogue source describes, relative to `dataFolder`: a synthesised recipe
/// `{"recipe": "audio/weapons.json", "clip": "Sfx_Shot_M1911"}` or a recorded sound
/// `{"wav": "audio/door.wav"}`. Null, with the problem logged as `file: key: problem`, when
/// the source is malformed or the clip cannot be made. Renders at once: call it at load.
std::shared_ptr<AudioClip> LoadAudioClip(const std::filesystem::path& dataFolder,
                                         const JsonValue& source);

/// A catalogue loader for clip entries (the game registers it under its clip kind); the
/// loaded object is a `std::shared_ptr<AudioClip>`.
AssetLoader AudioClipAssetLoader();

}  // namespace engine
