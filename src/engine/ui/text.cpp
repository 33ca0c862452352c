#include "engine/ui/text.h"

#include <cmath>

#include "engine/ui/font_metrics.h"
#include "engine/ui/text_translator.h"

namespace engine {

const std::string& Text::text() const {
  FollowLanguage();
  return m_Text;
}

void Text::SetText(std::string_view text) {
  if (text == m_Source && m_LanguageVersion == TextTranslator::version()) return;
  m_Source.assign(text);
  m_LanguageVersion = TextTranslator::version() - 1;  // translate it afresh
  FollowLanguage();
}

void Text::FollowLanguage() const {
  if (m_LanguageVersion == TextTranslator::version()) return;
  m_LanguageVersion = TextTranslator::version();
  m_Translated = TextTranslator::Translate(m_Source, m_Text);
  if (!m_Translated) m_Text.assign(m_Source);
  // The layout depends on what is shown, not on what was given.
  m_Dirty = true;
}

void Text::SetFontSize(float size) {
  if (!(size > 0.f) || !std::isfinite(size) || size == m_Settings.fontSize) return;
  m_Settings.fontSize = size;
  m_Dirty = true;
}

void Text::SetAlignment(TextAlignment alignment) {
  if (alignment == m_Settings.alignment) return;
  m_Settings.alignment = alignment;
  m_Dirty = true;
}

void Text::SetWrap(bool wrap) {
  if (wrap == m_Settings.wrap) return;
  m_Settings.wrap = wrap;
  m_Dirty = true;
}

void Text::SetRichText(bool richText) {
  if (richText == m_Settings.richText) return;
  m_Settings.richText = richText;
  m_Dirty = true;
}

void Text::SetLineSpacing(float spacing) {
  if (!(spacing > 0.f) || spacing == m_Settings.lineSpacing) return;
  m_Settings.lineSpacing = spacing;
  m_Dirty = true;
}

const TextLayout& Text::layout() {
  FollowLanguage();
  const RectTransform* rect = rectTransform();
  const unsigned rectRevision = rect != nullptr ? rect->revision() : 0;
  if (m_Dirty || rectRevision != m_RectRevision || m_MetricsVersion != FontMetrics::version()) {
    BuildLayout(rect != nullptr ? rect->rect() : Rect{});
    m_Dirty = false;
    m_RectRevision = rectRevision;
    m_MetricsVersion = FontMetrics::version();
  }
  return m_Layout;
}

void Text::BuildLayout(const Rect& area) {
  m_Settings.color = glm::vec4(1.f);
  m_FitScale = 1.f;
  m_Spills = false;
  const IFontMetrics& metrics = FontMetrics::Current();
  m_Layout.Build(m_Text, area, m_Settings, metrics);
  if (!m_Translated || !(area.width() > 0.f) || !(area.height() > 0.f)) return;
  // A translation may run longer than the words the rectangle was made for. It may take as much
  // room as the rectangle or the original text, whichever is bigger, so a label that already
  // spilled over by design does not shrink for it.
  m_SourceLayout.Build(m_Source, area, m_Settings, metrics);
  const glm::vec2 room = glm::max(area.size(), m_SourceLayout.contentSize());
  constexpr float kSlack = 0.5f;  // interface units of rounding
  auto fits = [&] {
    const glm::vec2 size = m_Layout.contentSize();
    return size.x <= room.x + kSlack && size.y <= room.y + kSlack;
  };
  const float fontSize = m_Settings.fontSize;
  while (!fits() && m_FitScale - kFitStep >= kMinFitScale - 1e-4f) {
    m_FitScale -= kFitStep;
    m_Settings.fontSize = fontSize * m_FitScale;
    m_Layout.Build(m_Text, area, m_Settings, metrics);
  }
  m_Spills = !fits();
  m_Settings.fontSize = fontSize;
}

}  // namespace engine
