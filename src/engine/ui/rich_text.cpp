/*
 * Turns tagged UTF-8 text into positioned glyphs in three passes that Build runs in a fixed order.
 * Parse strips the tags and fills the glyph list and the hard breaks, BreakLines groups glyph
 * indices into lines, and Place gives the glyphs their coordinates and line numbers. The passes
 * communicate through the member vectors, so none can run before the one ahead of it. Sprite
 * glyphs hold offsets into the stored copy of the source, which ties them to the latest Build.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/hex_color.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/sprite_registry.h"

namespace engine {

namespace {

constexpr char32_t kObject = 0xFFFC;  // stands for an inline sprite

// Continuation bytes carry six bits each below a lead byte that tells the length: 0xFFFC becomes
// EF BF BC.
void EncodeUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Strips one matching pair. The length test keeps a lone quote from serving as both ends. The
// result is a view into the same storage, which the sprite offsets in Parse depend on.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// `color` is written only on success, so a failed parse leaves the caller's value alone.
bool ParseTagColor(std::string_view value, glm::vec4& color) {
  const std::optional<glm::vec4> parsed = ParseHexColor(Unquote(value));
  if (parsed) color = *parsed;
  return parsed.has_value();
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters that may not start a line after CJK text. The ASCII marks are included because they
// can follow a CJK character directly.
bool IsClosingPunctuation(char32_t c) {
  static constexpr char32_t kClosing[] = {0xFF0C, 0x3002, 0x3001, 0xFF01, 0xFF1F, 0xFF1B, 0xFF1A,
                                          0xFF09, 0x300D, 0x300F, 0x3011, 0x300B, 0x3009, 0x2026,
                                          ',',    '.',    '!',    '?',    ';',    ':',    ')'};
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

bool IsOpeningPunctuation(char32_t c) {
  static constexpr char32_t kOpening[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x300A, 0x3008, '('};
  return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

// Sprites count as CJK here, so a line can break beside one without a space.
bool BreaksLikeCjk(const TextGlyph& g) {
  return g.isSprite() || IsCjk(g.codepoint);
}

// May a line start at `b`, right after `a`?
bool CanBreakBetween(const TextGlyph& a, const TextGlyph& b) {
  if (IsSpace(b.codepoint) && !b.isSprite()) return false;  // spaces hang at the line's end
  if (IsSpace(a.codepoint) && !a.isSprite()) return true;
  if (!BreaksLikeCjk(a) && !BreaksLikeCjk(b)) return false;
  if (!b.isSprite() && IsClosingPunctuation(b.codepoint)) return false;
  if (!a.isSprite() && IsOpeningPunctuation(a.codepoint)) return false;
  return true;
}

}  // namespace

// The view points into m_Source, so it must not be kept across the next Build.
std::string_view TextLayout::spriteName(const TextGlyph& glyph) const {
  if (!glyph.isSprite()) return {};
  return std::string_view(m_Source).substr(glyph.spriteOffset, glyph.spriteLength);
}

void TextLayout::Build(std::string_view text, const Rect& area, const TextLayoutSettings& settings,
                       const IFontMetrics& metrics) {
  // The copy comes first, and Parse reads the copy instead of `text`, so that sprite offsets refer
  // to storage this object owns.
  m_Source.assign(text);
  Parse(m_Source, settings, metrics);
  // A width of zero means no wrapping, so an area without width also gives unwrapped lines.
  BreakLines(settings.wrap ? area.width() : 0.f, settings, metrics);
  Place(area, settings);
}

void TextLayout::Parse(std::string_view text, const TextLayoutSettings& settings,
                       const IFontMetrics& metrics) {
  m_Glyphs.clear();
  m_HardBreaks.clear();
  glm::vec4 colors[kMaxTagDepth];
  float sizes[kMaxTagDepth];
  int colorDepth = 0, sizeDepth = 0;
  // With 17 nested colours the last is only counted, and the first </color> takes back that count,
  // leaving the 16th in force. Colour and size have separate stacks, so their tags may overlap
  // without nesting.
  int colorOverflow = 0, sizeOverflow = 0;  // pushes past the depth, so their pops match
  const auto color = [&] { return colorDepth > 0 ? colors[colorDepth - 1] : settings.color; };
  const auto size = [&] { return sizeDepth > 0 ? sizes[sizeDepth - 1] : settings.fontSize; };

  std::size_t i = 0;
  while (i < text.size()) {
    if (settings.richText && text[i] == '<') {
      // Takes the nearest '>'. In "a < b <br>" the first candidate is " b <br", which is unknown,
      // so its '<' is drawn as text and the scan goes on to find the real <br>.
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        // A closing tag with nothing open is still recognised, so it vanishes instead of being
        // drawn.
        if (tag == "/color") {
          if (colorOverflow > 0) {
            --colorOverflow;
          } else if (colorDepth > 0) {
            --colorDepth;
          }
        } else if (tag.starts_with("color=")) {
          glm::vec4 parsed;
          known = ParseTagColor(tag.substr(6), parsed);
          if (known) {
            if (colorDepth < kMaxTagDepth) {
              colors[colorDepth++] = parsed;
            } else {
              ++colorOverflow;
            }
          }
        } else if (tag == "/size") {
          if (sizeOverflow > 0) {
            --sizeOverflow;
          } else if (sizeDepth > 0) {
            --sizeDepth;
          }
        } else if (tag.starts_with("size=")) {
          std::string_view value = Unquote(tag.substr(5));
          const bool percent = !value.empty() && value.back() == '%';
          if (percent) value.remove_suffix(1);
          float number = 0.f;
          const auto [end, error] =
              std::from_chars(value.data(), value.data() + value.size(), number);
          // The whole value must be a number, so "20px" is refused. from_chars also accepts "inf"
          // and "nan", hence the finite test.
          known = error == std::errc() && end == value.data() + value.size() &&
                  std::isfinite(number) && number > 0.f;
          if (known) {
            // Percentages refer to the base size and not to the enclosing tag: with a base of 36,
            // 50% gives 18 even inside <size=80>.
            const float resolved = percent ? settings.fontSize * number / 100.f : number;
            if (sizeDepth < kMaxTagDepth) {
              sizes[sizeDepth++] = resolved;
            } else {
              ++sizeOverflow;
            }
          }
        } else if (tag.starts_with("sprite name=")) {
          const std::string_view name = Unquote(tag.substr(12));
          known = !name.empty();
          if (known) {
            TextGlyph glyph;
            glyph.codepoint = kObject;
            glyph.size = size();
            glyph.color = color();
            // Valid because `name` is a view into `text`; an offset, unlike a pointer, still holds
            // if the layout is copied.
            glyph.spriteOffset = static_cast<int>(name.data() - text.data());
            glyph.spriteLength = static_cast<int>(name.size());
            const SpriteInfo* info = SpriteRegistry::Find(name);
            // An unknown sprite or one without height takes a square. A 64 by 32 sprite at size 36
            // advances 72.
            const float aspect =
                info != nullptr && info->size.y > 0.f ? info->size.x / info->size.y : 1.f;
            glyph.advance = glyph.size * aspect;
            m_Glyphs.push_back(glyph);
          }
        } else if (tag == "br") {
          // Stores the index of the glyph that will come next: "ab<br>c" stores 2. Consecutive
          // breaks store the same index again, which later yields empty lines.
          m_HardBreaks.push_back(static_cast<int>(m_Glyphs.size()));
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    const char32_t c = Utf8Next(text, i);
    if (c == '\n') {
      m_HardBreaks.push_back(static_cast<int>(m_Glyphs.size()));
      continue;
    }
    // Dropped so that CR LF makes a single break.
    if (c == '\r') continue;
    TextGlyph glyph;
    glyph.codepoint = c;
    glyph.size = size();
    glyph.color = color();
    glyph.advance = metrics.Advance(c, glyph.size);
    m_Glyphs.push_back(glyph);
  }
}

// Greedy wrapping in one pass. `lastBreak` is the latest index at which a new line could start, or
// -1. closeLine resets it and `lineStart`, but `lineWidth` is left to the caller.
void TextLayout::BreakLines(float width, const TextLayoutSettings& settings,
                            const IFontMetrics& metrics) {
  m_Lines.clear();
  const bool wrap = width > 0.f;
  const int count = static_cast<int>(m_Glyphs.size());
  std::size_t hard = 0;
  int lineStart = 0;
  int lastBreak = -1;
  float lineWidth = 0.f;

  auto closeLine = [&](int end) {
    TextLine line;
    line.firstGlyph = lineStart;
    line.glyphCount = end - lineStart;
    float visible = 0.f, running = 0.f;
    float tallest = 0.f, ascent = 0.f;
    for (int k = lineStart; k < end; ++k) {
      const TextGlyph& g = m_Glyphs[k];
      running += g.advance;
      // The width stops at the last visible glyph, so trailing spaces do not disturb alignment,
      // though they stay in the glyph count.
      if (!IsSpace(g.codepoint) || g.isSprite()) visible = running;
      tallest = std::max(tallest, metrics.LineHeight(g.size));
      ascent = std::max(ascent, metrics.Ascent(g.size));
    }
    // An empty line has no glyphs to measure and takes its height from the base font size.
    if (end == lineStart) {
      tallest = metrics.LineHeight(settings.fontSize);
      ascent = metrics.Ascent(settings.fontSize);
    }
    line.width = visible;
    line.height = tallest * settings.lineSpacing;
    line.ascent = ascent;
    m_Lines.push_back(line);
    lineStart = end;
    lastBreak = -1;
  };

  for (int i = 0; i < count; ++i) {
    // A loop, because several breaks can share an index: the first closes the text so far, the
    // others close empty lines.
    while (hard < m_HardBreaks.size() && m_HardBreaks[hard] == i) {
      closeLine(i);
      lineWidth = 0.f;
      ++hard;
    }
    const TextGlyph& g = m_Glyphs[i];
    if (i > lineStart && CanBreakBetween(m_Glyphs[i - 1], g)) lastBreak = i;
    // Requiring i > lineStart puts at least one glyph on a wrapped line, so a glyph wider than the
    // area cannot stall the loop.
    if (wrap && i > lineStart && lineWidth + g.advance > width && !IsSpace(g.codepoint)) {
      const int breakAt = lastBreak > lineStart ? lastBreak : i;
      closeLine(breakAt);
      lineWidth = 0.f;
      // Glyphs between the break and i move to the new line, so their width and break points are
      // worked out again. With width 5 and unit advances, "aa bbbb" overflows at index 5, breaks
      // at 3 and carries two glyphs over.
      for (int k = lineStart; k < i; ++k) lineWidth += m_Glyphs[k].advance;
      for (int k = lineStart + 1; k <= i; ++k) {
        if (CanBreakBetween(m_Glyphs[k - 1], m_Glyphs[k])) lastBreak = k;
      }
    }
    lineWidth += g.advance;
  }
  // Breaks after the last glyph: "a\n" gives the line "a" and then an empty one. The final
  // closeLine runs regardless, so empty text still has one line.
  while (hard < m_HardBreaks.size()) {
    closeLine(count);
    ++hard;
  }
  closeLine(count);
}

void TextLayout::Place(const Rect& area, const TextLayoutSettings& settings) {
  float total = 0.f;
  float widest = 0.f;
  for (const TextLine& line : m_Lines) {
    total += line.height;
    widest = std::max(widest, line.width);
  }
  m_ContentSize = {widest, total};
  const int alignment = static_cast<int>(settings.alignment);
  // Relies on the enum's order, three columns to a row: LowerCenter is 7, giving row 2 and column
  // 1.
  const int row = alignment / 3, column = alignment % 3;
  float top = area.max.y;
  if (row == 1) top = area.center().y + total * 0.5f;
  if (row == 2) top = area.min.y + total;

  for (int index = 0; index < static_cast<int>(m_Lines.size()); ++index) {
    TextLine& line = m_Lines[index];
    // y points up, so lines descend from `top`. With top 100, ascent 30 and line height 40, the
    // baselines fall at 70 and 30.
    line.baseline = top - line.ascent;
    float x = area.min.x;
    if (column == 1) x = area.center().x - line.width * 0.5f;
    if (column == 2) x = area.max.x - line.width;
    for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      TextGlyph& g = m_Glyphs[k];
      g.position = {x, line.baseline};
      g.line = index;
      x += g.advance;
    }
    top -= line.height;
  }
}

// Line feeds come from the line numbers set by Place, so wrapped lines are separated too, and
// skipped numbers reproduce empty lines in between. Empty lines at the end have no glyph and add
// nothing.
std::string TextLayout::PlainText() const {
  std::string out;
  int line = 0;
  for (const TextGlyph& g : m_Glyphs) {
    while (g.line > line) {
      out += '\n';
      ++line;
    }
    EncodeUtf8(g.codepoint, out);
  }
  return out;
}

}  // namespace engine
