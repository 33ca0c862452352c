#include "engine/render/font_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "engine/base/log.h"
#include "engine/render/font_file.h"

namespace engine {

namespace {

constexpr int kGlyphPadding = 1;     // pixels between glyphs, so bilinear filtering never bleeds
constexpr int kMaxQuotedPath = 200;  // bytes of a font path a log line repeats

// Debian and a few other layouts of the same package.
constexpr std::array<std::string_view, 4> kDefaultFontCandidates = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy-microhei/wqy-microhei.ttc",
    "/usr/local/share/fonts/wqy-microhei.ttc",
};

// An interface font must draw at least one of these; a face that maps none of them, or whose
// outline for it is empty, has lost its glyph data (tables cut off or pointing elsewhere).
constexpr std::array<char32_t, 3> kProbeCodepoints = {U'A', U'0', U'口'};

std::string FreeTypeReason(FT_Error error) {
  // FreeType is built without its own message table; its error header writes one on request.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
  case e:                    \
    return s;
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  return "FreeType error " + std::to_string(error);
}

// Long enough to recognise the file, short enough that a hostile name cannot fill the log.
int QuotedLength(const std::string& path) {
  return static_cast<int>(std::min<size_t>(path.size(), kMaxQuotedPath));
}

}  // namespace

// One FreeType face over bytes we read and checked ourselves. Glyphs are loaded unscaled and
// scaled here, so bitmaps and layout share one exact scale (pixel size over ascent-to-descent)
// instead of FreeType's whole-pixel em sizes.
struct FontAtlas::FontData {
  std::vector<std::uint8_t> bytes;  // FreeType reads the face in place
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascent = 0, descent = 0, lineGap = 0;  // font units

  FontData() = default;
  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;
  ~FontData() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  float Scale(float pixelSize) const { return pixelSize / static_cast<float>(ascent - descent); }
  FT_UInt Index(char32_t codepoint) const { return FT_Get_Char_Index(face, codepoint); }

  // Opens `path` as an interface font; nullptr with a short `reason` when it is not one.
  static std::unique_ptr<FontData> Open(const std::string& path, std::string& reason);
};

std::unique_ptr<FontAtlas::FontData> FontAtlas::FontData::Open(const std::string& path,
                                                               std::string& reason) {
  auto bytes = FontFile::Read(path, reason);
  if (!bytes) return nullptr;
  auto font = std::make_unique<FontData>();
  font->bytes = std::move(*bytes);
  if (FT_Error error = FT_Init_FreeType(&font->library)) {
    reason = "cannot be opened: the font library did not start (" + FreeTypeReason(error) + ")";
    return nullptr;
  }
  // A collection (.ttc) holds several faces; the first is the regular one.
  if (FT_Error error =
          FT_New_Memory_Face(font->library, font->bytes.data(),
                             static_cast<FT_Long>(font->bytes.size()), 0, &font->face)) {
    font->face = nullptr;
    reason = "is not a font (" + FreeTypeReason(error) + ")";
    return nullptr;
  }
  FT_Face face = font->face;
  if (!FT_IS_SCALABLE(face)) {
    reason = "has no scalable outlines";
    return nullptr;
  }
  // Without its own map FreeType guesses one from glyph names, which misses characters and
  // would draw boxes in the middle of words; a font that lost its map is damaged.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      (FT_IS_SFNT(face) && FT_Get_CMap_Format(face->charmap) < 0)) {
    reason = "has no Unicode character map";
    return nullptr;
  }
  font->ascent = face->ascender;
  font->descent = face->descender;
  // A negative gap would stack lines on top of each other.
  font->lineGap = std::max(0, face->height - (face->ascender - face->descender));
  if (face->units_per_EM == 0 || font->ascent - font->descent <= 0) {
    reason = "has no usable line height";
    return nullptr;
  }
  for (char32_t codepoint : kProbeCodepoints) {
    const FT_UInt index = font->Index(codepoint);
    if (index == 0) continue;
    if (FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE)) {
      reason = "has glyphs that cannot be read (" + FreeTypeReason(error) + ")";
      return nullptr;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points <= 0) {
      reason = "has damaged glyph tables (no outlines)";
      return nullptr;
    }
    return font;
  }
  reason = "has no glyphs for letters, digits or ideographs";
  return nullptr;
}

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
  return Load(overridePath, FindDefaultFontPath());
}

bool FontAtlas::Load(std::string_view overridePath, const std::string& defaultPath) {
  m_Font.reset();
  m_Glyphs.clear();
  m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
  m_FullLogged = m_GlyphErrorLogged = false;
  m_Path.clear();
  const std::string requested(overridePath);
  std::string requestedReason;
  if (!requested.empty()) {
    if (auto font = FontData::Open(requested, requestedReason))
      return Adopt(std::move(font), requested);
  }
  const bool triedDefault = !requested.empty() && requested == defaultPath;
  std::string defaultReason = requestedReason;
  if (!defaultPath.empty() && !triedDefault) {
    if (auto font = FontData::Open(defaultPath, defaultReason)) {
      if (!requested.empty()) {
        Log::Errorf("font: %.*s: %s; using %s instead", QuotedLength(requested), requested.c_str(),
                    requestedReason.c_str(), defaultPath.c_str());
      }
      return Adopt(std::move(font), defaultPath);
    }
  }
  // Nothing usable: one line that says what was wrong with each font tried.
  std::string message = "font: ";
  if (!requested.empty() && !triedDefault)
    message += requested.substr(0, kMaxQuotedPath) + ": " + requestedReason + "; ";
  if (defaultPath.empty()) {
    message +=
        "WenQuanYi Micro Hei is not installed (install fonts-wqy-microhei or set the font "
        "path)";
  } else {
    message += "the default font " + defaultPath + " " + defaultReason;
  }
  Log::Errorf("%s; text will not be drawn", message.c_str());
  return false;
}

bool FontAtlas::Adopt(std::unique_ptr<FontData> font, const std::string& path) {
  m_Font = std::move(font);
  m_Path = path;
  m_Pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  ++m_Revision;
  m_DirtyFirst = 0;
  m_DirtyLast = kAtlasSize;
  Log::Infof("font: %.*s", QuotedLength(m_Path), m_Path.c_str());
  return true;
}

float FontAtlas::ExactSize(float pixelSize) {
  if (!std::isfinite(pixelSize) || pixelSize < 0.f) return 0.f;
  return pixelSize;
}

float FontAtlas::Advance(char32_t codepoint, float pixelSize) const {
  if (!m_Font) return 0.f;
  FT_Fixed advance = 0;
  if (FT_Get_Advance(m_Font->face, m_Font->Index(codepoint), FT_LOAD_NO_SCALE, &advance) != 0)
    return 0.f;
  return static_cast<float>(advance) * m_Font->Scale(ExactSize(pixelSize));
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

  GlyphMetrics metrics;
  metrics.advance = Advance(codepoint, size);
  const FT_UInt index = m_Font->Index(codepoint);
  FT_Face face = m_Font->face;
  if (FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE);
      error != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    WarnUndrawable(codepoint, error != 0 ? FreeTypeReason(error).c_str() : "not an outline");
    return &m_Glyphs.emplace(key, metrics).first->second;
  }

  // Font units to 26.6 pixels, with the same scale the layout measures with.
  FT_Outline& outline = face->glyph->outline;
  const auto fixedScale = static_cast<FT_Fixed>(std::lround(m_Font->Scale(size) * 64.f * 65536.f));
  FT_Matrix matrix{fixedScale, 0, 0, fixedScale};
  FT_Outline_Transform(&outline, &matrix);
  FT_BBox box{};
  FT_Outline_Get_CBox(&outline, &box);
  // Whole pixels around the ink; kept in 64-bit so a hostile outline cannot overflow them.
  const long long x0 = static_cast<long long>(std::floor(static_cast<double>(box.xMin) / 64.0));
  const long long y0 = static_cast<long long>(std::floor(static_cast<double>(box.yMin) / 64.0));
  const long long x1 = static_cast<long long>(std::ceil(static_cast<double>(box.xMax) / 64.0));
  const long long y1 = static_cast<long long>(std::ceil(static_cast<double>(box.yMax) / 64.0));
  metrics.bearingX = static_cast<float>(x0);
  metrics.bearingY = static_cast<float>(y1);
  const long long width = x1 - x0, height = y1 - y0;
  if (outline.n_points <= 0 || width <= 0 || height <= 0) {
    return &m_Glyphs.emplace(key, metrics).first->second;
  }
  int px = 0, py = 0;
  if (width >= kAtlasSize || height >= kAtlasSize ||
      !Pack(static_cast<int>(width), static_cast<int>(height), px, py)) {
    if (!m_FullLogged) {
      m_FullLogged = true;
      Log::Warningf("font: glyph atlas full (%d glyphs); further glyphs are left blank",
                    glyphCount());
    }
    return &m_Glyphs.emplace(key, metrics).first->second;
  }

  // Rendered straight into its atlas cell: FreeType clips to the bitmap, and a positive pitch
  // puts the top row first, as the atlas stores it.
  FT_Outline_Translate(&outline, static_cast<FT_Pos>(-x0 * 64), static_cast<FT_Pos>(-y0 * 64));
  FT_Bitmap target{};
  target.rows = static_cast<unsigned>(height);
  target.width = static_cast<unsigned>(width);
  target.pitch = kAtlasSize;
  target.buffer = m_Pixels.data() + static_cast<size_t>(py) * kAtlasSize + px;
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Error error = FT_Outline_Get_Bitmap(m_Font->library, &outline, &target))
    WarnUndrawable(codepoint, FreeTypeReason(error).c_str());
  metrics.width = static_cast<float>(width);
  metrics.height = static_cast<float>(height);
  constexpr float inv = 1.f / kAtlasSize;
  metrics.uv = {px * inv, py * inv, static_cast<float>(width) * inv,
                static_cast<float>(height) * inv};
  metrics.inAtlas = true;
  ++m_Revision;
  if (m_DirtyFirst == m_DirtyLast) {
    m_DirtyFirst = py;
    m_DirtyLast = py + static_cast<int>(height);
  } else {
    m_DirtyFirst = std::min(m_DirtyFirst, py);
    m_DirtyLast = std::max(m_DirtyLast, py + static_cast<int>(height));
  }
  return &m_Glyphs.emplace(key, metrics).first->second;
}

// Once per font: a damaged font would otherwise say the same for every glyph of every frame.
void FontAtlas::WarnUndrawable(char32_t codepoint, const char* reason) {
  if (m_GlyphErrorLogged) return;
  m_GlyphErrorLogged = true;
  Log::Warningf("font: %.*s: glyph U+%04X cannot be drawn (%s); such glyphs are left blank",
                QuotedLength(m_Path), m_Path.c_str(), static_cast<unsigned>(codepoint), reason);
}

std::pair<int, int> FontAtlas::TakeDirtyRows() {
  std::pair<int, int> rows{m_DirtyFirst, m_DirtyLast};
  m_DirtyFirst = m_DirtyLast = 0;
  return rows;
}

bool FontAtlas::HasGlyph(char32_t codepoint) const {
  return m_Font && m_Font->Index(codepoint) != 0;
}

float FontAtlas::Ascent(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->ascent) * m_Font->Scale(ExactSize(pixelSize));
}

float FontAtlas::Descent(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->descent) * m_Font->Scale(ExactSize(pixelSize));
}

float FontAtlas::LineHeight(float pixelSize) const {
  if (!m_Font) return 0.f;
  return static_cast<float>(m_Font->ascent - m_Font->descent + m_Font->lineGap) *
         m_Font->Scale(ExactSize(pixelSize));
}

float FontAtlas::Kerning(char32_t left, char32_t right, float pixelSize) const {
  if (!m_Font || !FT_HAS_KERNING(m_Font->face)) return 0.f;
  FT_Vector kerning{};
  if (FT_Get_Kerning(m_Font->face, m_Font->Index(left), m_Font->Index(right), FT_KERNING_UNSCALED,
                     &kerning) != 0)
    return 0.f;
  return static_cast<float>(kerning.x) * m_Font->Scale(ExactSize(pixelSize));
}

}  // namespace engine
