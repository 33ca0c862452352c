/*
 * Collects a frame of 2-D drawing into one vertex list, one index list and a short list of draw
 * commands. Begin empties them, then quads, polygons and text are cut against the current clip
 * rectangle on the CPU and appended in call order. Neighbouring draws that share a texture and a
 * layer are merged into one command. World layers put a run of draws under their own matrix and
 * suspend the screen clip until they end. Text is decoded from UTF-8, placed with the font's
 * advances and kerning, and drawn as quads from the atlas. Textures are kept apart from the frame
 * data and outlive Begin.
 */
#include "engine/render/ui_batch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/font_atlas.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kReservedQuads = 4096;  // a busy interface frame, so frames do not grow
// World layers are placed in their own units and are not clipped to the screen.
constexpr UiRect kUnclipped{-1e9f, -1e9f, 2e9f, 2e9f};

// Position and texture coordinate travel together, so a cut edge gets matching values for both.
struct ClipPoint {
  glm::vec2 position, uv;
};

// Keeps the part of `in` on the inner side of one clip edge (Sutherland-Hodgman).
int ClipEdge(const ClipPoint* in, int count, ClipPoint* out, int axis, float limit, bool keepLess) {
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % count];
    // Signed distance to the edge, zero or positive on the kept side whichever way the edge faces.
    const float da = keepLess ? limit - a.position[axis] : a.position[axis] - limit;
    const float db = keepLess ? limit - b.position[axis] : b.position[axis] - limit;
    if (da >= 0.f) out[written++] = a;
    if ((da >= 0.f) != (db >= 0.f)) {
      // The signs differ here, so the divisor is never zero. From x -2 to x 6 with a lower limit
      // of 0, t is -2 / -8 = 0.25, which lands on x 0.
      const float t = da / (da - db);
      out[written++] = {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t};
    }
  }
  return written;
}

// Red goes in the lowest byte and alpha in the highest. Out-of-range channels are clamped first so
// they cannot spill into a neighbour; 0.5 becomes 128.
std::uint32_t PackColor(const glm::vec4& c) {
  auto channel = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

}  // namespace

// Returns 0 at the end without moving the offset, but a zero byte inside the text also yields 0
// and does move it, so callers loop on the offset. A malformed sequence costs one byte and gives
// one replacement character, after which decoding resumes at the next byte.
char32_t Utf8Next(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(offset);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++offset;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07;
  } else {
    ++offset;
    return kReplacement;
  }
  if (offset + static_cast<size_t>(length) > text.size()) {
    ++offset;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(offset + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++offset;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, below the
  // two-byte minimum of 0x80. Surrogates and values past the Unicode range are refused as well.
  constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++offset;
    return kReplacement;
  }
  offset += static_cast<size_t>(length);
  return cp;
}

UiBatch::UiBatch() {
  m_Vertices.reserve(kReservedQuads * 4);
  m_Indices.reserve(kReservedQuads * 6);
  m_Commands.reserve(256);
  m_Clips.reserve(32);
  m_TextScratch.reserve(256);
}

// Clearing keeps the reserved storage for the next frame. Clips or a world layer left open by the
// previous frame are dropped here.
void UiBatch::Begin(int width, int height) {
  m_Width = std::max(width, 0);
  m_Height = std::max(height, 0);
  m_Vertices.clear();
  m_Indices.clear();
  m_Commands.clear();
  m_Clips.clear();
  m_WorldLayers.clear();
  m_Layer = 0;
}

void UiBatch::BeginWorldLayer(const glm::mat4& toWorld) {
  if (m_Layer != 0) EndWorldLayer();
  m_WorldLayers.push_back(toWorld);
  // Layer 0 is the screen, so a world layer's number is its matrix index plus one.
  m_Layer = static_cast<std::uint32_t>(m_WorldLayers.size());
  // Pushed directly because PushClip would intersect it with the screen clip.
  m_Clips.push_back(kUnclipped);
}

void UiBatch::EndWorldLayer() {
  if (m_Layer == 0) return;
  m_Layer = 0;
  // Removes the unclipped entry from BeginWorldLayer, so clips pushed inside the layer must
  // already be popped.
  PopClip();
}

UiRect UiBatch::currentClip() const {
  if (!m_Clips.empty()) return m_Clips.back();
  return {0.f, 0.f, static_cast<float>(m_Width), static_cast<float>(m_Height)};
}

// Nested clips can only shrink. Rectangles that do not overlap give a zero size rather than a
// negative one, and AddQuad then drops everything.
void UiBatch::PushClip(const UiRect& rect) {
  UiRect outer = currentClip();
  float x0 = std::max(rect.x, outer.x), y0 = std::max(rect.y, outer.y);
  float x1 = std::min(rect.xMax(), outer.xMax()), y1 = std::min(rect.yMax(), outer.yMax());
  m_Clips.push_back({x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)});
}

void UiBatch::PopClip() {
  // With the stack empty, currentClip falls back to the whole screen.
  if (!m_Clips.empty()) m_Clips.pop_back();
}

void UiBatch::DrawQuad(const UiRect& rect, const UiRect& uv, const glm::vec4& color,
                       TextureId texture) {
  // Written as negated comparisons so that NaN sizes are rejected too.
  if (!(rect.width > 0.f) || !(rect.height > 0.f)) return;
  // Screen y grows up while texture v grows down, so the rectangle's top edge takes uv.y.
  AddQuad(rect.x, rect.y, rect.xMax(), rect.yMax(), uv.x, uv.yMax(), uv.xMax(), uv.y,
          PackColor(color), texture);
}

void UiBatch::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, std::uint32_t color, TextureId texture) {
  const UiRect clip = currentClip();
  const float cx0 = std::max(x0, clip.x), cy0 = std::max(y0, clip.y);
  const float cx1 = std::min(x1, clip.xMax()), cy1 = std::min(y1, clip.yMax());
  if (!(cx0 < cx1) || !(cy0 < cy1)) return;
  // Cut the texture rectangle in the same proportion as the screen rectangle.
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float w = x1 - x0, h = y1 - y0;
  // A quad from x 0 to 10 with u 0 to 1, clipped at x 4, starts at u 0.4, so the picture is cut
  // rather than squeezed.
  const float nu0 = lerp(u0, u1, (cx0 - x0) / w), nu1 = lerp(u0, u1, (cx1 - x0) / w);
  const float nv0 = lerp(v0, v1, (cy0 - y0) / h), nv1 = lerp(v0, v1, (cy1 - y0) / h);

  const auto base = static_cast<std::uint32_t>(m_Vertices.size());
  m_Vertices.push_back({{cx0, cy0}, {nu0, nv0}, color});
  m_Vertices.push_back({{cx1, cy0}, {nu1, nv0}, color});
  m_Vertices.push_back({{cx1, cy1}, {nu1, nv1}, color});
  m_Vertices.push_back({{cx0, cy1}, {nu0, nv1}, color});
  m_Indices.insert(m_Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  AddIndices(6, texture);
}

// Call this right after appending the indices, since it finds their start by counting back from
// the end. Only the last command may grow, which preserves painting order and keeps each command's
// indices contiguous.
void UiBatch::AddIndices(std::uint32_t count, TextureId texture) {
  const auto first = static_cast<std::uint32_t>(m_Indices.size()) - count;
  if (!m_Commands.empty() && m_Commands.back().texture == texture &&
      m_Commands.back().layer == m_Layer) {
    m_Commands.back().indexCount += count;
  } else {
    m_Commands.push_back({texture, first, count, m_Layer});
  }
}

void UiBatch::DrawPolygon(std::span<const glm::vec2> points, std::span<const glm::vec2> uvs,
                          const glm::vec4& color, TextureId texture) {
  const int count = static_cast<int>(points.size());
  // The upper limit protects the fixed arrays below.
  if (count < 3 || count > kMaxPolygonPoints || uvs.size() != points.size()) return;
  // Each of the four clip edges can add one corner to a convex polygon.
  std::array<ClipPoint, kMaxPolygonPoints + 4> a{}, b{};
  for (int i = 0; i < count; ++i) a[static_cast<size_t>(i)] = {points[i], uvs[i]};
  const UiRect clip = currentClip();
  // The passes alternate between the two buffers, and after the fourth the result is back in a.
  int n = ClipEdge(a.data(), count, b.data(), 0, clip.x, false);
  n = ClipEdge(b.data(), n, a.data(), 0, clip.xMax(), true);
  n = ClipEdge(a.data(), n, b.data(), 1, clip.y, false);
  n = ClipEdge(b.data(), n, a.data(), 1, clip.yMax(), true);
  if (n < 3) return;
  const std::uint32_t packed = PackColor(color);
  const auto base = static_cast<std::uint32_t>(m_Vertices.size());
  for (int i = 0; i < n; ++i) {
    m_Vertices.push_back(
        {a[static_cast<size_t>(i)].position, a[static_cast<size_t>(i)].uv, packed});
  }
  // A fan from the first corner, valid because the polygon is convex. Five corners give (0,1,2),
  // (0,2,3) and (0,3,4), nine indices in all.
  for (int i = 1; i + 1 < n; ++i) {
    m_Indices.insert(m_Indices.end(), {base, base + static_cast<std::uint32_t>(i),
                                       base + static_cast<std::uint32_t>(i + 1)});
  }
  AddIndices(static_cast<std::uint32_t>((n - 2) * 3), texture);
}

// Here baseline is the direction the text runs in, with (1, 0) for level text, whereas in DrawText
// it is a position. It is used unnormalised, so its length would scale turned glyphs.
void UiBatch::DrawGlyphRun(std::span<const PositionedGlyph> glyphs, const glm::vec4& color,
                           glm::vec2 baseline) {
  if (m_Font == nullptr || !m_Font->loaded()) return;
  const std::uint32_t packed = PackColor(color);
  const bool turned = std::abs(baseline.x - 1.f) > 1e-4f || std::abs(baseline.y) > 1e-4f;
  const glm::vec2 up{-baseline.y, baseline.x};
  for (const PositionedGlyph& g : glyphs) {
    const GlyphMetrics* m = m_Font->Glyph(g.codepoint, g.pixelSize);
    if (m == nullptr || !m->inAtlas) continue;
    // AddQuad handles only upright rectangles, so turned glyphs go through the polygon clipper,
    // without pixel rounding.
    if (turned) {
      const glm::vec2 pen{g.x, g.y};
      const float x0 = m->bearingX, x1 = m->bearingX + m->width;
      const float y1 = m->bearingY, y0 = m->bearingY - m->height;
      const glm::vec2 corners[4] = {pen + baseline * x0 + up * y0, pen + baseline * x1 + up * y0,
                                    pen + baseline * x1 + up * y1, pen + baseline * x0 + up * y1};
      const glm::vec2 uvs[4] = {{m->uv.x, m->uv.yMax()},
                                {m->uv.xMax(), m->uv.yMax()},
                                {m->uv.xMax(), m->uv.y},
                                {m->uv.x, m->uv.y}};
      DrawPolygon(corners, uvs, color, kFontAtlasTexture);
      continue;
    }
    // Whole pixels keep the one-to-one raster sharp under bilinear sampling.
    const float left = std::round(g.x + m->bearingX), top = std::round(g.y + m->bearingY);
    AddQuad(left, top - m->height, left + m->width, top, m->uv.x, m->uv.yMax(), m->uv.xMax(),
            m->uv.y, packed, kFontAtlasTexture);
  }
}

// Follows the same kerning and advance steps as DrawText; change both together or measured and
// drawn widths will drift apart.
float UiBatch::MeasureText(std::string_view utf8, float pixelSize) {
  if (m_Font == nullptr || !m_Font->loaded()) return 0.f;
  float width = 0.f;
  char32_t previous = 0;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = Utf8Next(utf8, i);
    if (previous != 0) width += m_Font->Kerning(previous, cp, pixelSize);
    if (const GlyphMetrics* m = m_Font->Glyph(cp, pixelSize)) width += m->advance;
    previous = cp;
  }
  return width;
}

float UiBatch::DrawText(std::string_view utf8, glm::vec2 baseline, float pixelSize,
                        const glm::vec4& color) {
  if (m_Font == nullptr || !m_Font->loaded()) return 0.f;
  m_TextScratch.clear();
  float x = baseline.x;
  char32_t previous = 0;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = Utf8Next(utf8, i);
    if (previous != 0) x += m_Font->Kerning(previous, cp, pixelSize);
    // Only the stored position is rounded, while x keeps its fraction so errors do not build up.
    // Advances of 7.4 from 0 place glyphs at 0, 7 and 15.
    m_TextScratch.push_back({cp, std::round(x), std::round(baseline.y), pixelSize});
    if (const GlyphMetrics* m = m_Font->Glyph(cp, pixelSize)) x += m->advance;
    previous = cp;
  }
  DrawGlyphRun(m_TextScratch, color);
  return x - baseline.x;
}

// Bad dimensions or a wrong byte count give the white texture's id, so the caller must compare
// against it to notice failure.
TextureId UiBatch::CreateTexture(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return kWhiteTexture;
  m_Textures.push_back({width, height, {rgba.begin(), rgba.end()}, 1});
  // Ids 0 and 1 have no entry in m_Textures, so the first texture stored gets id 2 and lookups
  // subtract 2.
  return static_cast<TextureId>(m_Textures.size() + 1);
}

// Replaces the pixels in place, so the size is fixed at creation. The revision rises only when the
// copy happens, marking the contents as changed.
bool UiBatch::UpdateTexture(TextureId id, std::span<const std::uint8_t> rgba) {
  if (id < 2 || id - 2 >= m_Textures.size()) return false;
  Texture& t = m_Textures[id - 2];
  if (rgba.size() != t.rgba.size()) return false;
  std::copy(rgba.begin(), rgba.end(), t.rgba.begin());
  ++t.revision;
  return true;
}

const UiBatch::Texture* UiBatch::texture(TextureId id) const {
  if (id < 2 || id - 2 >= m_Textures.size()) return nullptr;
  return &m_Textures[id - 2];
}

}  // namespace engine
