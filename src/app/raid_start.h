#pragma once

#include <cstdint>
#include <cstdio>

#include "game/core/hub_subscriptions.h"

namespace app {

/// The developer and test shortcut into a raid: confirms the title screen at once and, when
/// the menu is entered for the first time, asks for the level, without waiting for a tap.
class RaidStart {
 public:
  RaidStart() = default;
  RaidStart(const RaidStart&) = delete;
  RaidStart& operator=(const RaidStart&) = delete;

  /// False (logged) when there is no scene loader or its catalogue is broken: a raid is never
  /// started on broken data. With `announce`, the moment the level's loading completes is
  /// written there at once as "exfil: the raid began at frame N", so a watcher can time the
  /// start-up from outside. Without `enterLevel` only the data is checked: someone else (the
  /// autoplay raids) leads the way into the level.
  bool Begin(std::FILE* announce = nullptr, bool enterLevel = true);
  /// When the level is in, puts the small enemy scenario in front of the raid's player.
  void SetEnemyScenario(bool place) { m_EnemyScenario = place; }
  bool levelRequested() const { return m_LevelRequested; }
  /// The frame whose loading step completed the level (0 before that).
  std::int64_t raidFrame() const { return m_RaidFrame; }

 private:
  void OnEnterMainMenu();
  void OnSceneLoadComplete();
  void PlaceEnemyScenario();

  game::HubSubscriptions m_Subscriptions;
  std::FILE* m_Announce = nullptr;
  bool m_LevelRequested = false;
  bool m_EnemyScenario = false;
  std::int64_t m_RaidFrame = 0;
};

}  // namespace app
