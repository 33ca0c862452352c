/*
 * Turns the player's JSON data into a PlayerTuning plus counts of the errors and warnings met.
 * Field tables pair each key with a member or a reader function, a note on its meaning and often a
 * range, and ParseDocument applies them section by section. Checks that compare two values run
 * only after both have been read. Load and Parse differ in where the text comes from and share
 * ParseDocument for the rest. Each parse fills a fresh result, so a value that is left out keeps
 * its struct's default.
 */
#include "game/player/player_tuning.h"

#include <optional>
#include <string>

#include "engine/base/json.h"
#include "engine/base/json_fields.h"

namespace game {

namespace {

using engine::JsonField;
using engine::JsonNeed;
using engine::JsonRange;
using engine::JsonValue;

// Zero itself is refused here, which suits heights, distances and intervals; kNonNegative is the
// one to use where zero is a meaningful setting.
const JsonRange kPositive = JsonRange::GreaterThan(0.0);
const JsonRange kNonNegative = JsonRange::AtLeast(0.0);
// The lower bound is the negated maximum of an unrestricted range, so in effect only the upper
// bound of zero limits the value.
const JsonRange kNonPositive = {-JsonRange::Any().max, 0.0};
// Differs from kNonPositive only in its two flags, which shut out zero: antiBumpFactor may be 0,
// gravity may not.
const JsonRange kNegative = {-JsonRange::Any().max, 0.0, false, true};
constexpr JsonNeed kOptional = JsonNeed::Optional;

using Movement = PlayerMovementSettings;
// Every entry is optional, so a file may tune a few values and leave the rest at their defaults.
// Several speeds are multiples of the walk speed and scale with it: at 4 m/s, a
// rushSpeedMultiplier of 1.5 means sprinting at 6 m/s. airborneControl is absolute and does not
// scale. Step lengths are times, not distances, and must be above zero to leave a gap between
// footsteps.
const JsonField<Movement> kMovementFields[] = {
    {"walkSpeedGrounded", &Movement::walkSpeedGrounded,
     "metres per second; the base of every other speed", kPositive, kOptional},
    {"rushSpeedMultiplier", &Movement::rushSpeedMultiplier, "x walk speed while sprinting",
     kPositive, kOptional},
    {"crouchSpeedMultiplier", &Movement::crouchSpeedMultiplier, "x walk speed while crouched",
     kPositive, kOptional},
    {"airborneControl", &Movement::airborneControl,
     "metres per second steered in the air once the take-off speed is lost", kNonNegative,
     kOptional},
    {"accelerationFactor", &Movement::accelerationFactor,
     "seconds of smoothing towards walking and sprinting", kNonNegative, kOptional},
    {"decelerationFactor", &Movement::decelerationFactor, "seconds of smoothing towards rest",
     kNonNegative, kOptional},
    {"airVelLerpFactor", &Movement::airVelLerpFactor,
     "per second: how fast the air velocity turns to the stick", kNonNegative, kOptional},
    {"crouchDampFactor", &Movement::crouchDampFactor,
     "seconds of smoothing towards the crouched velocity", kNonNegative, kOptional},
    {"slideLerpFactor", &Movement::slideLerpFactor, "per second: how fast a slide slows down",
     kNonNegative, kOptional},
    {"antiBumpFactor", &Movement::antiBumpFactor,
     "metres per second downwards while grounded, keeps the feet on slopes", kNonPositive,
     kOptional},
    {"gravity", &Movement::gravity, "metres per second squared", kNegative, kOptional},
    {"jumpHeight", &Movement::jumpHeight, "metres", kNonNegative, kOptional},
    {"enterSlideSpeedThreshold", &Movement::enterSlideSpeedThreshold,
     "x walk speed a sprint needs before crouching slides", kNonNegative, kOptional},
    {"slideTargetSpeedMultiplier", &Movement::slideTargetSpeedMultiplier,
     "x walk speed a slide slows down to", kNonNegative, kOptional},
    {"enterSlideImpulseVel", &Movement::enterSlideImpulseVel, "x walk speed a slide starts at",
     kNonNegative, kOptional},
    {"walkStepLength", &Movement::walkStepLength, "seconds between footsteps while walking",
     kPositive, kOptional},
    {"walkImpulse", &Movement::walkImpulse,
     "added to the arm spring velocity at each footstep while walking", kNonNegative, kOptional},
    {"runStepLength", &Movement::runStepLength, "seconds between footsteps while sprinting",
     kPositive, kOptional},
    {"runImpulse", &Movement::runImpulse,
     "added to the arm spring velocity at each footstep while sprinting", kNonNegative, kOptional},
    {"crouchStepLength", &Movement::crouchStepLength, "seconds between footsteps while crouched",
     kPositive, kOptional},
    {"crouchImpulse", &Movement::crouchImpulse,
     "added to the arm spring velocity at each footstep while crouched", kNonNegative, kOptional},
};

// The ranges judge each number alone; how the three must relate to each other is checked in
// ReadHeight.
const JsonField<PlayerHeightSettings> kHeightFields[] = {
    {"height_stand", &PlayerHeightSettings::height_stand, "metres of the standing capsule",
     kPositive, kOptional},
    {"height_crouch", &PlayerHeightSettings::height_crouch, "metres of the crouched capsule",
     kPositive, kOptional},
    {"headOffset", &PlayerHeightSettings::headOffset,
     "metres from the top of the capsule down to the eyes", kNonNegative, kOptional},
};

// UseArmPhysic is a flag and has no range, but the empty braces must stay so that kOptional lands
// in the right position.
const JsonField<ArmsPhysicsSettings> kArmsFields[] = {
    {"UseArmPhysic",
     &ArmsPhysicsSettings::UseArmPhysic,
     "whether footsteps sway the arms",
     {},
     kOptional},
    {"normalImpulseFactor", &ArmsPhysicsSettings::normalImpulseFactor,
     "x footstep strength on the arms when neither aiming nor reloading", kNonNegative, kOptional},
    {"aimImpulseFactor", &ArmsPhysicsSettings::aimImpulseFactor,
     "x footstep strength on the arms while aiming", kNonNegative, kOptional},
    {"reloadImpulseFactor", &ArmsPhysicsSettings::reloadImpulseFactor,
     "x footstep strength on the arms while reloading", kNonNegative, kOptional},
};

// pickAngle is the full width of the cone, so 60 reaches 30 degrees to either side of the view.
const JsonField<SightPickSettings> kSightPickFields[] = {
    {"detectInterval", &SightPickSettings::detectInterval, "seconds between sight tests", kPositive,
     kOptional},
    {"pickRange", &SightPickSettings::pickRange, "metres around the head things can be picked",
     kPositive, kOptional},
    {"pickAngle", &SightPickSettings::pickAngle,
     "degrees, full width of the pick cone around the view", JsonRange::Between(0.0, 360.0),
     kOptional},
};

// frictionFactor multiplies the turn speed, so a smaller value means stronger help: 1 leaves
// turning unchanged and 0.4 slows it to 40 percent. adhesionRate runs the other way, with 0
// following nothing of the enemy's motion.
const JsonField<AimAssistSettings> kAimAssistFields[] = {
    {"frictionAngle", &AimAssistSettings::frictionAngle,
     "degrees beyond an enemy's hit box within which turning slows", JsonRange::Between(0.0, 45.0),
     kOptional},
    {"adhesionAngle", &AimAssistSettings::adhesionAngle,
     "degrees beyond an enemy's hit box within which the view follows it",
     JsonRange::Between(0.0, 45.0), kOptional},
    {"range", &AimAssistSettings::range, "metres from the eye an enemy is helped at", kPositive,
     kOptional},
    {"frictionFactor", &AimAssistSettings::frictionFactor,
     "x turn speed over an enemy at full strength", JsonRange::Between(0.0, 1.0), kOptional},
    {"adhesionRate", &AimAssistSettings::adhesionRate,
     "fraction of an enemy's motion across the view followed at full strength",
     JsonRange::Between(0.0, 1.0), kOptional},
};

// A reader function in place of a member pointer, because the camp is written as a name and has to
// be looked up in kCampNames. An unknown name is reported and leaves entityCamp as it was, which
// is Camp::Player in a fresh result.
void ReadCamp(const JsonValue& entity, const JsonField<PlayerTuning>& field, PlayerTuning& out) {
  const std::string camp = entity.RequireString(field.key, "Player");
  if (const std::optional<Camp> parsed = engine::ValueNamed(kCampNames, camp)) {
    out.entityCamp = *parsed;
  } else {
    entity[field.key].Error("is not a known camp");
  }
}

// recoverSpeed is a fraction, not points: 0.04 with a maxHealth of 100 gives 4 points per second,
// or 25 seconds from nothing to full. Unlike the other tables, this one marks only headBounty as
// optional.
const JsonField<PlayerTuning> kEntityFields[] = {
    {"maxHealth", &PlayerTuning::maxHealth, "health points", kPositive},
    {"power", &PlayerTuning::power, "damage per hit; shots use the gun's power", kNonNegative},
    {"recoverInterval", &PlayerTuning::recoverInterval, "seconds unhurt before health recovers",
     kNonNegative},
    {"recoverSpeed", &PlayerTuning::recoverSpeed, "fraction of maximum health per second",
     kNonNegative},
    {"headBounty", &PlayerTuning::headBounty, "coins paid for killing this entity",
     JsonRange::AtLeast(0.0), kOptional},
    {"entityCamp", &ReadCamp, "faction: Player, Zombie or Mercenary"},
};

// These values go straight into PlayerTuning rather than a nested struct. The radius is checked
// again in ParseDocument, against the crouched height.
const JsonField<PlayerTuning> kControllerFields[] = {
    {"radius", &PlayerTuning::radius, "metres, of the movement capsule and the hit box", kPositive,
     kOptional},
    {"stepOffset", &PlayerTuning::stepOffset, "metres of ledge the player walks up", kNonNegative,
     kOptional},
    {"slopeLimit", &PlayerTuning::slopeLimit, "degrees of the steepest walkable slope",
     JsonRange::Between(0.0, 90.0), kOptional},
};

void ReadHeight(const JsonValue& root, PlayerTuning& out) {
  const JsonValue height = root["height"];
  // Without a height section the defaults stand, and the comparisons below are skipped.
  if (!height.Exists()) return;
  engine::ReadObjectFields(height, kHeightFields, out.height);
  PlayerHeightSettings& h = out.height;
  const PlayerHeightSettings defaults;
  // Equal heights are refused too. Both go back to their defaults although one key is reported,
  // since restoring one alone could still leave the pair in the wrong order.
  if (h.height_crouch >= h.height_stand) {
    height["height_crouch"].Error("must be below height_stand");
    h.height_crouch = defaults.height_crouch;
    h.height_stand = defaults.height_stand;
  }
  // Must follow the height check, so that it compares with the crouched height that will really be
  // used. With a crouched height of 1.0, an offset of 0.2 puts the eyes at 0.8, while 1.0 would
  // put them at the feet and is refused.
  if (h.headOffset >= h.height_crouch) {
    height["headOffset"].Error("must be below height_crouch");
    h.headOffset = defaults.headOffset;
  }
}

PlayerTuningResult ParseDocument(const engine::JsonDocument& document) {
  PlayerTuningResult result;
  const JsonValue root = document.Root();
  if (root.IsObject()) {
    // A new section has to be added to this list as well as read below. A misspelt one only raises
    // a warning, so IsValid can still be true.
    root.WarnUnknownKeys({"entity", "movement", "height", "controller", "arms", "sightPick",
                          "aimAssist"});
    engine::ReadObjectFields(root.RequireObject("entity"), kEntityFields, result.tuning);
    engine::ReadObjectFields(root["movement"], kMovementFields, result.tuning.movement);
    ReadHeight(root, result.tuning);
    engine::ReadObjectFields(root["controller"], kControllerFields, result.tuning);
    engine::ReadObjectFields(root["arms"], kArmsFields, result.tuning.arms);
    engine::ReadObjectFields(root["sightPick"], kSightPickFields, result.tuning.sightPick);
    engine::ReadObjectFields(root["aimAssist"], kAimAssistFields, result.tuning.aimAssist);
    // The crouched capsule must still hold both of its caps.
    if (2.f * result.tuning.radius > result.tuning.height.height_crouch) {
      root["controller"]["radius"].Error("must be at most half of height.height_crouch");
      result.tuning.radius = PlayerTuning{}.radius;
    }
  } else {
    root.Error("must be an object");
  }
  // The counts are taken last, so that problems raised by the cross-checks above are included.
  result.errorCount = document.ErrorCount();
  result.warningCount = document.WarningCount();
  return result;
}

}  // namespace

// Both entry points pass ParseDocument as the callback, so a file and a string with the same
// content go through the same checks.
PlayerTuningResult PlayerTuningLoader::Load(const std::filesystem::path& file,
                                            std::string_view label) {
  return engine::ReadDataFile<PlayerTuningResult>(file, label, ParseDocument);
}

PlayerTuningResult PlayerTuningLoader::Parse(std::string_view text, std::string_view label) {
  return engine::ReadDataText<PlayerTuningResult>(text, label, ParseDocument);
}

}  // namespace game
