#pragma once

#include <string>
#include <string_view>

namespace game {

/// Appends `text` as a JSON string literal. Quotes, backslashes and control characters are
/// escaped; every other byte, non-ASCII UTF-8 included, is written as it is.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace game
