#pragma once

#include <array>
#include <cstdint>

#include "engine/base/enum_names.h"

namespace game {

class CrackObj_Mission;
class ExtractionPoint_Mission;
class ItemPickable;

/// How close the nearest crack target is, for the mission card.
enum class MissionNotifyState : int32_t {
  Spare = 0,
  SomethingAround = 1,
  VeryClose = 2,
};

enum class CrackingStateE : int32_t {
  unCracked = 0,
  Cracking = 1,
  Cracked = 2,
};

/// How a raid ended; `running` until it ends.
enum class RaidResultE : int32_t {
  running = 0,
  extracted = 1,
  dead = 2,    // the player lies dead and has not been revived
  exited = 3,  // left through the pause or death screens
};

/// The raid's mission, as it stands or as it ended.
struct RaidOutcome {
  RaidResultE result = RaidResultE::running;
  int cracked = 0;
  int killBounty = 0;   // coins
  int crackBounty = 0;  // coins
  int coinsGained = 0;  // coins paid at settlement
  int revivesUsed = 0;
  float seconds = 0.f;  // game time from the raid's start to its end (or now)
};

inline constexpr auto kRaidResultNames = std::to_array<engine::EnumName<RaidResultE>>({
    {RaidResultE::running, "running"},
    {RaidResultE::extracted, "extracted"},
    {RaidResultE::dead, "dead"},
    {RaidResultE::exited, "exited"},
});
static_assert(engine::RunsFromZero(kRaidResultNames));

}  // namespace game
