#pragma once

#include "game/core/hub_subscriptions.h"
#include "game/save/save_records.h"

namespace game {

/// The player's view comfort settings, followed live: read from the saved record on `Listen`
/// and kept by the settings panel's changes while listening. Values are made safe on the way
/// in, whoever sends them: a field of view is kept in its range (a non-finite one is the
/// design's), a scale in 0..1 (a non-finite one is the design's full motion).
class ViewComfort {
 public:
  static float SafeFieldOfView(float degrees);
  static float SafeScale(float scale);

  ViewComfort() = default;
  ViewComfort(const ViewComfort&) = delete;  // the hubs hold its address while it listens
  ViewComfort& operator=(const ViewComfort&) = delete;

  /// Reads the saved record (if a save manager answers) and listens for changes.
  void Listen();
  void Unlisten() { m_Subscriptions.Clear(); }

  /// Degrees, vertical.
  float FieldOfView() const { return m_FieldOfView; }
  /// 0 still to 1 the design's sway and bob of the arms with each step.
  float ShakeScale() const { return m_ShakeScale; }
  /// 0 still to 1 the design's kick of the view and the gun with each shot.
  float KickScale() const { return m_KickScale; }

  void SetFieldOfView(float degrees) { m_FieldOfView = SafeFieldOfView(degrees); }
  void SetShakeScale(float scale) { m_ShakeScale = SafeScale(scale); }
  void SetKickScale(float scale) { m_KickScale = SafeScale(scale); }

 private:
  float m_FieldOfView = PlayerSettingSaveData::kDefaultFieldOfView;
  float m_ShakeScale = 1.f;
  float m_KickScale = 1.f;
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
