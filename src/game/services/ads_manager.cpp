/*
 * Passes advert loads and shows on to the IAdsInterface component that Start finds on the same
 * object, adding the Android slot identifier. The overloads with an owner wrap the callback in
 * BindToOwner and then use the plain ones. Without an implementation a request does nothing and
 * its callback is not run.
 */
#include "game/services/ads_manager.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/core/thread_util.h"
#include "game/services/reward_ads_sdk.h"

namespace game {

void AdsManager::Start() {
  ThreadUtil::CreateIns();
  IAdsInterface* found = GetComponent<IAdsInterface>();
  // The handle stores a Component, so the interface pointer is cast across to it here and back
  // again in ads().
  m_Ads = engine::Handle<engine::Component>::From(dynamic_cast<engine::Component*>(found));
  if (found == nullptr) {
    engine::Log::Error("AdsManager: no advert implementation on its object; adverts never answer");
    return;
  }
  found->Init();
}

bool AdsManager::IsAdvertOnScreen() {
  const RewardAdsSdk* sdk = RewardAdsSdk::Instance();
  return sdk != nullptr && sdk->IsShowing();
}

IAdsInterface* AdsManager::ads() const {
  return dynamic_cast<IAdsInterface*>(m_Ads.Get());
}

void AdsManager::ShowRewardVideo(AdsCallback showCb) {
  if (IAdsInterface* impl = ads()) impl->ShowRewardVideo(rewardVideoAdId_Android, std::move(showCb));
}

void AdsManager::ShowRewardVideo(const engine::Component& owner, AdsCallback showCb) {
  ShowRewardVideo(BindToOwner(owner, std::move(showCb)));
}

void AdsManager::LoadRewardVideo(AdsCallback loadCb) {
  if (IAdsInterface* impl = ads()) impl->LoadRewardVideo(rewardVideoAdId_Android, std::move(loadCb));
}

void AdsManager::LoadRewardVideo(const engine::Component& owner, AdsCallback loadCb) {
  LoadRewardVideo(BindToOwner(owner, std::move(loadCb)));
}

AdsCallback AdsManager::BindToOwner(const engine::Component& owner, AdsCallback callback) {
  // An empty callback stays empty; a wrapper around it would look callable.
  if (!callback) return {};
  return [handle = engine::Handle<engine::Component>::From(&owner),
          callback = std::move(callback)](bool result, int code) {
    const engine::Component* alive = handle.Get();
    // An owner already marked for destruction can still be reached through the handle, so both
    // states are checked.
    if (alive == nullptr || alive->gameObject()->isDestroyRequested()) {
      engine::Log::Info("AdsManager: the advert's answer is dropped, its owner is gone");
      return;
    }
    callback(result, code);
  };
}

}  // namespace game
