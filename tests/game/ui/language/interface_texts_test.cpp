// Every Chinese text the interface can show, gathered from the game's string literals and the
// designer data, must have an English entry; a new text without one fails here with a line
// ready to paste into the table.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/ui/language/string_table_file.h"

namespace {

namespace fs = std::filesystem;

// Chinese literals that never reach the screen: log lines, analytics descriptions and the
// account's nickname prefix. Add a text here only when no label or notice ever shows it.
const std::set<std::string, std::less<>> kNeverShown = {
    "1号未装备",
    "SDK 初始化 ",
    "下载中，点击下载区域暂停",
    "下载失败，点击下载区域重新下载",
    "下载完成",
    "下载暂停，点击下载区域继续",
    "安装完成，点击下载区域打开",
    "加载场景",
    "当前已登录",
    "当前未登录",
    "登录取消",
    "每日广告",
    "武器解锁",
    "等级",
    "游客",
    "玩家",
};

bool HasChinese(std::string_view text) {
  // Every CJK ideograph and full-width form is three bytes in UTF-8 with a lead of E3..EF.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xE3 && b <= 0xEF;
  });
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The string literals of a C++ source, unescaped; comments and character literals skipped.
void CollectLiterals(std::string_view code, std::set<std::string>& out) {
  for (std::size_t i = 0; i < code.size();) {
    if (code.substr(i, 2) == "//") {
      i = code.find('\n', i);
      continue;
    }
    if (code.substr(i, 2) == "/*") {
      const std::size_t end = code.find("*/", i + 2);
      i = end == std::string_view::npos ? end : end + 2;
      continue;
    }
    if (code[i] == '\'' || code[i] == '"') {
      const char quote = code[i];
      std::string literal;
      for (++i; i < code.size() && code[i] != quote; ++i) {
        if (code[i] != '\\' || i + 1 >= code.size()) {
          literal += code[i];
          continue;
        }
        const char escaped = code[++i];
        literal += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      }
      ++i;
      if (quote == '"' && HasChinese(literal)) out.insert(std::move(literal));
      continue;
    }
    ++i;
  }
}

void CollectJsonTexts(const nlohmann::json& value, std::set<std::string>& out) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (HasChinese(text)) out.insert(text);
  } else if (value.is_structured()) {
    for (const auto& child : value) CollectJsonTexts(child, out);
  }
}

std::set<std::string> InterfaceTexts() {
  std::set<std::string> texts;
  const fs::path sources = fs::path(EXFIL_TEST_DIR).parent_path() / "src" / "game";
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".h" || path.extension() == ".cpp") {
      CollectLiterals(ReadFile(path), texts);
    }
  }
  const fs::path data = EXFIL_SOURCE_DATA_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".json" || path.parent_path().filename() == "strings") continue;
    CollectJsonTexts(nlohmann::json::parse(ReadFile(path), nullptr, false), texts);
  }
  for (const std::string& never : kNeverShown) texts.erase(never);
  return texts;
}

game::StringTableFile EnglishTable() {
  return game::StringTableFile::Load(
      fs::path(EXFIL_SOURCE_DATA_DIR) / game::StringTableFile::kEnglishFile,
      "data/strings/en.json");
}

TEST(InterfaceTexts, EveryChineseTextHasAnEnglishEntry) {
  const game::StringTableFile english = EnglishTable();
  EXPECT_EQ(english.errorCount, 0);
  const std::set<std::string> texts = InterfaceTexts();
  ASSERT_GT(texts.size(), 100u) << "the gathering found too few texts to be looking right";
  std::ostringstream missing;
  int count = 0;
  for (const std::string& text : texts) {
    if (english.table.Find(text) != nullptr) continue;
    missing << "  " << nlohmann::json(text).dump() << ": \"\",\n";
    ++count;
  }
  EXPECT_EQ(count, 0) << count << " text(s) without an English entry in data/strings/en.json:\n"
                      << missing.str();
}

TEST(InterfaceTexts, EveryEntryIsATextTheGameStillShows) {
  const std::set<std::string> texts = InterfaceTexts();
  const nlohmann::json document = nlohmann::json::parse(
      ReadFile(fs::path(EXFIL_SOURCE_DATA_DIR) / game::StringTableFile::kEnglishFile), nullptr,
      false);
  ASSERT_TRUE(document.contains("strings"));
  for (const auto& [source, translation] : document["strings"].items()) {
    // A stale entry hides nothing, but it means a text was changed without its translation.
    EXPECT_TRUE(texts.count(source) != 0) << source << " is no longer written anywhere";
  }
}

}  // namespace
