#pragma once

#include <cstdint>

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

}  // namespace game
