#pragma once

#include <filesystem>
#include <string_view>

#include "engine/ui/string_table.h"

namespace game {

/// An interface language's texts as the designers write them (`data/strings/<code>.json`):
/// `{"language": "en", "strings": {"<Chinese text>": "<translation>", ...}}`. A key with "{0}"
/// stands for every text the game fills in from it. Each bad entry is reported (file, key,
/// problem) and left out, so its text shows in Chinese.
struct StringTableFile {
  static constexpr std::string_view kEnglishFile = "strings/en.json";  // in the data folder

  engine::StringTable table;
  int errorCount = 0;  // problems reported; a file that could not be read counts as one

  static StringTableFile Load(const std::filesystem::path& file, std::string_view label);
  static StringTableFile Parse(std::string_view text, std::string_view label);
};

}  // namespace game
