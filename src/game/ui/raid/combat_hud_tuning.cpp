/*
 * Reads the combat HUD's values from JSON, either a file or text in memory. Both entry points fill
 * a JsonDocument and pass it to ReadTuning, which starts from the struct's defaults and lets the
 * field table overwrite them. Problems are collected by the document, and their number ends up in
 * errorCount.
 */
#include "game/ui/raid/combat_hud_tuning.h"

#include <optional>
#include <string>

#include "engine/base/hex_color.h"
#include "engine/base/json.h"
#include "engine/base/json_fields.h"

namespace game {
namespace {

using engine::JsonField;
using engine::JsonRange;
using engine::JsonValue;
using Tuning = CombatHudTuning;

// Colours are stored as text, so they need a reader of their own. The result is written only after
// a successful parse, which keeps the default for a bad value.
void ReadColour(const JsonValue& object, const JsonField<Tuning>& field, Tuning& out) {
  const JsonValue value = object[field.key];
  if (!value.Exists()) {
    object.RequireString(field.key, "");  // reports it missing
    return;
  }
  if (std::optional<glm::vec4> colour = engine::ParseHexColor(value.AsString(""))) {
    out.hideCol = *colour;
  } else {
    value.Error("must be \"#RRGGBBAA\"");
  }
}

// Defined above the table because file-scope objects in one source file are initialised in order
// of definition.
const JsonRange kPositive = JsonRange::GreaterThan(0.0);
const JsonRange kNonNegative = JsonRange::AtLeast(0.0);

// Drives both the reading and the unknown-key warning, so a new tuning value needs a row here or
// its key is reported as unknown.
const JsonField<Tuning> kFields[] = {
    {"offsetUnit", &Tuning::offsetUnit,
     "interface units of crosshair spread per unit of inaccuracy", kNonNegative},
    {"offsetLerpSpeed", &Tuning::offsetLerpSpeed,
     "per second: how fast the crosshair follows the inaccuracy", kPositive},
    {"fadeTime", &Tuning::fadeTime, "seconds the hit marker fades and shakes", kPositive},
    {"shakeRotDir", &Tuning::shakeRotDir, "degrees per axis of the hit marker's turning shake",
     JsonRange::Between(-90.0, 90.0)},
    {"shakePosDir", &Tuning::shakePosDir, "interface units per axis of the hit marker's shake",
     JsonRange::Between(-200.0, 200.0)},
    {"shakeVibrato", &Tuning::shakeVibrato, "swings per second of the hit marker's shake",
     JsonRange::Between(1.0, 60.0)},
    {"hideCol", JsonField<Tuning>::Read(&ReadColour),
     "resting colour of the damage vignette and its arrow, \"#RRGGBBAA\""},
};

// A document that could not be read counts as one error and leaves every default.
Tuning ReadTuning(const engine::JsonDocument& document, bool read) {
  Tuning tuning;
  if (!read) {
    tuning.errorCount = 1;
    return tuning;
  }
  const JsonValue root = document.Root();
  if (!root.IsObject()) {
    root.Error("must be an object");
  } else {
    engine::ReadFields(root, kFields, tuning);
    engine::WarnUnknownFields(root, kFields);
  }
  // Taken last, so problems found while reading the fields are counted too.
  tuning.errorCount = document.ErrorCount();
  return tuning;
}

}  // namespace

CombatHudTuning CombatHudTuning::Load(const std::filesystem::path& file, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Load(file, label);
  return ReadTuning(document, read);
}

CombatHudTuning CombatHudTuning::Parse(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  const bool read = document.Parse(text, label);
  return ReadTuning(document, read);
}

}  // namespace game
