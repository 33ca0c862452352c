#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_bot.h"
#include "game/core/hub_subscriptions.h"
#include "game/raid/raid_types.h"

namespace engine {
class InputSystem;
}

namespace app {

/// One raid the bot played, as the report lists it.
struct RaidRecord {
  std::uint64_t seed = 0;
  game::RaidOutcome outcome;
  int kills = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;
  std::int64_t ticks = 0;
  std::uint64_t residentKb = 0;       // the process's resident size once it ended
  std::vector<std::string> breaches;  // invariants broken after it
};

/// Plays `raids` raids in a row with the bot at the controls: from the menu into the level,
/// to settlement, death or the forced exit, and back to the menu, with the profile carried on.
/// Each raid takes its own seed from the run's; after each the invariants are checked.
class RaidSeries {
 public:
  /// Seed of raid `index` (from 0) of a run seeded `runSeed`: the first raid plays the run's
  /// own seed, so a single autoplay raid is the raid `--seed` names.
  static std::uint64_t RaidSeed(std::uint64_t runSeed, int index);

  RaidSeries(engine::InputSystem& input, std::uint64_t runSeed, int raids, std::FILE* announce);
  ~RaidSeries();

  /// Waits for the menu, which the caller opens; the raids follow by themselves. `onDone` runs
  /// once the last raid is back in the menu.
  void Begin(std::function<void()> onDone);

  bool Finished() const { return m_Finished; }
  /// A key, click, tap or gamepad button took the controls from the bot.
  bool HandedOver() const { return m_HandedOver; }
  const std::vector<RaidRecord>& records() const { return m_Records; }
  int BreachCount() const;
  /// The report's `raids` section: one entry per raid, then the totals.
  std::string ToJson() const;

 private:
  void OnEnterMainMenu();
  void OnSceneLoadComplete();
  void OnReturnToMenu();
  void OnKill() { ++m_Kills; }
  void OnPlayerDie() { m_Dead = true; }
  void OnPlayerRevive() { m_Dead = false; }
  void StartRaid();

  engine::InputSystem& m_Input;
  AutoplayBot m_Bot;
  std::uint64_t m_RunSeed;
  int m_Raids;
  std::FILE* m_Announce;
  std::function<void()> m_OnDone;
  std::vector<RaidRecord> m_Records;
  RaidRecord m_Current;
  bool m_InRaid = false;
  bool m_Ended = false;
  bool m_Finished = false;
  bool m_Dead = false;
  bool m_HandedOver = false;  // a person took the controls
  int m_Kills = 0;
  std::int64_t m_StartFrame = 0;
  int m_BaselineObjects = -1;  // live objects outside the pools in the menu before the first raid
  game::HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace app
