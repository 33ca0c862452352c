#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ui_types.h"

namespace engine {

class FontAtlas;

/// One glyph placed by a text layout: its pen position on the baseline, in screen pixels.
struct PositionedGlyph {
  char32_t codepoint = 0;
  float x = 0.f, y = 0.f;  // baseline origin, bottom-left screen origin, +Y up
  float pixelSize = 16.f;
};

/// Reads the code point at `offset` in `text` and moves `offset` past it. Malformed, overlong
/// or truncated sequences and surrogates give U+FFFD and skip one byte, so bad text can never
/// read past the end.
char32_t Utf8Next(std::string_view text, std::size_t& offset);

/// The interface's drawing back end: a list of coloured, textured quads in screen pixels,
/// drawn after the 3-D scene in the order given (painter's order; no depth). Quads are clipped
/// on the CPU to the innermost clip rectangle, so clipping costs no extra draw calls.
/// Consecutive quads with the same texture share one draw call.
///
/// Per frame: the renderer calls Begin, every registered drawer (Renderer::AddUiDrawer) adds
/// its quads, and the renderer draws the batch. Coordinates have the origin at the bottom-left
/// of the window and +Y up, in physical pixels (screenWidth() x screenHeight()).
class UiBatch {
 public:
  struct Vertex {
    glm::vec2 position;  // pixels
    glm::vec2 uv;
    std::uint32_t color;  // RGBA8, R in the lowest byte
  };
  struct Command {
    TextureId texture;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
    std::uint32_t layer = 0;  // 0: screen pixels; n: worldLayers()[n - 1]
  };
  struct Texture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 at the top
    std::uint32_t revision = 1;      // bumped on every change, for upload
  };

  UiBatch();

  /// Starts a frame of `width` x `height` pixels: drops last frame's quads and clips.
  void Begin(int width, int height);
  int screenWidth() const { return m_Width; }
  int screenHeight() const { return m_Height; }

  /// The font the batch draws text with (may be unloaded); set by the renderer.
  FontAtlas* font() const { return m_Font; }
  void SetFont(FontAtlas* font) { m_Font = font; }

  /// A quad covering `rect`, sampling `uv` of `texture`, multiplied by `color` (linear RGBA
  /// 0..1). Empty or fully clipped quads add nothing.
  void DrawQuad(const UiRect& rect, const UiRect& uv, const glm::vec4& color,
                TextureId texture = kWhiteTexture);
  /// Plain coloured rectangle.
  void DrawRect(const UiRect& rect, const glm::vec4& color) {
    DrawQuad(rect, {0.f, 0.f, 1.f, 1.f}, color, kWhiteTexture);
  }
  /// A convex polygon of at most kMaxPolygonPoints corners in order (either winding), each
  /// with its texture point; clipped like quads. Used for rotated widgets and radial fills.
  /// Fewer than three points, or more than the limit, add nothing.
  static constexpr int kMaxPolygonPoints = 8;
  void DrawPolygon(std::span<const glm::vec2> points, std::span<const glm::vec2> uvs,
                   const glm::vec4& color, TextureId texture = kWhiteTexture);
  /// Glyphs laid out by the caller, all in `color`, from font(). Glyphs the atlas cannot hold
  /// and blanks draw nothing. Does nothing without a loaded font. `baseline` is the unit
  /// direction text runs along: anything but +X draws the glyphs turned with it.
  void DrawGlyphRun(std::span<const PositionedGlyph> glyphs, const glm::vec4& color,
                    glm::vec2 baseline = {1.f, 0.f});
  /// One line of UTF-8 text from its baseline origin, without wrapping or markup (for debug
  /// text; the interface's Text does real layout). Returns the advance width in pixels.
  float DrawText(std::string_view utf8, glm::vec2 baseline, float pixelSize,
                 const glm::vec4& color);
  /// Width in pixels DrawText would advance.
  float MeasureText(std::string_view utf8, float pixelSize);

  /// Restricts later quads to `rect` intersected with the current clip, until the matching
  /// PopClip. Unbalanced pops are ignored.
  void PushClip(const UiRect& rect);
  void PopClip();
  /// The clip in force (the whole screen when none is pushed).
  UiRect currentClip() const;

  /// Quads added until EndWorldLayer are in the plane of `toWorld` (its local x, y, in the
  /// units the caller chose) rather than screen pixels, unclipped: the renderer draws them in
  /// the 3-D pass, depth-tested against the scene (world-space canvases).
  void BeginWorldLayer(const glm::mat4& toWorld);
  void EndWorldLayer();
  const std::vector<glm::mat4>& worldLayers() const { return m_WorldLayers; }

  /// Registers an RGBA8 texture (row 0 at the top) and returns its id; the renderer uploads it
  /// on first use. Returns kWhiteTexture when the size or data are invalid.
  TextureId CreateTexture(int width, int height, std::span<const std::uint8_t> rgba);
  /// Replaces the pixels of a texture made by CreateTexture; false for an unknown id or a size
  /// mismatch.
  bool UpdateTexture(TextureId id, std::span<const std::uint8_t> rgba);
  const Texture* texture(TextureId id) const;

  const std::vector<Vertex>& vertices() const { return m_Vertices; }
  const std::vector<std::uint32_t>& indices() const { return m_Indices; }
  const std::vector<Command>& commands() const { return m_Commands; }

 private:
  void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               std::uint32_t color, TextureId texture);
  void AddIndices(std::uint32_t count, TextureId texture);

  std::vector<Vertex> m_Vertices;
  std::vector<std::uint32_t> m_Indices;
  std::vector<Command> m_Commands;
  std::vector<UiRect> m_Clips;
  std::vector<Texture> m_Textures;  // index = id - 2
  std::vector<glm::mat4> m_WorldLayers;
  std::uint32_t m_Layer = 0;
  std::vector<PositionedGlyph> m_TextScratch;
  FontAtlas* m_Font = nullptr;
  int m_Width = 0, m_Height = 0;
};

}  // namespace engine
