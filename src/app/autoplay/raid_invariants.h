#pragma once

#include <array>
#include <string>
#include <vector>

namespace app {

/// What must hold after every raid, whatever happened in it: no storage below zero or past its
/// capacity, coins moved only by what was paid and spent, the save files saying what the game
/// holds, the scene back to its size in the menu with every pooled copy given back to its pool,
/// and no transform gone
/// non-finite. A check reads a snapshot, so each can be shown to catch a planted fault.
class RaidInvariants {
 public:
  static constexpr int kSaveFiles = 4;

  /// One storage's stock as it stands.
  struct Storage {
    std::string name;
    std::vector<int> counts;
    long long used = 0;  // weight units
    long long capacity = 0;
  };

  /// The state of the game in the menu after a raid.
  struct Snapshot {
    std::vector<Storage> storages;
    int coins = 0;
    std::array<std::string, kSaveFiles> saveNames;
    std::array<std::string, kSaveFiles> onDisk;    // each file as it reads back, re-written
    std::array<std::string, kSaveFiles> inMemory;  // each record as the game would write it
    std::array<bool, kSaveFiles> parsed{};
    int liveObjects = 0;
    int pooledObjects = 0;               // the pools' roots and copies, idle or out
    int pooledOut = 0;                   // copies handed out and not given back
    std::vector<std::string> nonFinite;  // objects whose transform holds a NaN or infinity
  };

  /// What the snapshot must agree with.
  struct Expected {
    int coinsBefore = 0;
    int coinsPaid = 0;
    int coinsSpent = 0;
    int sceneObjects = -1;  // live objects outside the pools; negative: not checked
  };

  /// Reads the running game (the saves flushed first).
  static Snapshot Capture();
  /// Every breach of `expected` by `snapshot`, one line each; empty when all hold.
  static std::vector<std::string> Check(const Snapshot& snapshot, const Expected& expected);
  static std::vector<std::string> Check(const Expected& expected) {
    return Check(Capture(), expected);
  }

  static int LiveObjects();
  static int PooledObjects();
  static int PooledObjectsOut();
};

}  // namespace app
