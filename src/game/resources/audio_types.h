#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class AudioGrpTypeE : int32_t {
  SFX = 0,
  BGM = 1,
};

/// The catalogue key of a sound clip: a 128-bit GUID held as two words, so a sound request is
/// copied and compared without touching the heap. The zero key names no clip.
struct AudioClipRef {
  uint64_t m_High = 0;
  uint64_t m_Low = 0;

  constexpr bool IsEmpty() const { return m_High == 0 && m_Low == 0; }

  /// Reads 32 hexadecimal digits in either case; dashes between them are ignored. Anything else
  /// (another character, too few or too many digits) is not a key.
  static constexpr std::optional<AudioClipRef> FromString(std::string_view text) {
    AudioClipRef ref;
    int digits = 0;
    for (char c : text) {
      if (c == '-') continue;
      int nibble = -1;
      if (c >= '0' && c <= '9') nibble = c - '0';
      if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
      if (nibble < 0 || digits == kDigits) return std::nullopt;
      uint64_t& word = digits < kDigits / 2 ? ref.m_High : ref.m_Low;
      word = (word << 4) | static_cast<uint64_t>(nibble);
      ++digits;
    }
    if (digits != kDigits) return std::nullopt;
    return ref;
  }

  /// 32 lower-case hexadecimal digits, no dashes.
  std::string ToString() const {
    constexpr char kHex[] = "0123456789abcdef";
    std::string text(kDigits, '0');
    for (int i = 0; i < kDigits; ++i) {
      const uint64_t word = i < kDigits / 2 ? m_High : m_Low;
      const int shift = 4 * (kDigits / 2 - 1 - i % (kDigits / 2));
      text[static_cast<std::size_t>(i)] = kHex[(word >> shift) & 0xF];
    }
    return text;
  }

  friend constexpr bool operator==(const AudioClipRef&, const AudioClipRef&) = default;

 private:
  static constexpr int kDigits = 32;
};

/// How a sound is authored wherever one is played: which clip, and its volume from 0 to 1.
struct AudioClipConfig {
  AudioClipRef AudioClipAssetRef;
  float Volume = 0.f;

  friend constexpr bool operator==(const AudioClipConfig&, const AudioClipConfig&) = default;
};

}  // namespace game

template <>
struct std::hash<game::AudioClipRef> {
  std::size_t operator()(const game::AudioClipRef& ref) const noexcept {
    return std::hash<uint64_t>{}(ref.m_High ^ (ref.m_Low * 0x9E3779B97F4A7C15ull));
  }
};
