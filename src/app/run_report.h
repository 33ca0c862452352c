#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "game/core/hub_subscriptions.h"
#include "game/raid/raid_types.h"

namespace engine {
class Engine;
}

namespace app {

/// What a run did, written as JSON at exit (`--report FILE`): frames, the loaded scenes, the
/// scene active at each completed load, the loading-screen percentages in the order raised,
/// the profile's coins, revive credits and backpack, the gun in hand, and the shots, hits,
/// kills and kill bounty the hubs announced while it lived, every enemy in the raid with its
/// brain's state, health, place and target, the raid's mission as it stands or ended, the world
/// clock's scale and the raid canvases open.
class RunReport {
 public:
  RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  const std::vector<int>& loading() const { return m_Loading; }
  const std::vector<std::string>& completedLoads() const { return m_CompletedLoads; }

  /// What the battle messages added up to.
  struct Battle {
    int shotsFired = 0;  // gun-shot messages: a silenced gun raises none
    int hits = 0;
    int kills = 0;
    int killBounty = 0;  // coins
  };
  const Battle& battle() const { return m_Battle; }

  enum class WriteResult {
    Written,
    WrittenWithNulls,  // a number that was not finite went out as null (each one logged)
    Failed,            // the file could not be written (logged)
  };

  /// The report's text; `nonFinite`, when given, receives how many numbers went out as null
  /// because they were not finite.
  std::string ToJson(engine::Engine& engine, int* nonFinite = nullptr) const;
  WriteResult Write(const std::filesystem::path& file, engine::Engine& engine) const;
  /// The autoplay raids, as a JSON value written under `raids`.
  void SetRaids(std::string json) { m_Raids = std::move(json); }

 private:
  void OnProgress(int percent);
  void OnLoadComplete();
  void OnGunShot(glm::vec3 where);
  void OnHit(bool headShot);
  void OnKill();
  void OnKillBounty(int coins);
  void OnReturnToMenu();

  std::vector<int> m_Loading;
  std::vector<std::string> m_CompletedLoads;
  Battle m_Battle;
  // The mission as it ended: the level, and its mission with it, goes when the menu returns.
  std::optional<game::RaidOutcome> m_EndedRaid;
  std::string m_Raids;                     // empty: no autoplay raids
  game::HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace app
