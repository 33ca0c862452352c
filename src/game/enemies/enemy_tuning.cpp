/*
 * Turns an enemy kind's JSON into an EnemyKindTuning and a count of the problems met. Load and
 * Parse both hand ParseDocument to the engine's readers, so a file and a text in memory go through
 * the same checks. ParseDocument works section by section: field tables cover entity, brain, agent
 * and look, while attack has hand-written readers because its keys depend on the pattern. A bad
 * value does not stop the reading, so callers must look at IsValid before they use the tuning.
 */
#include "game/enemies/enemy_tuning.h"

#include <string>

#include "engine/base/json.h"
#include "engine/base/json_fields.h"

namespace game {

namespace {

using engine::JsonField;
using engine::JsonNeed;
using engine::JsonRange;
using engine::JsonValue;

// Zero separates the two ranges: a hearingRange of 0 is accepted, a sightRange of 0 is an error.
const JsonRange kPositive = JsonRange::GreaterThan(0.0);
const JsonRange kNonNegative = JsonRange::AtLeast(0.0);
constexpr JsonNeed kOptional = JsonNeed::Optional;

// Only y is tested, and 0 fails as well; x and z may be zero or negative, since the eyes can sit
// off the feet's axis.
void CheckHeadHeight(const JsonValue& value, const EnemyBrainSettings& out) {
  if (out.headHeight.y <= 0.f) value.Error("must have a positive height (y)");
}

// Each row gives the key, the member it fills, its meaning and unit, then where needed the allowed
// range, whether it is required and an extra check.
const JsonField<EnemyBrainSettings> kBrainFields[] = {
    {"headHeight",
     &EnemyBrainSettings::headHeight,
     "metres from the feet to the eyes, [x, y, z]",
     {},
     JsonNeed::Required,
     &CheckHeadHeight},
    {"sightRange", &EnemyBrainSettings::sightRange, "metres of the sight query", kPositive},
    {"sightAngle", &EnemyBrainSettings::sightAngle, "degrees, full width of the view cone",
     JsonRange::Between(0.0, 360.0)},
    {"detectInterval", &EnemyBrainSettings::detectInterval,
     "seconds between sight queries and line-of-sight checks", kPositive},
    {"moveUpdateInterval", &EnemyBrainSettings::moveUpdateInterval,
     "seconds between destination refreshes while chasing", kPositive},
    {"attackRange", &EnemyBrainSettings::attackRange, "metres below which the enemy attacks",
     kPositive},
    {"attackAngleVel", &EnemyBrainSettings::attackAngleVel,
     "degrees turned at most per update while attacking", kPositive},
    {"hearingRange", &EnemyBrainSettings::hearingRange, "metres below which a gunshot is heard",
     kNonNegative},
    {"patient", &EnemyBrainSettings::patient, "seconds spent at a heard shot", kNonNegative},
    {"cruiseSpeed", &EnemyBrainSettings::cruiseSpeed, "metres per second outside a chase",
     kPositive},
    {"runSpeed", &EnemyBrainSettings::runSpeed, "metres per second in a chase", kPositive},
};

using Kind = EnemyKindTuning;

void ReadCamp(const JsonValue& object, const JsonField<Kind>& field, Kind& out) {
  out.entityCamp = engine::ReadName(object, field.key, field.need, kCampNames, out.entityCamp);
}

// Camp also has a Player value, which an enemy must not take. The test looks at the camp already
// stored in `out`, so it has to run after ReadCamp.
void CheckEnemyCamp(const JsonValue& value, const Kind& out) {
  if (out.entityCamp == Camp::Player) value.Error("must be an enemy camp: Zombie or Mercenary");
}

const JsonField<Kind> kEntityFields[] = {
    {"entityCamp",
     &ReadCamp,
     "faction: Zombie or Mercenary",
     {},
     JsonNeed::Required,
     &CheckEnemyCamp},
    {"maxHealth", &Kind::maxHealth, "health points", kPositive},
    {"power", &Kind::power, "damage per blow or shot, before the hit box scales it", kNonNegative},
    {"headBounty", &Kind::headBounty, "coins paid for killing this enemy", kNonNegative},
};

// The keys drop the `agent` prefix that the members carry. The radius has a second limit, tied to
// the height, in ParseDocument.
const JsonField<Kind> kAgentFields[] = {
    {"radius", &Kind::agentRadius, "metres, of the agent and the movement collider",
     JsonRange::Between(0.05, 1.0)},
    {"height", &Kind::agentHeight, "metres, of the agent and the movement collider", kPositive},
    {"acceleration", &Kind::agentAcceleration, "metres per second squared", kPositive, kOptional},
    {"angularSpeed", &Kind::agentAngularSpeed, "degrees per second the agent turns", kPositive,
     kOptional},
};

const JsonField<Kind> kLookFields[] = {
    {"animator", &Kind::animator, "animator controller file under data/anim/"},
    {"model", &Kind::model, "greybox model under data/models/"},
    {"voice", &Kind::voice, "sound clip called out on noticing someone", {}, kOptional},
    {"voiceVolume", &Kind::voiceVolume, "0 to 1", JsonRange::Between(0.0, 1.0), kOptional},
};

void ReadSound(const JsonValue& section, std::string_view key, EnemySoundTuning& out) {
  const JsonValue sound = section.RequireObject(key);
  // Without the object `out` keeps its defaults: an empty clip at volume 1.
  if (!sound.Exists()) return;
  sound.WarnUnknownKeys({"clip", "volume"});
  out.clip = sound.RequireString("clip", out.clip);
  if (out.clip.empty()) sound["clip"].Error("must name a sound clip");
  out.volume = sound.RequireFloat("volume", out.volume, JsonRange::Between(0.0, 1.0));
}

void ReadZombieAttack(const JsonValue& attack, ZombieAttackTuning& out) {
  // `pattern` was already read by ReadAttack but must be listed here, or a correct file would draw
  // a warning. A key of the other pattern, such as fireRange, does draw one.
  attack.WarnUnknownKeys({"pattern", "atkRange", "atkAudio"});
  engine::json_fields_detail::ReadVec3(attack, "atkRange", JsonNeed::Required, out.atkRange);
  // These are half extents, so a zero on one axis would flatten the hit box.
  if (out.atkRange.x <= 0.f || out.atkRange.y <= 0.f || out.atkRange.z <= 0.f) {
    attack["atkRange"].Error("must be positive on every axis");
  }
  ReadSound(attack, "atkAudio", out.atkAudio);
}

void ReadMercenAttack(const JsonValue& attack, MercenAttackTuning& out) {
  attack.WarnUnknownKeys(
      {"pattern", "fireRange", "inaccuracy", "muzzleOffset", "muzzleFx", "atkAudio"});
  out.fireRange = attack.RequireFloat("fireRange", out.fireRange, kPositive);
  out.inaccuracy = attack.RequireFloat("inaccuracy", out.inaccuracy, kNonNegative);
  // No sign check follows, because this is a position: a negative x is simply the enemy's other
  // side.
  engine::json_fields_detail::ReadVec3(attack, "muzzleOffset", JsonNeed::Required,
                                       out.muzzleOffset);
  out.muzzleFx = attack.RequireString("muzzleFx", out.muzzleFx);
  ReadSound(attack, "atkAudio", out.atkAudio);
}

void ReadAttack(const JsonValue& root, Kind& out) {
  const JsonValue attack = root.RequireObject("attack");
  if (!attack.Exists()) return;
  // The pattern comes first because it decides which keys are valid. Only the chosen pattern's
  // struct is filled; the other stays at its defaults, so check attackPattern before using either.
  out.attackPattern = engine::ReadName(attack, "pattern", JsonNeed::Required, kEnemyAttackKindNames,
                                       out.attackPattern);
  if (out.attackPattern == EnemyAttackKind::Zombie) {
    ReadZombieAttack(attack, out.zombieAttack);
  } else {
    ReadMercenAttack(attack, out.mercenAttack);
  }
}

EnemyKindTuningResult ParseDocument(const engine::JsonDocument& document) {
  EnemyKindTuningResult result;
  const JsonValue root = document.Root();
  if (root.IsObject()) {
    root.WarnUnknownKeys({"comment", "kind", "entity", "brain", "attack", "agent", "look"});
    result.tuning.kind = root.RequireString("kind", "");
    if (result.tuning.kind.empty()) root["kind"].Error("must name the kind");
    engine::ReadObjectFields(root.RequireObject("entity"), kEntityFields, result.tuning);
    engine::ReadObjectFields(root.RequireObject("brain"), kBrainFields, result.tuning.brain);
    ReadAttack(root, result.tuning);
    engine::ReadObjectFields(root.RequireObject("agent"), kAgentFields, result.tuning);
    // Each field's own range cannot catch this: radius 1.0 and height 1.5 both pass alone, yet 2.0
    // exceeds 1.5. It needs both values, so it follows the agent section.
    if (2.f * result.tuning.agentRadius > result.tuning.agentHeight) {
      root["agent"]["radius"].Error("must be at most half of agent.height");
    }
    engine::ReadObjectFields(root.RequireObject("look"), kLookFields, result.tuning);
  } else {
    root.Error("must be an object");
  }
  // Copied last, since counts taken earlier would miss problems found by the readers above.
  result.errorCount = document.ErrorCount();
  result.warningCount = document.WarningCount();
  return result;
}

}  // namespace

EnemyKindTuningResult EnemyKindTuningLoader::Load(const std::filesystem::path& file,
                                                  std::string_view label) {
  // Only the file's name is kept from the path, so any folder's zombie.json is reported as
  // data/actors/zombie.json.
  const std::string name =
      label.empty() ? "data/actors/" + file.filename().string() : std::string(label);
  return engine::ReadDataFile<EnemyKindTuningResult>(file, name, ParseDocument);
}

EnemyKindTuningResult EnemyKindTuningLoader::Parse(std::string_view text, std::string_view label) {
  return engine::ReadDataText<EnemyKindTuningResult>(text, label, ParseDocument);
}

}  // namespace game
