/*
 * Checks the loader of the backpack upgrade table from two sides: the table in the game data
 * folder must load as three rows with strictly rising capacities, and malformed texts must yield
 * no table plus a log line naming the file and the JSON path at fault.
 */
#include "game/save/backpack_upgrade_table.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::BackpackUpgradeTable;

TEST(BackpackUpgradeTable, DesignerFileLoads) {
  auto table = BackpackUpgradeTable::Load(BackpackUpgradeTable::GameDataFolder() /
                                          BackpackUpgradeTable::kFileName);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->size(), 3u);
  EXPECT_EQ((*table)[0].capacity, 200);
  for (std::size_t i = 1; i < table->size(); ++i) {
    EXPECT_GT((*table)[i].capacity, (*table)[i - 1].capacity);
  }
}

TEST(BackpackUpgradeTable, BrokenTablesAreRefusedWithTheirKey) {
  struct Case {
    const char* text;
    const char* key;
  };
  // In order: two rows where three are needed, a zero capacity, a first row other than 200, a
  // third capacity that repeats the second (350 after 350), and no list under the expected key.
  const Case cases[] = {
      {R"({"backpackUpgradeList":[{"capacity":200,"price":0},{"capacity":350,"price":1}]})",
       "backpackUpgradeList"},
      {R"({"backpackUpgradeList":[{"capacity":200,"price":0},{"capacity":0,"price":1},)"
       R"({"capacity":500,"price":2}]})",
       "backpackUpgradeList[1].capacity"},
      {R"({"backpackUpgradeList":[{"capacity":250,"price":0},{"capacity":350,"price":1},)"
       R"({"capacity":500,"price":2}]})",
       "backpackUpgradeList[0].capacity"},
      {R"({"backpackUpgradeList":[{"capacity":200,"price":0},{"capacity":350,"price":-1},)"
       R"({"capacity":350,"price":2}]})",
       "backpackUpgradeList[2].capacity"},
      {R"({"rows":[]})", "backpackUpgradeList"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing_support::LogCapture log;
    EXPECT_FALSE(BackpackUpgradeTable::Parse(c.text, "data/backpack_upgrades.json").has_value());
    bool named = false;
    // One line with the label and the key is enough, so other lines logged by a refusal do no
    // harm.
    for (const auto& line : log.Lines()) {
      named |=
          line.text.find(std::string("data/backpack_upgrades.json: ") + c.key) != std::string::npos;
    }
    EXPECT_TRUE(named);
  }
}

}  // namespace
