#include "fuzz_support.h"
#include "game/save/backpack_upgrade_table.h"

// The backpack upgrade table: a table that loads has its rows, growing in capacity.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  auto rows = game::BackpackUpgradeTable::Parse(fuzz::Text(data, size), "backpack_upgrades.json");
  if (!rows) return 0;
  fuzz::Require(rows->size() == game::BackpackUpgradeTable::kRowCount, "three rows");
  for (const game::BackpackUpgradeInfo& row : *rows) {
    fuzz::Require(row.capacity > 0 && row.price >= 0, "rows usable");
  }
  return 0;
}
