#pragma once

#include <optional>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

/// The value of one hexadecimal digit (either case), or -1 for any other character.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// "#RRGGBB" (opaque) or "#RRGGBBAA" as a colour with channels in [0, 1]; nullopt for anything
/// else, so callers name the bad value in their own message.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

}  // namespace engine
