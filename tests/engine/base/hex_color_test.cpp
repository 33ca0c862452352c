/*
 * Checks that #RRGGBB and #RRGGBBAA text becomes a color with channels from 0 to 1, and that other
 * text gives no value instead of a partly read color.
 */
#include "engine/base/hex_color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(HexColor, ReadsBothFormsAndRefusesEverythingElse) {
  struct Case {
    std::string_view text;
    std::optional<glm::vec4> want;
  };
  // Each pair of digits is divided by 255, so 80 gives 128 / 255, about 0.5. Without an alpha pair
  // the color is opaque.
  const Case cases[] = {
      {"#33FFDD", glm::vec4(0x33, 0xFF, 0xDD, 0xFF) / 255.f},
      {"#33ffdd80", glm::vec4(0x33, 0xFF, 0xDD, 0x80) / 255.f},
      {"#000000", glm::vec4(0.f, 0.f, 0.f, 1.f)},
      {"33FFDD", std::nullopt},     // no '#'
      {"#33FFD", std::nullopt},     // too short
      {"#33FFDD8", std::nullopt},   // odd length
      {"#33FFGG", std::nullopt},    // not hexadecimal
      {"#-3FFDD", std::nullopt},    // signs are not digits
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const std::optional<glm::vec4> got = engine::ParseHexColor(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*got)[i], (*c.want)[i]);
    }
  }
  // Checked while compiling, so HexDigit must stay constexpr; -1 marks a character that is no
  // digit.
  static_assert(engine::HexDigit('a') == 10 && engine::HexDigit('F') == 15);
  static_assert(engine::HexDigit('g') == -1 && engine::HexDigit('9') == 9);
}

}  // namespace
