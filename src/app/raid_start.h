#pragma once

namespace app {

/// The developer and test shortcut into a raid: confirms the title screen at once and, when
/// the menu is entered for the first time, asks for the level, without waiting for a tap.
class RaidStart {
 public:
  RaidStart() = default;
  ~RaidStart();
  RaidStart(const RaidStart&) = delete;
  RaidStart& operator=(const RaidStart&) = delete;

  /// False (logged) when there is no scene loader or its catalogue is broken: a raid is never
  /// started on broken data.
  bool Begin();
  bool levelRequested() const { return m_LevelRequested; }

 private:
  void OnEnterMainMenu();

  bool m_Listening = false;
  bool m_LevelRequested = false;
};

}  // namespace app
