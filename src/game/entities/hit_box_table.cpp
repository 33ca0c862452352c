/*
 * Reads the damage multiplier of each body region from JSON, either from a file or from text in
 * memory; both entry points share ReadDocument. Problems are reported on the document and counted
 * in the result instead of aborting the read, so a faulty region is left out while the others are
 * kept.
 */
#include "game/entities/hit_box_table.h"

#include <cmath>
#include <limits>

#include "engine/base/json.h"
#include "engine/base/json_fields.h"

namespace game {

namespace {

// A negative factor would heal on every hit.
const engine::JsonRange kFactor = engine::JsonRange::AtLeast(0.0);

HitBoxTableResult ReadDocument(const engine::JsonDocument& document) {
  HitBoxTableResult result;
  const engine::JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object");
  } else {
    root.WarnUnknownKeys({"hitBoxDictionary"});
    const engine::JsonValue table =
        root.WithConsequence("no hit deals damage").RequireObject("hitBoxDictionary");
    if (table.Exists()) {
      const engine::JsonValue regions = table.WithConsequence("hits there deal no damage");
      table.WarnUnknownKeys({kHitBoxTypeNames[0].name, kHitBoxTypeNames[1].name,
                             kHitBoxTypeNames[2].name, kHitBoxTypeNames[3].name});
      static_assert(kHitBoxTypeNames.size() == 4, "every region is named above");
      for (const auto& region : kHitBoxTypeNames) {
        // NaN marks a region that is missing or refused. Such a region gets no entry, so
        // DamageSequence leaves FinalDamage at 0; a factor of 0 is stored and also ends in no
        // damage.
        const float factor =
            regions.RequireFloat(region.name, std::numeric_limits<float>::quiet_NaN(), kFactor);
        if (!std::isnan(factor)) result.hitBoxDictionary[region.value] = factor;
      }
    }
  }
  result.errorCount = document.ErrorCount();
  result.warningCount = document.WarningCount();
  return result;
}

}  // namespace

HitBoxTableResult HitBoxTable::Load(const std::filesystem::path& file, std::string_view label) {
  return engine::ReadDataFile<HitBoxTableResult>(file, label, ReadDocument);
}

HitBoxTableResult HitBoxTable::Parse(std::string_view text, std::string_view label) {
  return engine::ReadDataText<HitBoxTableResult>(text, label, ReadDocument);
}

}  // namespace game
