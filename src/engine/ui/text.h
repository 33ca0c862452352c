#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

/// A rich-text label laid out in its rectangle. The layout is rebuilt only when the text, a
/// setting, the rectangle, the font metrics or the language changed, so reading it every frame
/// is free. It keeps the text it was given and shows that text's translation while the
/// `TextTranslator` is on; a translation too big for the rectangle is drawn smaller until it fits.
class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }

  /// What the label shows: the given text, or its translation.
  const std::string& text() const;
  /// What the label was given, whatever the language.
  const std::string& sourceText() const { return m_Source; }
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
  /// The share of the font size a too big translation is drawn at (1 when it fits).
  float fitScale() { return layout(), m_FitScale; }
  /// Whether the translation is too big for its room even at the smallest scale, and spills.
  bool translationSpills() { return layout(), m_Spills; }

 private:
  static constexpr float kMinFitScale = 0.6f;  // smaller than this is not legible on a phone
  static constexpr float kFitStep = 0.05f;

  void FollowLanguage() const;
  void BuildLayout(const Rect& area);

  std::string m_Source;
  mutable std::string m_Text;
  mutable bool m_Translated = false;
  mutable unsigned m_LanguageVersion = 0;
  float m_FitScale = 1.f;
  bool m_Spills = false;
  TextLayoutSettings m_Settings;
  TextLayout m_Layout;
  TextLayout m_SourceLayout;  // the given text's, the room a translation may take
  mutable bool m_Dirty = true;
  unsigned m_RectRevision = 0;
  unsigned m_MetricsVersion = 0;
};

}  // namespace engine
