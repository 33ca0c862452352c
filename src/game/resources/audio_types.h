#pragma once

#include <cstdint>

#include "engine/base/guid.h"

namespace game {

enum class AudioGrpTypeE : int32_t {
  SFX = 0,
  BGM = 1,
};

/// How a sound is authored wherever one is played: which clip, and its volume from 0 to 1.
/// The clip is named by its catalogue GUID, so a sound request copies and compares without
/// touching the heap; the empty GUID names no clip.
struct AudioClipConfig {
  engine::Guid AudioClipAssetRef;
  float Volume = 0.f;

  friend constexpr bool operator==(const AudioClipConfig&, const AudioClipConfig&) = default;
};

}  // namespace game
