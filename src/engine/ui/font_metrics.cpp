/*
 * Classifies characters for line breaking and hands out one global set of glyph metrics, falling
 * back to fixed-width ones when none is installed.
 */
#include "engine/ui/font_metrics.h"

namespace engine {

namespace {
const MonospaceFontMetrics s_Fallback;
const IFontMetrics* s_Current = nullptr;
unsigned s_Version = 1;
}  // namespace

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK symbols and punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool IsWide(char32_t c) {
  // U+00D7 takes a full em without becoming a place where a line may break.
  return IsCjk(c) || c == 0x00D7;
}

float MonospaceFontMetrics::Advance(char32_t codepoint, float size) const {
  return IsWide(codepoint) ? size : size * 0.5f;
}

const IFontMetrics& FontMetrics::Current() {
  return s_Current != nullptr ? *s_Current : static_cast<const IFontMetrics&>(s_Fallback);
}

void FontMetrics::SetCurrent(const IFontMetrics* metrics) {
  // Only the pointer is kept, so the metrics must outlive their installation; reinstalling the
  // same ones still bumps the version.
  s_Current = metrics;
  ++s_Version;
}

unsigned FontMetrics::version() {
  return s_Version;
}

}  // namespace engine
