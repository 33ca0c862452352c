/*
 * Turns the text of the backpack upgrade table into validated rows, or into nothing at all. Load
 * and Parse differ only in where the text comes from: both fill a JSON document and hand it to
 * ReadTable, which checks the rows and returns them only when none of those checks reported an
 * error.
 */
#include "game/save/backpack_upgrade_table.h"

#include <string>

#include "engine/assets/asset_catalog.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "game/save/save_records.h"

namespace game {
namespace {

std::optional<std::vector<BackpackUpgradeInfo>> ReadTable(const engine::JsonDocument& document) {
  engine::JsonValue root = document.Root().WithConsequence("table refused");
  if (!root.IsObject()) {
    root.Error("must be a JSON object");
    return std::nullopt;
  }
  root.WarnUnknownKeys({"backpackUpgradeList"});
  engine::JsonValue list = root.RequireArray("backpackUpgradeList");
  // Rows are checked to the end, so one load can report several problems; comparing the error
  // count with this value afterwards tells whether a check failed.
  const int errorsBefore = document.ErrorCount();
  if (list.Exists() && list.Size() != BackpackUpgradeTable::kRowCount) {
    list.Error("must hold exactly " + std::to_string(BackpackUpgradeTable::kRowCount) + " rows",
               false);
  }
  std::vector<BackpackUpgradeInfo> rows;
  for (const engine::JsonValue& row : list.Elements()) {
    row.WarnUnknownKeys({"capacity", "price"});
    BackpackUpgradeInfo info;
    info.capacity = row.RequireInt("capacity", 0, engine::JsonRange::GreaterThan(0));
    info.price = row.RequireInt("price", 0, engine::JsonRange::AtLeast(0));
    // Capacities 200, 300, 300 are refused at the third row, whose message names row 1.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].capacity == info.capacity) {
        row["capacity"].Error("must differ from row " + std::to_string(i) + "'s");
      }
    }
    rows.push_back(info);
  }
  // An empty list has no row 0 to look at; the row count above has already refused it.
  if (!rows.empty() && rows[0].capacity != ItemSaveData::backPackDefaultCapacity) {
    list[0]["capacity"].Error("must be the default backpack capacity " +
                              std::to_string(ItemSaveData::backPackDefaultCapacity));
  }
  if (document.ErrorCount() != errorsBefore || !list.Exists()) return std::nullopt;
  return rows;
}

}  // namespace

std::optional<std::vector<BackpackUpgradeInfo>> BackpackUpgradeTable::Load(
    const std::filesystem::path& path) {
  engine::JsonDocument document;
  if (!document.Load(path, "data/" + std::string(kFileName))) return std::nullopt;
  return ReadTable(document);
}

std::optional<std::vector<BackpackUpgradeInfo>> BackpackUpgradeTable::Parse(
    std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  if (!document.Parse(text, label)) return std::nullopt;
  return ReadTable(document);
}

std::filesystem::path BackpackUpgradeTable::GameDataFolder() {
  return engine::AssetCatalog::DefaultDataFolder();
}

}  // namespace game
