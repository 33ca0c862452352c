#pragma once

#include <memory>

#include "game/services/deployment_settings.h"
#include "game/services/rewarded_ads.h"

namespace engine {
class GameObject;
}

namespace game {

/// Puts AdsManager and RewardAdsSdk on one object "AdsManager" of the active scene, configured
/// from `settings`. `service` is the rewarded-video service; without one, the local advert
/// service answering as `settings.stubAdvertResult` says. AdsManager initialises the service on
/// its first frame.
engine::GameObject* CreateAdsServices(const DeploymentSettings& settings,
                                      std::unique_ptr<IRewardedAds> service = nullptr);

}  // namespace game
