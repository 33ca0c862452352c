/*
 * Holds the string keys that label analytics events and their attributes, as compile-time
 * constants in two structs that serve purely as scopes and can't be constructed; each constant
 * views a string literal, so it stays valid for the whole run and can be passed on freely.
 */
#pragma once

#include <string_view>

namespace game {

/// Names of the analytics events.
struct EventIdDefine {
  EventIdDefine() = delete;

  static constexpr std::string_view watchAdEventId = "#watchAd";
  static constexpr std::string_view weaponUnlockEventId = "#weaponUnlock";
  static constexpr std::string_view weaponUpgradeEventId = "#weaponUpgrade";
  static constexpr std::string_view backpackUpgradeEventId = "#backpackUpgrade";
  static constexpr std::string_view settlementEventId = "#settlement";
};

/// Names of the analytics event attributes.
struct EventAttributeIdDefine {
  EventAttributeIdDefine() = delete;

  static constexpr std::string_view successId = "#success";
  static constexpr std::string_view descId = "#desc";
  static constexpr std::string_view enumId = "#enumId";
  static constexpr std::string_view crackCountId = "#crackCount";
  static constexpr std::string_view bountyId = "#bounty";
  static constexpr std::string_view reviveTimeId = "#reviveTime";
};

}  // namespace game
