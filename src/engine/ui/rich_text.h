#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

class IFontMetrics;

enum class TextAlignment : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextLayoutSettings {
  float fontSize = 36.f;  // interface units
  glm::vec4 color{1.f};
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;         // break lines at the area's width
  bool richText = true;     // read <color>, <size>, <sprite> tags
  float lineSpacing = 1.f;  // multiple of the font's line height
};

/// One placed character or inline sprite. `position` is the left end of its baseline in the
/// area's space (y up).
struct TextGlyph {
  char32_t codepoint = 0;
  glm::vec2 position{0.f};
  float size = 0.f;     // font size of this glyph (after <size>)
  float advance = 0.f;  // width taken on the line
  glm::vec4 color{1.f};
  int line = 0;
  int spriteOffset = -1;  // inline sprite: its name is spriteName(glyph)
  int spriteLength = 0;
  bool isSprite() const { return spriteOffset >= 0; }
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float width = 0.f;
  float height = 0.f;  // distance to the next line's top
  float ascent = 0.f;
  float baseline = 0.f;  // y of the baseline in the area's space
};

/// Rich-text parsing and layout into a rectangle. Tags: <color=#RRGGBB> and <color=#RRGGBBAA>
/// with </color>, <size=N%> (of the base size) or <size=N> (units) with </size>,
/// <sprite name="N"> (an inline sprite an em high, as wide as the sprite's aspect), <br>; an
/// actual line feed breaks the line too. Anything else in angle brackets is drawn as written.
/// Lines wrap at spaces and between any two CJK characters (never before closing or after
/// opening CJK punctuation); a word longer than the line is cut where it overflows. Malformed
/// UTF-8 is drawn as U+FFFD. Rebuilding reuses its buffers: once they have grown to a text's
/// size, laying it out again does not allocate.
class TextLayout {
 public:
  static constexpr int kMaxTagDepth = 16;  // nested <color>/<size>; deeper tags are ignored

  void Build(std::string_view text, const Rect& area, const TextLayoutSettings& settings,
             const IFontMetrics& metrics);

  const std::vector<TextGlyph>& glyphs() const { return m_Glyphs; }
  const std::vector<TextLine>& lines() const { return m_Lines; }
  /// Name of an inline sprite glyph (empty for characters).
  std::string_view spriteName(const TextGlyph& glyph) const;
  /// Width of the widest line and height of all lines.
  glm::vec2 contentSize() const { return m_ContentSize; }
  /// The text without tags, in UTF-8 (sprites as U+FFFC), for tests and text reveals.
  std::string PlainText() const;

 private:
  void Parse(std::string_view text, const TextLayoutSettings& settings,
             const IFontMetrics& metrics);
  void BreakLines(float width, const TextLayoutSettings& settings, const IFontMetrics& metrics);
  void Place(const Rect& area, const TextLayoutSettings& settings);

  std::string m_Source;  // sprite names point into it
  std::vector<TextGlyph> m_Glyphs;
  std::vector<int> m_HardBreaks;  // glyph indices that start a new line
  std::vector<TextLine> m_Lines;
  glm::vec2 m_ContentSize{0.f};
};

}  // namespace engine
