#pragma once

#include <cstdint>

namespace engine {

/// An axis-aligned rectangle in screen pixels with the origin at the bottom-left corner and +Y
/// up (the interface's canvas convention), or a texture rectangle in 0..1 with (0, 0) at the
/// texture's top-left.
struct UiRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool operator==(const UiRect&) const = default;
};

/// A texture known to the 2-D batch. 0 is plain white (untextured quads); 1 is the glyph atlas.
using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;
inline constexpr TextureId kFontAtlasTexture = 1;

}  // namespace engine
