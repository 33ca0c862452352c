#include "game/player/player_tuning.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/base/json.h"

namespace game {

namespace {

using engine::JsonRange;
using engine::JsonValue;

template <class Owner>
struct FloatKey {
  std::string_view key;
  float Owner::*field;
  JsonRange range;
};

const JsonRange kPositive = JsonRange::GreaterThan(0.0);
const JsonRange kNonNegative = JsonRange::AtLeast(0.0);
const JsonRange kNonPositive = {-JsonRange::Any().max, 0.0};
const JsonRange kNegative = {-JsonRange::Any().max, 0.0, false, true};

const std::array<FloatKey<PlayerMovementSettings>, 21> kMovementKeys{{
    {"walkSpeedGrounded", &PlayerMovementSettings::walkSpeedGrounded, kPositive},
    {"rushSpeedMultiplier", &PlayerMovementSettings::rushSpeedMultiplier, kPositive},
    {"crouchSpeedMultiplier", &PlayerMovementSettings::crouchSpeedMultiplier, kPositive},
    {"airborneControl", &PlayerMovementSettings::airborneControl, kNonNegative},
    {"accelerationFactor", &PlayerMovementSettings::accelerationFactor, kNonNegative},
    {"decelerationFactor", &PlayerMovementSettings::decelerationFactor, kNonNegative},
    {"airVelLerpFactor", &PlayerMovementSettings::airVelLerpFactor, kNonNegative},
    {"crouchDampFactor", &PlayerMovementSettings::crouchDampFactor, kNonNegative},
    {"slideLerpFactor", &PlayerMovementSettings::slideLerpFactor, kNonNegative},
    {"antiBumpFactor", &PlayerMovementSettings::antiBumpFactor, kNonPositive},
    {"gravity", &PlayerMovementSettings::gravity, kNegative},
    {"jumpHeight", &PlayerMovementSettings::jumpHeight, kNonNegative},
    {"enterSlideSpeedThreshold", &PlayerMovementSettings::enterSlideSpeedThreshold, kNonNegative},
    {"slideTargetSpeedMultiplier", &PlayerMovementSettings::slideTargetSpeedMultiplier,
     kNonNegative},
    {"enterSlideImpulseVel", &PlayerMovementSettings::enterSlideImpulseVel, kNonNegative},
    {"walkStepLength", &PlayerMovementSettings::walkStepLength, kPositive},
    {"walkImpulse", &PlayerMovementSettings::walkImpulse, kNonNegative},
    {"runStepLength", &PlayerMovementSettings::runStepLength, kPositive},
    {"runImpulse", &PlayerMovementSettings::runImpulse, kNonNegative},
    {"crouchStepLength", &PlayerMovementSettings::crouchStepLength, kPositive},
    {"crouchImpulse", &PlayerMovementSettings::crouchImpulse, kNonNegative},
}};

const std::array<FloatKey<PlayerHeightSettings>, 3> kHeightKeys{{
    {"height_stand", &PlayerHeightSettings::height_stand, kPositive},
    {"height_crouch", &PlayerHeightSettings::height_crouch, kPositive},
    {"headOffset", &PlayerHeightSettings::headOffset, kNonNegative},
}};

const std::array<FloatKey<PlayerTuning>, 4> kEntityKeys{{
    {"maxHealth", &PlayerTuning::maxHealth, kPositive},
    {"power", &PlayerTuning::power, kNonNegative},
    {"recoverInterval", &PlayerTuning::recoverInterval, kNonNegative},
    {"recoverSpeed", &PlayerTuning::recoverSpeed, kNonNegative},
}};

const std::array<FloatKey<PlayerTuning>, 3> kControllerKeys{{
    {"radius", &PlayerTuning::radius, kPositive},
    {"stepOffset", &PlayerTuning::stepOffset, kNonNegative},
    {"slopeLimit", &PlayerTuning::slopeLimit, JsonRange::Between(0.0, 90.0)},
}};

// Reads the listed keys of `section` into `out`; a bad value keeps what `out` held. A section's
// keys are either all required or all optional.
template <class Owner, std::size_t N>
void ReadFloats(const JsonValue& section, const std::array<FloatKey<Owner>, N>& keys, bool required,
                Owner& out) {
  for (const FloatKey<Owner>& k : keys) {
    out.*k.field = required ? section.RequireFloat(k.key, out.*k.field, k.range)
                            : section.GetFloat(k.key, out.*k.field, k.range);
  }
}

template <class Owner, std::size_t N>
void WarnUnknown(const JsonValue& section, const std::array<FloatKey<Owner>, N>& keys,
                 std::initializer_list<std::string_view> extras = {}) {
  if (!section.IsObject()) return;
  for (const std::string& key : section.Keys()) {
    bool known = std::find(extras.begin(), extras.end(), key) != extras.end();
    for (const FloatKey<Owner>& k : keys) known = known || key == k.key;
    if (!known) section[key].Warning("unknown key", false);
  }
}

std::optional<Camp> ParseCamp(std::string_view text) {
  if (text == "Player") return Camp::Player;
  if (text == "Zombie") return Camp::Zombie;
  if (text == "Mercenary") return Camp::Mercenary;
  return std::nullopt;
}

void ReadEntity(const JsonValue& root, PlayerTuning& out) {
  const JsonValue entity = root.RequireObject("entity");
  if (!entity.Exists()) return;
  WarnUnknown(entity, kEntityKeys, {"entityCamp", "headBounty"});
  ReadFloats(entity, kEntityKeys, true, out);
  if (entity["headBounty"].Exists()) {
    out.headBounty = entity.GetInt("headBounty", out.headBounty, JsonRange::AtLeast(0.0));
  }
  const std::string camp = entity.RequireString("entityCamp", "Player");
  if (const std::optional<Camp> parsed = ParseCamp(camp)) {
    out.entityCamp = *parsed;
  } else {
    entity["entityCamp"].Error("is not a known camp");
  }
}

void ReadHeight(const JsonValue& root, PlayerTuning& out) {
  const JsonValue height = root["height"];
  if (!height.Exists()) return;
  WarnUnknown(height, kHeightKeys);
  ReadFloats(height, kHeightKeys, false, out.height);
  PlayerHeightSettings& h = out.height;
  const PlayerHeightSettings defaults;
  if (h.height_crouch >= h.height_stand) {
    height["height_crouch"].Error("must be below height_stand");
    h.height_crouch = defaults.height_crouch;
    h.height_stand = defaults.height_stand;
  }
  if (h.headOffset >= h.height_crouch) {
    height["headOffset"].Error("must be below height_crouch");
    h.headOffset = defaults.headOffset;
  }
}

void ReadController(const JsonValue& root, PlayerTuning& out) {
  const JsonValue controller = root["controller"];
  if (!controller.Exists()) return;
  WarnUnknown(controller, kControllerKeys);
  ReadFloats(controller, kControllerKeys, false, out);
}

PlayerTuningResult ParseDocument(const engine::JsonDocument& document) {
  PlayerTuningResult result;
  const JsonValue root = document.Root();
  if (root.IsObject()) {
    root.WarnUnknownKeys({"entity", "movement", "height", "controller"});
    ReadEntity(root, result.tuning);
    const JsonValue movement = root["movement"];
    if (movement.Exists()) {
      WarnUnknown(movement, kMovementKeys);
      ReadFloats(movement, kMovementKeys, false, result.tuning.movement);
    }
    ReadHeight(root, result.tuning);
    ReadController(root, result.tuning);
    // The crouched capsule must still hold both of its caps.
    if (2.f * result.tuning.radius > result.tuning.height.height_crouch) {
      root["controller"]["radius"].Error("must be at most half of height.height_crouch");
      result.tuning.radius = PlayerTuning{}.radius;
    }
  } else {
    root.Error("must be an object");
  }
  result.errorCount = document.ErrorCount();
  result.warningCount = document.WarningCount();
  return result;
}

}  // namespace

PlayerTuningResult PlayerTuningLoader::Load(const std::filesystem::path& file,
                                            std::string_view label) {
  engine::JsonDocument document;
  if (!document.Load(file, label)) {
    PlayerTuningResult failed;
    failed.errorCount = 1;
    return failed;
  }
  return ParseDocument(document);
}

PlayerTuningResult PlayerTuningLoader::Parse(std::string_view text, std::string_view label) {
  engine::JsonDocument document;
  if (!document.Parse(text, label)) {
    PlayerTuningResult failed;
    failed.errorCount = 1;
    return failed;
  }
  return ParseDocument(document);
}

}  // namespace game
