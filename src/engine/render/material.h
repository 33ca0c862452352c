#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/enum_names.h"

namespace engine {

/// A pattern computed in the fragment shader from the world position, so greybox surfaces read
/// as floor, wall or crate without any texture files.
enum class ProceduralTexture : std::uint8_t {
  None,
  Checker,  // two-tone squares of `textureScale` metres
  Stripes,  // diagonal bands, for hazard markings
  Noise,    // value noise, for concrete and dirt
  Planks,   // horizontal boards, for crates
};

inline constexpr auto kProceduralTextureNames = std::to_array<EnumName<ProceduralTexture>>({
    {ProceduralTexture::None, "none"},
    {ProceduralTexture::Checker, "checker"},
    {ProceduralTexture::Stripes, "stripes"},
    {ProceduralTexture::Noise, "noise"},
    {ProceduralTexture::Planks, "planks"},
});
static_assert(RunsFromZero(kProceduralTextureNames));
inline constexpr int kProceduralTextureCount = static_cast<int>(kProceduralTextureNames.size());

/// The pattern a model file names; nullopt for any other text.
constexpr std::optional<ProceduralTexture> ProceduralTextureFromName(std::string_view name) {
  return ValueNamed(kProceduralTextureNames, name);
}

/// How a surface is shaded. Colours are linear RGB in [0, 1]; alpha is ignored for opaque
/// meshes. Emissive adds to the lit colour and is not affected by lights or fog distance.
struct Material {
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.f};
  glm::vec3 emissive{0.f};
  ProceduralTexture texture = ProceduralTexture::None;
  float textureScale = 1.f;       // metres per pattern repeat
  float textureStrength = 0.25f;  // 0 = plain colour, 1 = pattern from black to the colour

  /// An opaque greybox surface: `color` with `texture` repeating every `scale` metres at
  /// `strength`.
  static constexpr Material Surface(glm::vec3 color, ProceduralTexture texture, float scale,
                                    float strength) {
    Material m;
    m.color = glm::vec4(color, 1.f);
    m.texture = texture;
    m.textureScale = scale;
    m.textureStrength = strength;
    return m;
  }
};

}  // namespace engine
