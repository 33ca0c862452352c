#include "engine/ui/text_translator.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void TextTranslator::Install(StringTable table) {
  s_Table = std::move(table);
  ++s_Version;
}

void TextTranslator::SetEnabled(bool enabled) {
  if (enabled == s_Enabled) return;
  s_Enabled = enabled;
  ++s_Version;
}

bool TextTranslator::Translate(std::string_view text, std::string& out) {
  // Numbers, counters and names in Latin letters change every frame and never need a look-up.
  if (!s_Enabled || IsAscii(text)) return false;
  return s_Table.Translate(text, out);
}

}  // namespace engine
