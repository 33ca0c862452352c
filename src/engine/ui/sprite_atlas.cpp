/*
 * Packs the registry's pictures into one square texture and tells where each lies. Current
 * compares the registry's version with the one last painted and calls Rebuild when they differ.
 * Rebuild sizes each picture, finds it room on a shelf, fills the block through Paint or
 * CopyBitmap, bleeds edge colours and records the uv rectangle. The recorded places hold registry
 * indices, so they fit only the registry version they were built from; fetch the atlas through
 * Current before calling Find.
 */
#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/base/data_files.h"
#include "engine/base/log.h"
#include "engine/ui/sprite_registry.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

namespace engine {

namespace {

constexpr int kPadding = 2;  // pixels between pictures, so bilinear sampling never bleeds

// Projects p onto the line and clamps t to the segment, so points past an end measure to that end
// and a stroke gets round caps. When a equals b, t stays 0, which avoids dividing by zero and
// gives the distance to the point.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  const float t =
      lengthSquared > 0.f ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

// Signed distance in pixels from `p` to the stroke's edge: negative inside.
float StrokeDistance(const SpriteStroke& stroke, glm::vec2 p, glm::vec2 size) {
  const auto at = [&](size_t i) { return stroke.points[i] * size; };
  const float unit = size.x;  // radii and widths are fractions of the width
  switch (stroke.kind) {
    case SpriteStrokeKind::Circle:
      return glm::length(p - at(0)) - stroke.radius * unit;
    case SpriteStrokeKind::Ring:
      // With radius 10 and width 4, a point 13 from the centre gives |13 - 10| - 2 = 1, one pixel
      // outside the band.
      return std::abs(glm::length(p - at(0)) - stroke.radius * unit) - stroke.width * unit * 0.5f;
    case SpriteStrokeKind::Rect: {
      const glm::vec2 low = glm::min(at(0), at(1)), high = glm::max(at(0), at(1));
      // The corner radius is held to half the shorter side so the inner box never gets a negative
      // size. q is the offset from that inner box: the first term below measures outside it, the
      // second inside. A 20 x 10 box with r = 2 has half = (8, 3), so its centre yields -3 - 2 =
      // -5.
      const float r =
          std::min({stroke.radius * unit, (high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f});
      const glm::vec2 half = (high - low) * 0.5f - glm::vec2(r);
      const glm::vec2 q = glm::abs(p - (low + high) * 0.5f) - half;
      return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
    }
    case SpriteStrokeKind::Line:
      return SegmentDistance(p, at(0), at(1)) - stroke.width * unit * 0.5f;
    case SpriteStrokeKind::Polygon: {
      float distance = 1e9f;
      bool inside = false;
      const size_t n = stroke.points.size();
      // j trails i and starts at the last corner, so the closing edge is included.
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::vec2 a = at(i), b = at(j);
        distance = std::min(distance, SegmentDistance(p, a, b));
        // Counts the edges crossed by a ray towards +x; an odd count means inside. The strict
        // comparison on one side only makes a corner at exactly p.y count consistently for its two
        // edges, and it skips level edges before the division by b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
          inside = !inside;
        }
      }
      return inside ? -distance : distance;
    }
  }
  return 1e9f;
}

// StrokeDistance indexes points without checking, so this must pass first. Strokes registered from
// code can hold any number of points.
bool Usable(const SpriteStroke& stroke) {
  switch (stroke.kind) {
    case SpriteStrokeKind::Circle:
    case SpriteStrokeKind::Ring:
      return !stroke.points.empty();
    case SpriteStrokeKind::Rect:
    case SpriteStrokeKind::Line:
      return stroke.points.size() >= 2;
    case SpriteStrokeKind::Polygon:
      return stroke.points.size() >= 3;
  }
  return false;
}

// Transparent texels take the colour of an opaque neighbour, so filtering at a picture's edge
// fades its own colour out instead of darkening towards black.
void BleedEdges(std::span<std::uint8_t> rgba, int x0, int y0, int width, int height, int stride) {
  auto texel = [&](int x, int y) { return rgba.data() + y * stride + x * 4; };
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      std::uint8_t* t = texel(x, y);
      if (t[3] != 0) continue;
      for (int dy = -1; dy <= 1 && t[3] == 0; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < x0 || ny < y0 || nx >= x0 + width || ny >= y0 + height) continue;
          const std::uint8_t* n = texel(nx, ny);
          if (n[3] > 0) {
            // Only the colour is copied. Alpha stays 0, so the texel remains invisible and does
            // not serve as a source for its own neighbours.
            std::copy(n, n + 3, t);
            break;
          }
        }
      }
    }
  }
}

// Pictures are small interface art; anything near this is not one.
constexpr std::uint64_t kMaxPictureFileBytes = 16u << 20;

// The pixel size of the picture file; false when it cannot be read or is no picture.
bool PictureSize(const std::string& file, int& width, int& height) {
  std::string reason;
  const auto bytes = DataFiles::Read(file, reason, kMaxPictureFileBytes);
  int channels = 0;
  // Reads the dimensions without decoding the pixels; CopyBitmap does the full decode later.
  return bytes && stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width,
                                        &height, &channels) != 0;
}

// Copies a PNG into a `width` x `height` block (row 0 at the top), sampling the nearest
// source pixel when it is larger than the block. False (nothing written) when it cannot be read.
bool CopyBitmap(const SpriteInfo& sprite, int& width, int& height, std::span<std::uint8_t> rgba,
                int stride) {
  std::string reason;
  const auto bytes = DataFiles::Read(sprite.file, reason, kMaxPictureFileBytes);
  if (!bytes) return false;
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
  stbi_uc* pixels =
      stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
  if (pixels == nullptr) return false;
  width = std::min(w, SpriteAtlas::kMaxPicturePixels);
  height = std::min(h, SpriteAtlas::kMaxPicturePixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer scaling picks the source pixel: for a 512 wide file in a 256 wide block, x = 10
      // reads column 20. At equal size it is a plain copy.
      const stbi_uc* from = pixels + ((y * h / height) * w + x * w / width) * 4;
      std::copy(from, from + 4, rgba.data() + y * stride + x * 4);
    }
  }
  // The decoded buffer belongs to stb_image and must go back through its own free.
  stbi_image_free(pixels);
  return true;
}

}  // namespace

void SpriteAtlas::Paint(const SpriteInfo& sprite, int width, int height,
                        std::span<std::uint8_t> rgba, int stride) {
  const glm::vec2 size{static_cast<float>(width), static_cast<float>(height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Samples at the pixel's centre, so distances are symmetric about the picture's middle.
      const glm::vec2 p{x + 0.5f, y + 0.5f};
      std::uint8_t* texel = rgba.data() + y * stride + x * 4;
      glm::vec4 dst{texel[0] / 255.f, texel[1] / 255.f, texel[2] / 255.f, texel[3] / 255.f};
      for (const SpriteStroke& stroke : sprite.strokes) {
        if (!Usable(stroke)) continue;
        // Half a pixel of ramp either side of the edge: smooth at native size.
        const float coverage = std::clamp(0.5f - StrokeDistance(stroke, p, size), 0.f, 1.f);
        // A point 0.25 pixel outside the edge has coverage 0.25; half a pixel or more inside, it
        // has 1.
        const float a = stroke.color.a * coverage;
        if (a <= 0.f) continue;
        // "Over" blending with straight alpha: colours are weighted by alpha, then divided by the
        // result. Alpha 0.5 over 0.5 gives 0.75. The skip above for a <= 0 keeps outA above zero
        // here.
        const float outA = a + dst.a * (1.f - a);
        const glm::vec3 rgb =
            (glm::vec3(stroke.color) * a + glm::vec3(dst) * dst.a * (1.f - a)) / outA;
        dst = glm::vec4(rgb, outA);
      }
      for (int c = 0; c < 4; ++c) {
        texel[c] = static_cast<std::uint8_t>(std::lround(std::clamp(dst[c], 0.f, 1.f) * 255.f));
      }
    }
  }
}

const SpriteAtlas& SpriteAtlas::Current() {
  static SpriteAtlas atlas;
  if (atlas.m_RegistryVersion != SpriteRegistry::version()) atlas.Rebuild();
  return atlas;
}

void SpriteAtlas::Rebuild() {
  // Recorded whatever happens below, so a picture that fails is not tried again until the registry
  // changes.
  m_RegistryVersion = SpriteRegistry::version();
  ++m_Revision;
  m_Pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  m_Places.clear();
  // Shelves, top-down: the registry is small, so order of arrival packs well enough.
  int penX = kPadding, penY = kPadding, shelfHeight = 0;
  for (int i = 0; i < SpriteRegistry::count(); ++i) {
    const SpriteInfo& sprite = SpriteRegistry::At(i);
    const bool bitmap = sprite.shape == SpriteShape::Bitmap && !sprite.file.empty();
    if (sprite.shape != SpriteShape::Picture && !bitmap) continue;
    int w = std::clamp(static_cast<int>(std::lround(sprite.size.x)), 1, kMaxPicturePixels);
    int h = std::clamp(static_cast<int>(std::lround(sprite.size.y)), 1, kMaxPicturePixels);
    // A bitmap takes its file's size, up to the largest picture.
    if (int fileW = 0, fileH = 0; bitmap && PictureSize(sprite.file, fileW, fileH)) {
      // The same limits as in CopyBitmap, which sets w and h again, so the room reserved matches
      // what is written.
      w = std::min(fileW, kMaxPicturePixels);
      h = std::min(fileH, kMaxPicturePixels);
    }
    // Starts a new shelf when the row is full: at penX 900 a picture 130 wide needs 1032 > 1024,
    // so the pen returns to 2 and drops below the tallest picture of the old shelf.
    if (penX + w + kPadding > kSize) {
      penX = kPadding;
      penY += shelfHeight + kPadding;
      shelfHeight = 0;
    }
    if (penY + h + kPadding > kSize) {
      Log::Warningf("ui: sprite atlas is full; picture '%s' draws as a plain shape",
                    sprite.name.c_str());
      // The pen stays put, so a smaller picture later in the registry may still fit.
      continue;
    }
    // The block starts at the pen and runs to the end of the buffer, since rows are a whole atlas
    // width apart. A pen at (2, 2) starts at byte (2 * 1024 + 2) * 4 = 8200.
    const std::span<std::uint8_t> block(
        m_Pixels.data() + (static_cast<size_t>(penY) * kSize + penX) * 4,
        m_Pixels.size() - (static_cast<size_t>(penY) * kSize + penX) * 4);
    if (bitmap) {
      if (!CopyBitmap(sprite, w, h, block, kSize * 4)) {
        Log::Warningf("ui: sprite '%s': %s cannot be read as a PNG; drawn as a plain shape",
                      sprite.name.c_str(), sprite.file.c_str());
        continue;
      }
    } else {
      Paint(sprite, w, h, block, kSize * 4);
    }
    BleedEdges(m_Pixels, penX, penY, w, h, kSize * 4);
    constexpr float kInverse = 1.f / static_cast<float>(kSize);
    // Reached only by pictures really drawn; the others have no place, so Find returns nullptr for
    // them.
    m_Places.push_back({i, {penX * kInverse, penY * kInverse, w * kInverse, h * kInverse}});
    penX += w + kPadding;
    shelfHeight = std::max(shelfHeight, h);
  }
}

const UiRect* SpriteAtlas::Find(std::string_view name) const {
  const int count = SpriteRegistry::count();
  for (const Place& place : m_Places) {
    // The index check covers a registry that has shrunk since the last repaint. The returned
    // pointer lasts until the next Rebuild.
    if (place.registryIndex < count && SpriteRegistry::At(place.registryIndex).name == name) {
      return &place.uv;
    }
  }
  return nullptr;
}

}  // namespace engine
