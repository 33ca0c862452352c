#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Random;

/// A 128-bit identifier. Written as 32 lower-case hex digits, by default in the 8-4-4-4-12
/// form with hyphens (36 characters), bytes in order. The empty (all-zero) value means "none".
class Guid {
 public:
  constexpr Guid() = default;
  explicit constexpr Guid(const std::array<std::uint8_t, 16>& bytes) : m_Bytes(bytes) {}

  /// A random version-4 identifier drawn from `random`.
  static Guid New(Random& random);
  /// Reads the 36-character hyphenated form or 32 bare hex digits, either case. Anything else
  /// (other lengths, misplaced hyphens, braces, non-hex characters) gives nullopt.
  static std::optional<Guid> Parse(std::string_view text);

  std::string ToString(bool dashes = true) const;
  bool IsEmpty() const { return *this == Guid(); }
  const std::array<std::uint8_t, 16>& Bytes() const { return m_Bytes; }

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

 private:
  std::array<std::uint8_t, 16> m_Bytes{};
};

}  // namespace engine

template <>
struct std::hash<engine::Guid> {
  std::size_t operator()(const engine::Guid& guid) const noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : guid.Bytes()) hash = (hash ^ b) * 0x100000001b3ull;
    return static_cast<std::size_t>(hash);
  }
};
