#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/manager_singleton.h"
#include "game/services/i_ads_interface.h"

namespace game {

/// The one door to rewarded video adverts. Every reward paid for by an advert asks here and
/// hears one answer on the main thread: whether the player earned it.
///
/// On its first frame it makes sure the main-thread dispatcher exists, takes the advert
/// implementation on its own object and initialises it.
class AdsManager final : public ManagerSingleton<AdsManager> {
 public:
  /// The advert slot identifier (a deployment setting).
  std::string rewardVideoAdId_Android;
  /// Kept for deployment files that carry it; nothing reads it.
  std::string rewardVideoAdId_IOS;

  /// Shows a rewarded advert; `showCb(earned, code)` runs on the main thread when it closes.
  /// Prefer the overload with an owner from a scene object.
  void ShowRewardVideo(AdsCallback showCb);
  /// As above, but the answer is dropped when `owner` has been destroyed (or is being
  /// destroyed) by the time it arrives, as when the scene changes while the advert shows.
  void ShowRewardVideo(const engine::Component& owner, AdsCallback showCb);

  void LoadRewardVideo(AdsCallback loadCb);
  void LoadRewardVideo(const engine::Component& owner, AdsCallback loadCb);

  /// True from a show until its answer has been given: screens below may ignore their keys
  /// meanwhile, since the advert takes them.
  static bool IsAdvertOnScreen();

  /// `callback` wrapped so that it runs only while `owner` lives.
  static AdsCallback BindToOwner(const engine::Component& owner, AdsCallback callback);

  /// The implementation taken on the first frame, or nullptr before it (or without one).
  IAdsInterface* ads() const;

 protected:
  void Start() override;

 private:
  // The implementation is a component of this object; kept as a handle so a torn-down one
  // reads as absent.
  engine::Handle<engine::Component> m_Ads;
};

}  // namespace game
