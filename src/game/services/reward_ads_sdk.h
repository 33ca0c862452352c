#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/manager_singleton.h"
#include "game/services/i_ads_interface.h"
#include "game/services/rewarded_ads.h"

namespace game {

/// The advert implementation over a rewarded-video service (IRewardedAds): initialises it, loads
/// an advert on demand, shows it, keeps the service's reward verdict for it and answers every
/// waiting caller on the main thread.
///
/// States: idle, loading, loaded (an advert waits), showing. A shown advert is disposed when it
/// closes or fails, so each show needs a fresh load. The service may report on any thread: each
/// of its notifications is handed to the main thread before it touches anything here, and the
/// waiting lists are answered from the dispatcher's step.
class RewardAdsSdk final : public ManagerSingleton<RewardAdsSdk>, public IAdsInterface {
 public:
  // Authored for the service's own configuration; nothing reads them.
  std::string appId;
  std::string appIdIos;
  std::string appName;
  /// Logs extra details of each loaded advert.
  bool debugMode = false;
  /// The advert user identifier handed to the service with every request (a deployment setting).
  std::string adUserId = "user123";

  RewardAdsSdk();
  ~RewardAdsSdk() override;

  /// The service to use; set before Init. Without one, Init does nothing and requests wait.
  void SetService(std::unique_ptr<IRewardedAds> service);
  IRewardedAds* service() const { return m_Service.get(); }

  void Init() override;
  bool HasRewardVideo() const override { return rewardAd != nullptr; }
  void LoadRewardVideo(const std::string& id, AdsCallback loadCb) override;
  void ShowRewardVideo(const std::string& id, AdsCallback closeCb) override;

  /// A load is in flight.
  bool IsLoading() const { return rewardVideoInLoading; }
  /// An advert is on screen (until its close has been answered).
  bool IsShowing() const { return rewardVideoInShow; }

 private:
  class LoadListener;
  class InteractionListener;
  class DownloadListener;

  // Reads the service's advert handle, creating it on first use.
  IAdNative* AdNative();
  void OnRewardVideoLoaded(bool result, int code);
  void OnRewardVideoClosed(bool result, int code);
  // Disposes `ad` and, when it is the loaded advert, forgets it.
  void DisposeRewardAd(const std::shared_ptr<IRewardVideoAd>& ad);

  std::unique_ptr<IRewardedAds> m_Service;
  std::shared_ptr<IAdNative> adNative;
  std::shared_ptr<IRewardVideoAd> rewardAd;
  bool rewardVideoInLoading = false;
  bool rewardVideoInShow = false;
  std::vector<AdsCallback> rewardVideoLoadCb;
  std::vector<AdsCallback> rewardVideoCloseCb;
};

}  // namespace game
