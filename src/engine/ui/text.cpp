#include "engine/ui/text.h"

#include <cmath>

#include "engine/ui/font_metrics.h"

namespace engine {

void Text::SetText(std::string_view text) {
  if (text == m_Text) return;
  m_Text.assign(text);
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
  const RectTransform* rect = rectTransform();
  const unsigned rectRevision = rect != nullptr ? rect->revision() : 0;
  if (m_Dirty || rectRevision != m_RectRevision || m_MetricsVersion != FontMetrics::version()) {
    m_Settings.color = glm::vec4(1.f);
    m_Layout.Build(m_Text, rect != nullptr ? rect->rect() : Rect{}, m_Settings,
                   FontMetrics::Current());
    m_Dirty = false;
    m_RectRevision = rectRevision;
    m_MetricsVersion = FontMetrics::version();
  }
  return m_Layout;
}

}  // namespace engine
