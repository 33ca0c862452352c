/*
 * Feeds the string table parser faulty input and checks both what it keeps and what it logs. A bad
 * entry costs only itself, while a document that cannot be used gives an empty table with at least
 * one error. A LogCapture is opened before each parse whose messages are checked, so it sees the
 * lines written during that parse.
 */
#include "game/ui/language/string_table_file.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using engine::LogLevel;
using game::StringTableFile;

TEST(StringTableFile, ABadEntryIsNamedAndLeftOutWhileTheRestIsKept) {
  testing_support::LogCapture log;
  const StringTableFile file = StringTableFile::Parse(R"({
    "language": "en", "typo": 1,
    "strings": {
      "确认": "Confirm",
      "取消": 7,
      "关闭": "",
      "OK": "Fine",
      "解锁需{0}硬币": "Costs coins to unlock",
      "{0}{1}个": "{0} of {1}"
    }})",
                                                      "data/strings/en.json");
  EXPECT_EQ(file.table.size(), 1u);
  ASSERT_NE(file.table.Find("确认"), nullptr);
  // Five of the six problems listed below are errors. The unknown "typo" key is only a warning and
  // does not count.
  EXPECT_EQ(file.errorCount, 5);
  struct Expected {
    LogLevel level;
    std::string key;
    std::string problem;
  };
  const Expected kExpected[] = {
      {LogLevel::Warning, "typo", "unknown"},
      {LogLevel::Error, "strings.取消", "must be a text"},
      {LogLevel::Error, "strings.关闭", "is empty"},
      {LogLevel::Error, "strings.OK", "holds no Chinese"},
      {LogLevel::Error, "strings.解锁需{0}硬币", "same placeholders"},
      {LogLevel::Error, "strings.{0}{1}个", "side by side"},
  };
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(log.HasLineWith(e.level, {"data/strings/en.json", e.key, e.problem}));
  }
}

TEST(StringTableFile, AnUnreadableFileGivesAnEmptyTableAndAMessage) {
  // In turn: JSON cut off in the middle, a root that is not an object, and an object without
  // "strings".
  for (const char* text : {"{\"strings\": {\"确认\": ", "[1, 2]", "{\"language\": \"en\"}"}) {
    SCOPED_TRACE(text);
    // A new capture for each text, so a line logged for an earlier one cannot satisfy the check
    // for this one.
    testing_support::LogCapture log;
    const StringTableFile file = StringTableFile::Parse(text, "data/strings/en.json");
    EXPECT_TRUE(file.table.empty());
    EXPECT_GE(file.errorCount, 1);
    EXPECT_TRUE(log.HasLineWith(LogLevel::Error, {"data/strings/en.json"}));
  }
  testing_support::LogCapture log;
  const StringTableFile missing =
      StringTableFile::Load("/nonexistent/strings/en.json", "data/strings/en.json");
  EXPECT_TRUE(missing.table.empty());
  EXPECT_EQ(missing.errorCount, 1);
}

}  // namespace
