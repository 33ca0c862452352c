#include <string>

#include "fuzz_support.h"
#include "game/save/json_save_utils.h"
#include "game/save/save_repairs.h"

namespace {

// Reading and repairing alone, without the manager and the disk, so a run covers far more
// texts: whatever a file holds, the repaired record is written as a text that reads back as
// the same record with nothing left to repair.
template <typename Record, typename Repair>
void ReadRepairWrite(std::string_view text, Repair repair) {
  Record record;
  game::SaveRepairs repairs;
  if (!game::JsonSaveUtils::FromJsonText(text, "fuzz.json", record, &repairs)) return;
  repair(record, repairs);
  const std::string written = game::JsonSaveUtils::ToJsonText(record);
  Record again;
  game::SaveRepairs none;
  fuzz::Require(game::JsonSaveUtils::FromJsonText(written, "fuzz.json", again, &none),
                "a written record parses");
  fuzz::Require(!none.Any(), "a written record needs no repair");
  fuzz::Require(game::JsonSaveUtils::ToJsonText(again) == written, "a written record reads back");
}

}  // namespace

// The first byte picks the file (and, for weapons, whether the player is returning).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size == 0) return 0;
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      ReadRepairWrite<game::PlayerStatsSaveData>(text, game::RepairLoadedStats);
      break;
    case 1:
      ReadRepairWrite<game::ItemSaveData>(text, game::RepairLoadedItems);
      break;
    case 2:
    case 3: {
      const bool returning = data[0] % 5 == 3;
      ReadRepairWrite<game::WeaponStorageSaveData>(
          text, [returning](auto& record, auto& repairs) {
            game::RepairLoadedWeapons(record, returning, repairs);
          });
      break;
    }
    default:
      ReadRepairWrite<game::PlayerSettingSaveData>(text, game::RepairLoadedSettings);
      break;
  }
  return 0;
}
