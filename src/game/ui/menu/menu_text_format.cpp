/*
 * Fills numbered placeholders in a single pass, so inserted digits are not scanned again.
 */
#include "game/ui/menu/menu_text_format.h"

namespace game {

std::string MenuFormat(std::string_view pattern, std::initializer_list<long long> values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Just one digit fits between the braces; with values 7 and 9, "{1}/{2}" gives "9/{2}".
    if (c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (index < values.size()) {
        out += std::to_string(*(values.begin() + index));
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace game
