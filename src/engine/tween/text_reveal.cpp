#include "engine/tween/text_reveal.h"

#include <cstdint>

#include "engine/base/random.h"

namespace engine::text_reveal {
namespace {

constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kMaxTagBytes = 128;  // a longer "<...>" is text, not markup

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte stands alone rather than swallowing its neighbours
}

/// Bytes of the markup tag starting at `at`, or 0 when the '<' there is plain text.
std::size_t TagLength(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '<') return 0;
  for (std::size_t i = at + 1; i < text.size() && i - at <= kMaxTagBytes; ++i) {
    char c = text[i];
    if (c == '>') return i == at + 1 ? 0 : i - at + 1;
    if (c == '<' || c == '\n') return 0;
  }
  return 0;
}

bool IsSpriteTag(std::string_view tag) {
  return tag.substr(0, 7) == "<sprite";
}

bool KeepsLayout(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

}  // namespace

int CountGlyphs(std::string_view text, bool richText) {
  int glyphs = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = richText ? TagLength(text, i) : 0) {
      glyphs += IsSpriteTag(text.substr(i, tag)) ? 1 : 0;
      i += tag;
      continue;
    }
    i += static_cast<std::size_t>(Utf8Length(static_cast<unsigned char>(text[i])));
    ++glyphs;
  }
  return glyphs;
}

std::string_view ScrambleCharacters(ScrambleMode mode, std::string_view custom) {
  switch (mode) {
    case ScrambleMode::All:
      return kAll;
    case ScrambleMode::Uppercase:
      return kUpper;
    case ScrambleMode::Lowercase:
      return kLower;
    case ScrambleMode::Numerals:
      return kDigits;
    case ScrambleMode::Custom:
      return custom.empty() ? kAll : custom;
    case ScrambleMode::None:
      break;
  }
  return {};
}

void Reveal(std::string_view text, std::string_view previous, int shown, bool richText,
            std::string_view scrambleSet, Random& rng, std::string& out) {
  out.clear();
  int glyph = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = richText ? TagLength(text, i) : 0) {
      std::string_view markup = text.substr(i, tag);
      i += tag;
      if (!IsSpriteTag(markup)) {
        out.append(markup);  // markup always stays, so colours and sizes open and close
        continue;
      }
      if (glyph < shown) {
        out.append(markup);
      } else if (!scrambleSet.empty()) {
        out.push_back(
            scrambleSet[rng.NextUIntBelow(static_cast<std::uint32_t>(scrambleSet.size()))]);
      }
      ++glyph;
      continue;
    }
    auto length = static_cast<std::size_t>(Utf8Length(static_cast<unsigned char>(text[i])));
    if (glyph < shown) {
      out.append(text.substr(i, length));
    } else if (!scrambleSet.empty()) {
      out.push_back(
          KeepsLayout(text[i])
              ? text[i]
              : scrambleSet[rng.NextUIntBelow(static_cast<std::uint32_t>(scrambleSet.size()))]);
    }
    i += length;
    ++glyph;
  }
  if (scrambleSet.empty() && !previous.empty()) {
    // Typing over an old text: what is not yet overwritten keeps showing, without its markup so
    // that nothing of it can open a tag the new text never closes.
    std::string_view old = previous;
    int oldGlyph = 0;
    for (std::size_t i = 0; i < old.size();) {
      if (std::size_t tag = richText ? TagLength(old, i) : 0) {
        oldGlyph += IsSpriteTag(old.substr(i, tag)) ? 1 : 0;
        i += tag;
        continue;
      }
      auto length = static_cast<std::size_t>(Utf8Length(static_cast<unsigned char>(old[i])));
      if (oldGlyph >= shown) out.append(old.substr(i, length));
      i += length;
      ++oldGlyph;
    }
  }
}

}  // namespace engine::text_reveal
