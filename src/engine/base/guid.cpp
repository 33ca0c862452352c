/*
 * Makes, reads and writes 128-bit identifiers as sixteen bytes that keep the same order in memory
 * and in text. What ToString writes, with or without hyphens, Parse turns back into the same
 * bytes.
 */
#include "engine/base/guid.h"

#include "engine/base/hex_color.h"
#include "engine/base/random.h"

namespace engine {
namespace {

// Offsets of the hyphens in the 36-character form: 8, then 8 + 1 + 4 = 13, then 18 and 23.
bool IsHyphenPosition(std::size_t i) {
  return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

Guid Guid::New(Random& random) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = random.NextUInt();
    // Shifting puts the low byte first whatever the machine's byte order, so equal words give
    // equal identifiers.
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4: random
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // the standard variant
  return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  bool dashed = text.size() == 36;
  if (!dashed && text.size() != 32) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t digit = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (dashed && IsHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    int value = HexDigit(text[i]);
    if (value < 0) return std::nullopt;
    // An even digit fills the high half and an odd one the low half: "a7" gives 0xa0, then 0xa7.
    // The length and hyphen checks leave at most 32 digits, so the index stays within 15.
    bytes[digit / 2] =
        static_cast<std::uint8_t>(bytes[digit / 2] | (digit % 2 ? value : value << 4));
    ++digit;
  }
  return Guid(bytes);
}

std::string Guid::ToString(bool dashes) const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < m_Bytes.size(); ++i) {
    if (dashes && (i == 4 || i == 6 || i == 8 || i == 10)) out.push_back('-');
    out.push_back(kDigits[m_Bytes[i] >> 4]);
    out.push_back(kDigits[m_Bytes[i] & 0x0f]);
  }
  return out;
}

}  // namespace engine
