/*
 * Turns a hash sign and six or eight hex digits into a colour, two digits to a channel: "80" gives
 * 128 / 255, about 0.502.
 */
#include "engine/base/hex_color.h"

namespace engine {

std::optional<glm::vec4> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha keeps this 1 when the text gives only three channels.
  glm::vec4 color{1.f};
  const int channels = static_cast<int>(text.size() - 1) / 2;
  for (int i = 0; i < channels; ++i) {
    const int high = HexDigit(text[static_cast<std::size_t>(1 + 2 * i)]);
    const int low = HexDigit(text[static_cast<std::size_t>(2 + 2 * i)]);
    if (high < 0 || low < 0) return std::nullopt;
    color[i] = static_cast<float>(high * 16 + low) / 255.f;
  }
  return color;
}

}  // namespace engine
