/*
 * Checks the raid invariants on hand-made data, without playing a raid. Clean() and Expect()
 * describe the same finished raid from two sides and have to agree; the fault table then spoils
 * one value at a time and expects exactly one breach naming it. Changing a number in either helper
 * means reworking the figures in the table.
 */
#include "app/autoplay/raid_invariants.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using app::RaidInvariants;

// A profile after a clean raid: every check holds.
RaidInvariants::Snapshot Clean() {
  RaidInvariants::Snapshot s;
  s.storages.push_back({"backpack", {60, 1}, 80, 200});
  s.coins = 920;
  for (int i = 0; i < RaidInvariants::kSaveFiles; ++i) {
    s.saveNames[i] = "save" + std::to_string(i) + ".json";
    s.onDisk[i] = s.inMemory[i] = "{\"coins\":920}";
    s.parsed[i] = true;
  }
  s.liveObjects = 65;
  s.pooledObjects = 12;
  return s;
}

// Agrees with Clean(): 300 coins before, plus 640 paid, less 20 spent gives its 920, and 65 live
// objects less 12 pooled gives the 53 expected in the scene.
RaidInvariants::Expected Expect() {
  RaidInvariants::Expected e;
  e.coinsBefore = 300;
  e.coinsPaid = 640;
  e.coinsSpent = 20;
  e.sceneObjects = 53;
  return e;
}

TEST(RaidInvariants, ACleanRaidBreaksNothing) {
  EXPECT_TRUE(RaidInvariants::Check(Clean(), Expect()).empty());
}

struct Fault {
  const char* name;
  std::function<void(RaidInvariants::Snapshot&)> plant;
  const char* reported;  // part of the one breach line
};

TEST(RaidInvariants, EachPlantedFaultIsOneBreach) {
  // The figures follow from Clean(): 1560 is 920 with the 640 paid a second time, 300 is the
  // balance before the raid, and 66 live objects less 12 pooled leave 54 where 53 are expected.
  const Fault kFaults[] = {
      {"negative stack", [](auto& s) { s.storages[0].counts[0] = -3; }, "stack of -3"},
      {"over capacity", [](auto& s) { s.storages[0].used = 201; }, "uses 201 of its 200"},
      {"negative use", [](auto& s) { s.storages[0].used = -1; }, "uses -1"},
      {"coins paid twice", [](auto& s) { s.coins = 1560; }, "coins are 1560"},
      {"coins lost", [](auto& s) { s.coins = 300; }, "coins are 300"},
      {"save unreadable", [](auto& s) { s.parsed[1] = false; }, "save1.json does not parse"},
      {"save stale", [](auto& s) { s.onDisk[2] = "{\"coins\":300}"; }, "save2.json differs"},
      {"scene leak", [](auto& s) { s.liveObjects = 66; }, "outside the pools are 54"},
      {"pool copy kept", [](auto& s) { s.pooledOut = 2; }, "2 pooled objects were never given"},
      {"NaN", [](auto& s) { s.nonFinite.push_back("Zombie_Idle_1"); }, "Zombie_Idle_1"},
  };
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    // A fresh snapshot for each fault keeps the earlier ones from adding breaches of their own.
    RaidInvariants::Snapshot s = Clean();
    fault.plant(s);
    const auto breaches = RaidInvariants::Check(s, Expect());
    ASSERT_EQ(breaches.size(), 1u);
    EXPECT_NE(breaches[0].find(fault.reported), std::string::npos) << breaches[0];
  }
}

}  // namespace
