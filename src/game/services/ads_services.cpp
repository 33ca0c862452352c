/*
 * Builds the object that carries the advert components, choosing the local service when the caller
 * brings none, and copies the deployment values into both components. The caller gets nullptr if
 * the object cannot be created.
 */
#include "game/services/ads_services.h"

#include <utility>

#include "engine/scene/game_object.h"
#include "game/services/ads_manager.h"
#include "game/services/local_rewarded_ads.h"
#include "game/services/reward_ads_sdk.h"

namespace game {

engine::GameObject* CreateAdsServices(const DeploymentSettings& settings,
                                      std::unique_ptr<IRewardedAds> service) {
  engine::GameObject* object = engine::GameObject::Create("AdsManager");
  if (object == nullptr) return nullptr;
  if (service == nullptr) {
    LocalRewardedAds::Options options;
    options.outcome = settings.stubAdvertResult;
    service = std::make_unique<LocalRewardedAds>(options);
  }
  // AdsManager::Start looks for its implementation on this same object, so settings and service
  // are in place before the first frame.
  auto* sdk = object->AddComponent<RewardAdsSdk>();
  sdk->appId = settings.appId;
  sdk->appIdIos = settings.appIdIos;
  sdk->appName = settings.appName;
  sdk->debugMode = settings.debugMode;
  sdk->adUserId = settings.adUserId;
  sdk->SetService(std::move(service));
  auto* manager = object->AddComponent<AdsManager>();
  manager->rewardVideoAdId_Android = settings.rewardVideoAdId_Android;
  manager->rewardVideoAdId_IOS = settings.rewardVideoAdId_IOS;
  return object;
}

}  // namespace game
