/*
 * Checks that the definition loader accepts the shipped JSON data without a warning and answers
 * damaged data with exact messages. The tests read a shipped file as text, change one value, pass
 * the result to ParseItems or ParseWeapons, then compare the captured log with the filled set. The
 * patches match the shipped text literally, so reformatting a data file can break them. The last
 * two tests cover the data types alone: rounding of sell prices and copying of spray patterns.
 */
#include "game/items/definition_loader.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

using game::DefinitionLoader;
using game::DefinitionSet;
using game::ItemNameE;
using testing_support::LogCapture;

// Binary mode avoids newline translation. A file that cannot be opened gives an empty string,
// which then fails in Patch.
std::string ReadSource(const char* file) {
  std::ifstream in(std::string(EXFIL_SOURCE_DATA_DIR) + "/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the first occurrence of `from`, failing the test when it is not there.
std::string Patch(std::string text, const std::string& from, const std::string& to) {
  // EXPECT_NE is used because the ASSERT macros need a void function. The test carries on after a
  // miss, so the check below keeps replace from throwing on npos.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Compares the level and the whole text, so even a reworded loader message fails here.
bool Logged(const LogCapture& log, engine::LogLevel level, const std::string& text) {
  for (const auto& line : log.Lines()) {
    if (line.level == level && line.text == text) return true;
  }
  return false;
}

// The returned pointer is borrowed from the set and lives only as long as the set keeps the item;
// null means no item has that name.
const game::ItemDataSO* FindItem(const DefinitionSet& set, ItemNameE name) {
  for (const auto& item : set.items) {
    if (item->itemName == name) return item.get();
  }
  return nullptr;
}

TEST(DefinitionLoader, ShippedDataLoadsWholeAndClean) {
  LogCapture log;
  DefinitionSet set = DefinitionLoader::LoadFolder(EXFIL_SOURCE_DATA_DIR);
  EXPECT_TRUE(set.IsComplete());
  EXPECT_EQ(set.warningCount, 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
  ASSERT_EQ(set.items.size(), 12u);
  ASSERT_EQ(set.weapons.size(), 5u);

  // The values the economy and the first-run kit depend on.
  const game::ItemDataSO* ammo = FindItem(set, ItemNameE::AmmoPack_45ACP);
  const game::ItemDataSO* medic = FindItem(set, ItemNameE::Medic_SyringeN);
  ASSERT_NE(ammo, nullptr);
  ASSERT_NE(medic, nullptr);
  // 60 rounds of 1 unit and one syringe of 5 units.
  EXPECT_EQ(60 * ammo->unitCapacity + medic->unitCapacity, 65);
  EXPECT_EQ(medic->itemType, game::ItemTypeE::Medic);
  EXPECT_FLOAT_EQ(medic->itemEffectCoe, 50.f);
  EXPECT_EQ(FindItem(set, ItemNameE::GunScope_RedDot)->SellPrice(), 300);
  EXPECT_EQ(FindItem(set, ItemNameE::GunScope_Holographic)->SellPrice(), 450);

  for (const auto& weapon : set.weapons) {
    SCOPED_TRACE(weapon->id);
    // The pattern must exceed the magazine by two points: a 7-round magazine needs at least 9.
    EXPECT_GE(weapon->sprayPattern.size(), static_cast<std::size_t>(weapon->magSize + 2));
    EXPECT_EQ(weapon->springDict.size(), 6u);
    EXPECT_FLOAT_EQ(weapon->FireSfx().Volume, 0.9f);
  }
}

// One designer mistake per row, made in the shipped text; each must be named by file, key and
// problem, and the entry must be left out (or only warned about, for an unknown key).
struct BadData {
  const char* file;
  const char* from;
  const char* to;
  const char* message;
  // Drives three expectations: true means an Error line, one entry fewer and an incomplete set;
  // false means a Warning line, the full count and a complete set.
  bool skipped;
};

// Several expected limits depend on shipped values that the row leaves alone. With fireRate 450,
// 60 / 450 is about 0.133, so the 0.2 limit comes from burstInterval. Raising magSize to 10 asks
// for 12 points while the gun has 11.
constexpr BadData kBadData[] = {
    {"weapons.json", "\"fireRate\": 450", "\"fireRate\": -3",
     "data/weapons.json: weapons[0].fireRate: must be > 0 (got -3); gun skipped", true},
    {"items.json", "\"unitCapacity\": 1", "\"unitCapacity\": 0",
     "data/items.json: items[0].unitCapacity: must be >= 1 (got 0); item skipped", true},
    {"items.json", "\"maxStackCount\": 60", "\"maxStackCount\": -2",
     "data/items.json: items[0].maxStackCount: must be >= 1 (got -2); item skipped", true},
    {"items.json", "\"itemAffectAnimThreshold\": 0.6", "\"itemAffectAnimThreshold\": 0.99",
     "data/items.json: items[4].itemAffectAnimThreshold: must be in [0, 0.99) (got 0.99); item "
     "skipped",
     true},
    {"items.json", "\"itemType\": \"Ammo\"", "\"itemType\": \"Amo\"",
     "data/items.json: items[0].itemType: is not a known name (got \"Amo\"); item skipped", true},
    {"weapons.json", "\"weaponItemItemName\": \"Weapon_M1911\"",
     "\"weaponItemItemName\": \"Weapon_AKM\"",
     "data/weapons.json: weapons[0].weaponItemItemName: must be the gun's own item Weapon_M1911 "
     "(got \"Weapon_AKM\"); gun skipped",
     true},
    {"weapons.json", "\"ammoName\": \"AmmoPack_45ACP\"", "\"ammoName\": \"Medic_SyringeN\"",
     "data/weapons.json: weapons[0].ammoName: must be one of the AmmoPack_ items (got "
     "\"Medic_SyringeN\"); gun skipped",
     true},
    {"weapons.json", "\"recoverCountInterval\": 0.45", "\"recoverCountInterval\": 0.1",
     "data/weapons.json: weapons[0].recoverCountInterval: must be > max(60 / fireRate, "
     "burstInterval) = 0.2 (got 0.1); gun skipped",
     true},
    {"weapons.json", "[0.101, 1.8]", "[0.101, 1e30]",
     "data/weapons.json: weapons[0].sprayPattern[0][1]: must be in [-45, 45] (got 1e+30); gun "
     "skipped",
     true},
    {"weapons.json", "\"targetPosOffset\": [-0.1", "\"targetPosOffset\": [-3",
     "data/weapons.json: weapons[0].springDict.Aim.targetPosOffset[0]: must be in [-1, 1] (got "
     "-3); gun skipped",
     true},
    {"weapons.json", "\"recoverSpeed\": 20", "\"recoverSpeed\": 0",
     "data/weapons.json: weapons[0].recoverSpeed: must be > 0 (got 0); gun skipped", true},
    {"weapons.json", "\"magSize\": 7", "\"magSize\": 10",
     "data/weapons.json: weapons[0].sprayPattern: must hold at least magSize + 2 = 12 points (got "
     "11); gun skipped",
     true},
    {"weapons.json", "\"reloadCompleteThreshold\": 0.55", "\"reloadCompleteThreshold\": 1",
     "data/weapons.json: weapons[0].reloadCompleteThreshold: must be in [0, 0.99) (got 1); gun "
     "skipped",
     true},
    {"weapons.json", "\"CommonRot\"", "\"CommonRott\"",
     "data/weapons.json: weapons[0].springDict.CommonRot: missing; gun skipped", true},
    {"weapons.json", "\"pressedTime\": 0.15", "\"pressedTime\": 0",
     "data/weapons.json: weapons[0].springDict.Aim.pressedTime: must be > 0 (got 0); gun skipped",
     true},
    {"weapons.json", "\"caliber\"", "\"calibre\": \"x\", \"caliber\"",
     "data/weapons.json: weapons[0].calibre: unknown key", false},
};

TEST(DefinitionLoader, BadValuesAreNamedAndTheirEntrySkipped) {
  for (const BadData& c : kBadData) {
    SCOPED_TRACE(c.message);
    const bool weapons = std::string(c.file) == "weapons.json";
    const std::string text = Patch(ReadSource(c.file), c.from, c.to);
    LogCapture log;
    DefinitionSet set;
    if (weapons) {
      DefinitionLoader::ParseWeapons(text, "data/weapons.json", set);
    } else {
      DefinitionLoader::ParseItems(text, "data/items.json", set);
    }
    EXPECT_TRUE(
        Logged(log, c.skipped ? engine::LogLevel::Error : engine::LogLevel::Warning, c.message));
    // One bad entry must not take others with it: a bad gun leaves 4 of 5, a bad item 11 of 12.
    const std::size_t expected = (weapons ? 5u : 12u) - (c.skipped ? 1u : 0u);
    EXPECT_EQ(weapons ? set.weapons.size() : set.items.size(), expected);
    // Only one of the two files was parsed into this set, so a complete set here means that no
    // error was found, not that both kinds are present.
    EXPECT_EQ(set.IsComplete(), !c.skipped);
  }
}

TEST(DefinitionLoader, MissingKindsAndUnreadableFilesAreErrors) {
  {
    LogCapture log;
    DefinitionSet set;
    DefinitionLoader::ParseItems(R"({"items": []})", "data/items.json", set);
    EXPECT_TRUE(Logged(log, engine::LogLevel::Error,
                       "data/items.json: items: no definition for Weapon_FAMAS"));
    EXPECT_EQ(set.errorCount, 12);
  }
  {
    LogCapture log;
    DefinitionSet set;
    // Malformed JSON must end as a logged error and an incomplete set, not as an exception
    // reaching the caller.
    DefinitionLoader::ParseWeapons("{not json", "data/weapons.json", set);
    EXPECT_FALSE(set.IsComplete());
    EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 1);
  }
  {
    LogCapture log;
    DefinitionSet set = DefinitionLoader::LoadFolder("/nonexistent-exfil-data");
    EXPECT_TRUE(Logged(log, engine::LogLevel::Error, "data/items.json: cannot be read (it does not exist)"));
    EXPECT_TRUE(set.items.empty());
    EXPECT_FALSE(set.IsComplete());
  }
}

TEST(DefinitionLoader, FirstRunKitMustFitTheNewBackpack) {
  // 60 rounds of 4 units each no longer fit in 200.
  const std::string text =
      Patch(ReadSource("items.json"), "\"unitCapacity\": 1", "\"unitCapacity\": 4");
  LogCapture log;
  DefinitionSet set;
  DefinitionLoader::ParseItems(text, "data/items.json", set);
  EXPECT_FALSE(set.IsComplete());
  // The patched item is still valid by itself, so the single error comes from the combined check:
  // 60 * 4 + 5 = 245 units against 200.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(ItemDataSO, SellPriceIsHalfThePriceRoundedDown) {
  struct Case {
    int price, sell;
  };
  // Integer division drops the odd coin: 7 gives 3, 9 gives 4, and 1 sells for nothing.
  constexpr Case kCases[] = {{0, 0}, {1, 0}, {7, 3}, {9, 4}, {900, 450}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.price);
    game::ItemDataSO item;
    item.price = c.price;
    EXPECT_EQ(item.SellPrice(), c.sell);
  }
}

TEST(WeaponDataSO, WriteSprayPatternCopiesAndEmptyClears) {
  game::WeaponDataSO weapon;
  std::vector<glm::vec2> pattern{{0.1f, 1.f}, {0.2f, 2.f}};
  weapon.WriteSprayPattern(pattern);
  // Changing and growing the caller's vector after the call proves that the weapon holds its own
  // copy.
  pattern[0].x = 9.f;
  pattern.push_back({3.f, 3.f});
  ASSERT_EQ(weapon.SprayPattern().size(), 2u);
  EXPECT_FLOAT_EQ(weapon.SprayPattern()[0].x, 0.1f);
  EXPECT_FLOAT_EQ(weapon.SprayPattern()[1].y, 2.f);

  weapon.WriteSprayPattern({});
  EXPECT_TRUE(weapon.SprayPattern().empty());
}

}  // namespace
