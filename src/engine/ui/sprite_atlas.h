#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/ui_types.h"

namespace engine {

struct SpriteInfo;

/// The pictures of the sprite registry painted into one RGBA texture, so icons and the signs in
/// rich text draw as real images with one texture. Plain shapes stay procedural (they are crisp
/// at any size) and take no room here. Each picture is painted once at its native size (at most
/// kMaxPicturePixels a side) with anti-aliased edges; bitmap sprites are copied from their PNG
/// file (shrunk to that limit). A picture that does not fit, or a file that cannot be read, is
/// left out with one warning and draws as a plain rectangle.
class SpriteAtlas {
 public:
  static constexpr int kSize = 1024;             // pixels per side
  static constexpr int kMaxPicturePixels = 256;  // per side of one picture

  /// The atlas of the registry as it is now, repainted when sprites changed since the last call.
  static const SpriteAtlas& Current();

  /// RGBA8, kSize x kSize, row 0 at the top, straight (not premultiplied) alpha.
  const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
  /// Bumped on every repaint, for upload.
  std::uint32_t revision() const { return m_Revision; }
  /// Where the named picture or bitmap lies (0..1, (0, 0) at the top-left), or nullptr when the
  /// sprite is a plain shape, unknown, or left out. Does not allocate.
  const UiRect* Find(std::string_view name) const;
  int pictureCount() const { return static_cast<int>(m_Places.size()); }

  /// Paints `sprite`'s strokes into a `width` x `height` block of `rgba` (row 0 at the top,
  /// `stride` bytes per row), over what is there.
  static void Paint(const SpriteInfo& sprite, int width, int height, std::span<std::uint8_t> rgba,
                    int stride);

 private:
  struct Place {
    int registryIndex;
    UiRect uv;
  };
  void Rebuild();

  std::vector<std::uint8_t> m_Pixels;
  std::vector<Place> m_Places;
  std::uint32_t m_RegistryVersion = 0;
  std::uint32_t m_Revision = 0;
};

}  // namespace engine
