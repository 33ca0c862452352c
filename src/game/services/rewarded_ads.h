#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace game {

// The rewarded-video advertising service as the game uses it. Real services report on threads
// of their own, so every listener here may be called on any thread, at any time after the call
// that registered it; a listener hands its work to the main thread itself.

enum class AdOrientation { Horizontal, Vertical };

/// What an advert request asks the service for.
struct AdSlot {
  std::string codeId;  // the slot identifier
  bool supportDeepLink = true;
  int imageAcceptedWidth = 1920;   // pixels
  int imageAcceptedHeight = 1080;  // pixels
  std::string userId;
  std::string mediaExtra;
  AdOrientation orientation = AdOrientation::Horizontal;
};

/// Events of an advert on screen.
class IRewardAdInteractionListener {
 public:
  virtual ~IRewardAdInteractionListener() = default;
  virtual void OnAdShow() = 0;
  virtual void OnAdVideoBarClick() = 0;
  virtual void OnAdClose() = 0;
  virtual void OnVideoComplete() = 0;
  virtual void OnVideoError() = 0;
  /// The service's verdict on the reward; may come more than once, the last one counts.
  virtual void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                              int rewardType, float rewardPropose) = 0;
  virtual void OnRewardArrived(bool isRewardValid, int rewardType) = 0;
  virtual void OnSkippedVideo() = 0;
};

/// Progress of an app download an advert promotes (byte counts).
class IAppDownloadListener {
 public:
  virtual ~IAppDownloadListener() = default;
  virtual void OnIdle() = 0;
  virtual void OnDownloadActive(long totalBytes, long currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadPaused(long totalBytes, long currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadFailed(long totalBytes, long currBytes, const std::string& fileName,
                                const std::string& appName) = 0;
  virtual void OnDownloadFinished(long totalBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
  virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

/// A loaded advert. Main thread only; after Dispose it does nothing.
class IRewardVideoAd {
 public:
  virtual ~IRewardVideoAd() = default;
  virtual void SetRewardAdInteractionListener(
      std::shared_ptr<IRewardAdInteractionListener> listener) = 0;
  virtual void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) = 0;
  virtual void ShowRewardVideoAd() = 0;
  /// Details of the advert, such as "expireTimestamp" and "materialMetaIsFromPreload".
  virtual std::map<std::string, std::string> GetMediaExtraInfo() const = 0;
  virtual void Dispose() = 0;
};

/// Outcome of a load request.
class IRewardVideoAdListener {
 public:
  virtual ~IRewardVideoAdListener() = default;
  virtual void OnError(int code, const std::string& message) = 0;
  virtual void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) = 0;
  virtual void OnRewardVideoCached() = 0;
  virtual void OnRewardVideoCached(std::shared_ptr<IRewardVideoAd> ad) = 0;
};

/// Issues advert requests. Main thread only.
class IAdNative {
 public:
  virtual ~IAdNative() = default;
  virtual void LoadRewardVideoAd(const AdSlot& slot,
                                 std::shared_ptr<IRewardVideoAdListener> listener) = 0;
};

/// The service itself. Main thread only; its callbacks come as described above.
class IRewardedAds {
 public:
  using InitCallback = std::function<void(bool success, const std::string& message)>;

  virtual ~IRewardedAds() = default;
  virtual void Init(InitCallback callback) = 0;
  virtual std::shared_ptr<IAdNative> CreateAdNative() = 0;
  virtual void RequestPermissionIfNecessary() = 0;
};

}  // namespace game
