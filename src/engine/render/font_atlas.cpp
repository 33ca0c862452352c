#include "engine/render/font_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/base/log.h"

namespace engine {

struct FontAtlas::FontData {
  std::vector<unsigned char> bytes;  // stb_truetype reads the file in place
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

namespace {

constexpr int kGlyphPadding = 1;  // pixels between glyphs, so bilinear filtering never bleeds

// Debian and a few other layouts of the same package.
constexpr std::array<std::string_view, 4> kDefaultFontCandidates = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy-microhei/wqy-microhei.ttc",
    "/usr/local/share/fonts/wqy-microhei.ttc",
};

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::string FontAtlas::FindDefaultFontPath() {
  std::error_code error;
  for (std::string_view candidate : kDefaultFontCandidates) {
    if (std::filesystem::is_regular_file(candidate, error)) return std::string(candidate);
  }
  return {};
}

bool FontAtlas::Load(std::string_view overridePath) {
  m_Font.reset();
  m_Glyphs.clear();
  m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
  m_FullLogged = false;
  m_Path = overridePath.empty() ? FindDefaultFontPath() : std::string(overridePath);
  if (m_Path.empty()) {
    Log::Error(
        "font: WenQuanYi Micro Hei not found (install fonts-wqy-microhei or set the font "
        "path); text will not be drawn");
    return false;
  }
  auto font = std::make_unique<FontData>();
  std::ifstream in(m_Path, std::ios::binary | std::ios::ate);
  if (in) {
    const std::streamoff size = in.tellg();
    if (size > 0) {
      font->bytes.resize(static_cast<size_t>(size));
      in.seekg(0);
      if (!in.read(reinterpret_cast<char*>(font->bytes.data()), size)) font->bytes.clear();
    }
  }
  // A collection (.ttc) holds several faces; the first is the regular one. Offsets are checked
  // before stb_truetype reads the tables, since it trusts its input.
  const int offset =
      font->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->bytes.data(), 0) : -1;
  if (offset < 0 || static_cast<size_t>(offset) + 12 > font->bytes.size() ||
      !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
    Log::Errorf("font: %s: missing or not a TrueType font; text will not be drawn", m_Path.c_str());
    return false;
  }
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
  m_Font = std::move(font);
  m_Pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  ++m_Revision;
  m_DirtyFirst = 0;
  m_DirtyLast = kAtlasSize;
  Log::Infof("font: %s", m_Path.c_str());
  return true;
}

float FontAtlas::ExactSize(float pixelSize) {
  if (!std::isfinite(pixelSize) || pixelSize < 0.f) return 0.f;
  return pixelSize;
}

float FontAtlas::Advance(char32_t codepoint, float pixelSize) const {
  if (!m_Font) return 0.f;
  int advance = 0, leftBearing = 0;
  stbtt_GetCodepointHMetrics(&m_Font->info, static_cast<int>(codepoint), &advance, &leftBearing);
  return static_cast<float>(advance) *
         stbtt_ScaleForPixelHeight(&m_Font->info, ExactSize(pixelSize));
}

float FontAtlas::RoundSize(float pixelSize) {
  if (!std::isfinite(pixelSize)) pixelSize = kMinPixelSize;
  return std::clamp(std::round(pixelSize), kMinPixelSize, kMaxPixelSize);
}

bool FontAtlas::Pack(int width, int height, int& x, int& y) {
  if (width + kGlyphPadding > kAtlasSize || height + kGlyphPadding > kAtlasSize) return false;
  if (m_ShelfX + width + kGlyphPadding > kAtlasSize) {
    m_ShelfY += m_ShelfHeight;
    m_ShelfX = 0;
    m_ShelfHeight = 0;
  }
  if (m_ShelfY + height + kGlyphPadding > kAtlasSize) return false;
  x = m_ShelfX + kGlyphPadding;
  y = m_ShelfY + kGlyphPadding;
  m_ShelfX += width + kGlyphPadding;
  m_ShelfHeight = std::max(m_ShelfHeight, height + kGlyphPadding);
  return true;
}

const GlyphMetrics* FontAtlas::Glyph(char32_t codepoint, float pixelSize) {
  if (!m_Font) return nullptr;
  const float size = RoundSize(pixelSize);
  const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | codepoint;
  if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return &it->second;

  const stbtt_fontinfo& info = m_Font->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, size);
  const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &leftBearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);

  GlyphMetrics metrics;
  metrics.advance = static_cast<float>(advance) * scale;
  metrics.bearingX = static_cast<float>(x0);
  metrics.bearingY = static_cast<float>(-y0);  // stb's boxes grow downwards from the baseline
  const int width = x1 - x0, height = y1 - y0;
  int px = 0, py = 0;
  if (width > 0 && height > 0) {
    if (Pack(width, height, px, py)) {
      stbtt_MakeGlyphBitmap(&info, m_Pixels.data() + static_cast<size_t>(py) * kAtlasSize + px,
                            width, height, kAtlasSize, scale, scale, index);
      metrics.width = static_cast<float>(width);
      metrics.height = static_cast<float>(height);
      constexpr float inv = 1.f / kAtlasSize;
      metrics.uv = {px * inv, py * inv, width * inv, height * inv};
      metrics.inAtlas = true;
      ++m_Revision;
      if (m_DirtyFirst == m_DirtyLast) {
        m_DirtyFirst = py;
        m_DirtyLast = py + height;
      } else {
        m_DirtyFirst = std::min(m_DirtyFirst, py);
        m_DirtyLast = std::max(m_DirtyLast, py + height);
      }
    } else if (!m_FullLogged) {
      m_FullLogged = true;
      Log::Warningf("font: glyph atlas full (%d glyphs); further glyphs are left blank",
                    glyphCount());
    }
  }
  return &m_Glyphs.emplace(key, metrics).first->second;
}

std::pair<int, int> FontAtlas::TakeDirtyRows() {
  std::pair<int, int> rows{m_DirtyFirst, m_DirtyLast};
  m_DirtyFirst = m_DirtyLast = 0;
  return rows;
}

bool FontAtlas::HasGlyph(char32_t codepoint) const {
  return m_Font && stbtt_FindGlyphIndex(&m_Font->info, static_cast<int>(codepoint)) != 0;
}

float FontAtlas::Ascent(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->ascent) *
         stbtt_ScaleForPixelHeight(&m_Font->info, ExactSize(pixelSize));
}

float FontAtlas::Descent(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->descent) *
         stbtt_ScaleForPixelHeight(&m_Font->info, ExactSize(pixelSize));
}

float FontAtlas::LineHeight(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->ascent - m_Font->descent + m_Font->lineGap) *
         stbtt_ScaleForPixelHeight(&m_Font->info, ExactSize(pixelSize));
}

float FontAtlas::Kerning(char32_t left, char32_t right, float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&m_Font->info, static_cast<int>(left),
                                                          static_cast<int>(right))) *
         stbtt_ScaleForPixelHeight(&m_Font->info, ExactSize(pixelSize));
}

}  // namespace engine
