#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/ui_types.h"

namespace engine {

/// Where and how big a glyph is, for one pixel size. Distances in pixels; bearingY is from the
/// baseline up to the top of the bitmap.
struct GlyphMetrics {
  float advance = 0.f;   // pen move to the next glyph
  float bearingX = 0.f;  // pen to the bitmap's left edge
  float bearingY = 0.f;  // baseline to the bitmap's top edge (+Y up)
  float width = 0.f;     // bitmap size
  float height = 0.f;
  UiRect uv;             // in the atlas texture, 0..1 (top-left origin)
  bool inAtlas = false;  // false for blanks, or when the atlas is full (advance still valid)
};

/// The interface font (WenQuanYi Micro Hei by default) rasterised on demand into one 8-bit
/// coverage atlas. Font files are outside input: they are read only when they are regular files
/// of a sane size and parsed by FreeType, which is hardened against hostile fonts. Works without a
/// GL context: the renderer uploads the pixels when they change, and headless code can still
/// measure text. Main thread only.
class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;      // pixels per side
  static constexpr float kMinPixelSize = 4.f;  // sizes are rounded and clamped to this range
  static constexpr float kMaxPixelSize = 160.f;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  /// The first installed candidate for the default font, or "" when none is.
  static std::string FindDefaultFontPath();

  /// Loads `overridePath`, or the default font when it is empty. A requested font that cannot
  /// be used (missing, a folder, not a font, damaged) is one error line naming the file and the
  /// reason, and the default font is loaded instead. True when some font is loaded (path()
  /// names it); false, after saying so, only when the default font is missing or bad too: the
  /// atlas then has no glyphs and text is skipped, but nothing else fails.
  bool Load(std::string_view overridePath = {});
  /// As Load, falling back to `defaultPath` instead of the installed default ("" = none).
  bool Load(std::string_view overridePath, const std::string& defaultPath);
  bool loaded() const { return m_Font != nullptr; }
  const std::string& path() const { return m_Path; }

  /// Metrics of `codepoint` at `pixelSize` (ascent to descent, rounded to whole pixels and
  /// clamped to kMinPixelSize..kMaxPixelSize), rasterised into the atlas on first
  /// use. A codepoint the font lacks gives its "missing" box. nullptr when no font is loaded.
  /// The pointer stays valid until the atlas is destroyed.
  const GlyphMetrics* Glyph(char32_t codepoint, float pixelSize);
  /// True when the font has a real glyph (not the missing box) for `codepoint`.
  bool HasGlyph(char32_t codepoint) const;

  /// Pen advance of `codepoint` at any size (not rounded, nothing rasterised), for layout.
  float Advance(char32_t codepoint, float pixelSize) const;
  /// Vertical metrics at `pixelSize` (not rounded), in pixels: ascent above the baseline
  /// (positive), descent below it (negative), and the baseline-to-baseline distance. 0 without a
  /// font.
  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;
  float LineHeight(float pixelSize) const;
  /// Extra advance between `left` and `right` (usually negative or 0).
  float Kerning(char32_t left, char32_t right, float pixelSize) const;

  /// The atlas: kAtlasSize * kAtlasSize bytes of coverage, row 0 at the top.
  const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
  /// Bumped whenever pixels change, so the renderer knows to upload.
  std::uint32_t revision() const { return m_Revision; }
  /// Rows [first, last) changed since the last TakeDirtyRows; first == last when none. The
  /// renderer uploads only this band.
  std::pair<int, int> TakeDirtyRows();
  int glyphCount() const { return static_cast<int>(m_Glyphs.size()); }

 private:
  struct FontData;
  static float RoundSize(float pixelSize);
  static float ExactSize(float pixelSize);
  bool Pack(int width, int height, int& x, int& y);
  bool Adopt(std::unique_ptr<FontData> font, const std::string& path);
  void WarnUndrawable(char32_t codepoint, const char* reason);

  std::unique_ptr<FontData> m_Font;
  std::string m_Path;
  std::vector<std::uint8_t> m_Pixels;
  std::unordered_map<std::uint64_t, GlyphMetrics> m_Glyphs;  // (size << 32) | codepoint
  int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
  std::uint32_t m_Revision = 0;
  int m_DirtyFirst = 0, m_DirtyLast = 0;  // rows
  bool m_FullLogged = false;
  bool m_GlyphErrorLogged = false;
};

}  // namespace engine
