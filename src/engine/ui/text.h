#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

/// A rich-text label laid out in its rectangle. The layout is rebuilt only when the text, a
/// setting, the rectangle or the font metrics changed, so reading it every frame is free.
class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return m_Text; }
  void SetText(std::string_view text);
  float fontSize() const { return m_Settings.fontSize; }
  void SetFontSize(float size);
  TextAlignment alignment() const { return m_Settings.alignment; }
  void SetAlignment(TextAlignment alignment);
  bool wrap() const { return m_Settings.wrap; }
  void SetWrap(bool wrap);
  bool richText() const { return m_Settings.richText; }
  void SetRichText(bool richText);
  void SetLineSpacing(float spacing);
  /// Glyphs drawn, from the start (-1: all); text reveals animate it.
  int maxVisibleCharacters = -1;

  /// The current layout (glyph colours still exclude `color`, which the renderer multiplies).
  const TextLayout& layout();
  /// The laid-out text's size in interface units.
  glm::vec2 preferredSize() { return layout().contentSize(); }

 private:
  std::string m_Text;
  TextLayoutSettings m_Settings;
  TextLayout m_Layout;
  bool m_Dirty = true;
  unsigned m_RectRevision = 0;
  unsigned m_MetricsVersion = 0;
};

}  // namespace engine
