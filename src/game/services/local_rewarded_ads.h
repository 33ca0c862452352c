#pragma once

#include <memory>
#include <optional>

#include "engine/scene/handle.h"
#include "game/services/deployment_settings.h"
#include "game/services/local_advert_screen.h"
#include "game/services/rewarded_ads.h"

namespace game {

/// A rewarded-video service that runs on this machine and behaves as a real one does: a load
/// takes a moment, an advert plays for its length and verifies the reward only when watched to
/// the end, and every listener call arrives on a worker thread of its own.
///
/// Its clock is the engine's unscaled time (adverts play while the world is frozen), advanced
/// by Advance from the main thread. With a window the advert is drawn over everything with its
/// countdown and a close button, and waits for the close once watched; headless, nobody can
/// close it, so it closes by itself when watched.
class LocalRewardedAds final : public IRewardedAds {
 public:
  static constexpr int kNoFillCode = 20001;
  static constexpr int kLoadErrorCode = 40000;

  struct Options {
    /// Success plays to the end and verifies the reward; Skip closes early without it; Error
    /// and NoFill fail the load with kLoadErrorCode and kNoFillCode.
    StubAdvertResult outcome = StubAdvertResult::Success;
    double loadSeconds = 0.8;        // unscaled seconds a load takes
    double videoSeconds = 15.0;      // unscaled seconds of playback that earn the reward
    double skipAfterSeconds = 4.0;   // when the Skip outcome closes the advert
    /// Whether a watched advert closes by itself; unset: only when no window draws it.
    std::optional<bool> closeWhenWatched;
    /// Puts the advert's window object in the boot scene at Init (when an engine is playing);
    /// it advances the service each frame. Without it the owner calls Advance.
    bool createScreen = true;
  };

  using Playback = LocalAdvertPlayback;

  explicit LocalRewardedAds(Options options);
  LocalRewardedAds();
  ~LocalRewardedAds() override;
  LocalRewardedAds(const LocalRewardedAds&) = delete;
  LocalRewardedAds& operator=(const LocalRewardedAds&) = delete;

  void Init(InitCallback callback) override;
  std::shared_ptr<IAdNative> CreateAdNative() override;
  void RequestPermissionIfNecessary() override {}

  // Main thread.
  void SetOutcome(StubAdvertResult outcome);
  /// Moves loads and the advert on screen on by `unscaledSeconds`.
  void Advance(double unscaledSeconds);
  /// The close button: closes the advert on screen, early (no reward) unless watched.
  void CloseAdvert();
  Playback CurrentPlayback() const;

  /// Blocks until every listener call made so far has been delivered. Any thread but the
  /// worker's; for tests that count frames.
  void WaitForDeliveries();

  class Impl;

 private:
  std::shared_ptr<Impl> m_Impl;
  engine::Handle<engine::GameObject> m_Screen;
};

}  // namespace game
