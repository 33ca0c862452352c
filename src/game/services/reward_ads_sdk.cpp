/*
 * Carries one rewarded advert at a time from request to disposal. A load request gives the service
 * a LoadListener, whose success stores the advert in rewardAd; showing that advert then reports to
 * its InteractionListener, which disposes it at the end. Each outcome travels back through
 * OnRewardVideoLoaded or OnRewardVideoClosed, which clear the matching flag and answer the
 * matching list. The listeners that need the manager hold a handle to it, so a late notification
 * finds nothing to call once it is gone. SetService has to come before Init.
 */
#include "game/services/reward_ads_sdk.h"

#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/handle.h"
#include "game/core/thread_util.h"

namespace game {

namespace {

using SdkHandle = engine::Handle<RewardAdsSdk>;

const char* BoolText(bool value) { return value ? "true" : "false"; }

// Runs `body` with the manager on the main thread; nothing when the manager is gone by then.
template <class Body>
void OnMainThread(SdkHandle owner, Body body) {
  // The handle is resolved when the queued job runs, not when it is queued, so a manager destroyed
  // in between is noticed. The lambda is mutable because `body` may change what it captured.
  ThreadUtil::RunInMainThread([owner, body = std::move(body)]() mutable {
    if (RewardAdsSdk* sdk = owner.Get()) body(*sdk);
  });
}

// Answers every waiting caller once. The list is taken first, so a caller that asks again
// from inside its answer joins a fresh list rather than the one being answered.
void Answer(std::vector<AdsCallback>& waiting, bool result, int code) {
  std::vector<AdsCallback> answering;
  answering.swap(waiting);
  for (AdsCallback& callback : answering) callback(result, code);
}

// A missing key gives an empty string, so the debug line is still written with a blank in that
// place.
std::string MediaValue(const std::map<std::string, std::string>& info, const std::string& key) {
  const auto found = info.find(key);
  return found != info.end() ? found->second : std::string();
}

}  // namespace

// The service calls these on its own threads; each body is handed to the main thread before it
// touches the manager or the advert.
class RewardAdsSdk::InteractionListener final
    : public IRewardAdInteractionListener,
      public std::enable_shared_from_this<InteractionListener> {
 public:
  InteractionListener(SdkHandle owner, std::weak_ptr<IRewardVideoAd> ad)
      : m_Owner(owner), m_Ad(std::move(ad)) {}

  void OnAdShow() override { LogOnMainThread("rewardVideoAd show"); }
  void OnAdVideoBarClick() override { LogOnMainThread("rewardVideoAd bar click"); }
  void OnSkippedVideo() override { LogOnMainThread("rewardVideoAd skip"); }
  void OnVideoComplete() override { LogOnMainThread("rewardVideoAd complete"); }
  void OnRewardArrived(bool /*isRewardValid*/, int /*rewardType*/) override {}

  // Only records the verdict; the answer goes out when the advert closes. Capturing
  // shared_from_this() keeps this listener alive until the queued job has run, even if the advert
  // has let go of it by then.
  void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName,
                      int /*rewardType*/, float /*rewardPropose*/) override {
    ThreadUtil::RunInMainThread(
        [self = shared_from_this(), rewardVerify, rewardAmount, rewardName] {
          engine::Log::Info(std::string("rewardVideoAd verify:") + BoolText(rewardVerify) +
                            " amount:" + std::to_string(rewardAmount) + " name:" + rewardName);
          self->isCompleteVideo = rewardVerify;
        });
  }

  // The verdict is read inside the job, so a verify job that ran earlier counts: verify(true) then
  // close answers true, while a close with no verify before it answers false.
  void OnAdClose() override {
    ThreadUtil::RunInMainThread([self = shared_from_this()] {
      engine::Log::Info("rewardVideoAd close");
      self->Finish(self->isCompleteVideo);
    });
  }

  // An error answers false even when an earlier verdict was true.
  void OnVideoError() override {
    ThreadUtil::RunInMainThread([self = shared_from_this()] {
      self->Finish(false, "rewardVideoAd error");
    });
  }

 private:
  // `text` is captured as a bare pointer and read later, so callers must pass string literals or
  // other text that outlives the job.
  void LogOnMainThread(const char* text) {
    ThreadUtil::RunInMainThread([text] { engine::Log::Info(text); });
  }

  // Main thread. A service that reports the end twice is answered once.
  void Finish(bool result, const char* errorText = nullptr) {
    std::shared_ptr<IRewardVideoAd> ad = m_Ad.lock();
    if (m_Finished) return;
    // Set before the disposal and the answer, so an end reported again from inside either of them
    // stops at the check above.
    m_Finished = true;
    RewardAdsSdk* sdk = m_Owner.Get();
    if (sdk != nullptr) {
      // With the manager alive the disposal goes through it, so that rewardAd is forgotten too.
      // This comes before the callers are answered: one that asks for another show from its answer
      // then finds no spent advert and starts a new load.
      sdk->DisposeRewardAd(ad);
    } else if (ad != nullptr) {
      ad->Dispose();
    }
    if (errorText != nullptr) engine::Log::Error(errorText);
    // The code is 0 after an error as well as after a normal close; only `result` tells the caller
    // whether the reward was earned.
    if (sdk != nullptr) sdk->OnRewardVideoClosed(result, 0);
  }

  SdkHandle m_Owner;
  // Weak: the advert owns its listeners.
  std::weak_ptr<IRewardVideoAd> m_Ad;
  // The reward verdict most recently reported for this advert. Main thread only.
  bool isCompleteVideo = false;
  bool m_Finished = false;
};

// Reports download progress to the log alone. It keeps no state and no manager handle, so it works
// the same whether or not the manager still exists.
class RewardAdsSdk::DownloadListener final : public IAppDownloadListener {
 public:
  void OnIdle() override {}
  void OnDownloadActive(long, long, const std::string&, const std::string&) override {
    Log(false, "下载中，点击下载区域暂停");
  }
  void OnDownloadPaused(long, long, const std::string&, const std::string&) override {
    Log(false, "下载暂停，点击下载区域继续");
  }
  void OnDownloadFailed(long, long, const std::string&, const std::string&) override {
    Log(true, "下载失败，点击下载区域重新下载");
  }
  void OnDownloadFinished(long, const std::string&, const std::string&) override {
    Log(false, "下载完成");
  }
  void OnInstalled(const std::string&, const std::string&) override {
    Log(false, "安装完成，点击下载区域打开");
  }

 private:
  static void Log(bool error, const char* text) {
    ThreadUtil::RunInMainThread([error, text] {
      if (error) {
        engine::Log::Error(text);
      } else {
        engine::Log::Info(text);
      }
    });
  }
};

class RewardAdsSdk::LoadListener final : public IRewardVideoAdListener,
                                         public std::enable_shared_from_this<LoadListener> {
 public:
  explicit LoadListener(SdkHandle owner) : m_Owner(owner) {}

  void OnError(int code, const std::string& message) override {
    // Both the log line and the answer depend on the manager still being there when the job runs.
    OnMainThread(m_Owner, [code, message](RewardAdsSdk& sdk) {
      engine::Log::Error("OnRewardError: " + message + " " + std::to_string(code));
      sdk.OnRewardVideoLoaded(false, code);
    });
  }

  void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) override {
    ThreadUtil::RunInMainThread([owner = m_Owner, ad = std::move(ad)] {
      if (ad == nullptr) return;
      RewardAdsSdk* sdk = owner.Get();
      // With the manager gone nobody would ever show or dispose this advert, so it is disposed
      // here.
      if (sdk == nullptr) {
        ad->Dispose();
        return;
      }
      if (sdk->debugMode) {
        const std::map<std::string, std::string> info = ad->GetMediaExtraInfo();
        engine::Log::Info("OnRewardVideoAdLoad info:  expireTimestamp=" +
                          MediaValue(info, "expireTimestamp") + ",materialMetaIsFromPreload=" +
                          MediaValue(info, "materialMetaIsFromPreload"));
      }
      engine::Log::Info("OnRewardVideoAdLoad");
      // Both listeners are attached before the advert is stored, so it cannot be shown without
      // them.
      ad->SetRewardAdInteractionListener(std::make_shared<InteractionListener>(owner, ad));
      ad->SetDownloadListener(std::make_shared<DownloadListener>());
      sdk->rewardAd = ad;
      // The waiting callers are answered by a further job, by which time rewardAd is set. Until
      // that job runs rewardVideoInLoading is still true, so a load request made in between joins
      // the list.
      sdk->OnRewardVideoLoaded(true, 0);
    });
  }

  void OnRewardVideoCached() override {
    ThreadUtil::RunInMainThread([] { engine::Log::Info("OnRewardVideoCached"); });
  }

  // The advert passed here is not kept; OnRewardVideoAdLoad alone makes one available to show.
  void OnRewardVideoCached(std::shared_ptr<IRewardVideoAd> /*ad*/) override {
    ThreadUtil::RunInMainThread(
        [] { engine::Log::Info("OnRewardVideoCached RewardVideoAd ad"); });
  }

 private:
  SdkHandle m_Owner;
};

RewardAdsSdk::RewardAdsSdk() = default;
RewardAdsSdk::~RewardAdsSdk() = default;

void RewardAdsSdk::SetService(std::unique_ptr<IRewardedAds> service) {
  m_Service = std::move(service);
  // The advert handle came from the previous service, so it is dropped and AdNative creates one
  // from the new service when next called.
  adNative.reset();
}

void RewardAdsSdk::Init() {
  if (m_Service == nullptr) {
    engine::Log::Error("RewardAdsSdk: no advert service; adverts never answer");
    return;
  }
  m_Service->Init([owner = SdkHandle::From(this)](bool success, const std::string& message) {
    OnMainThread(owner, [success, message](RewardAdsSdk& sdk) {
      engine::Log::Info(std::string("SDK 初始化 ") + BoolText(success) + "  mes: " + message);
      // Called for its effects, with the result unused: the advert handle exists and permission
      // has been requested before the first load.
      sdk.AdNative();
    });
  });
}

// Permission is requested on every call, not just the one that creates the handle. The returned
// pointer is owned by adNative and lasts until SetService replaces the service; it is null without
// a service.
IAdNative* RewardAdsSdk::AdNative() {
  if (m_Service == nullptr) return nullptr;
  if (adNative == nullptr) adNative = m_Service->CreateAdNative();
  m_Service->RequestPermissionIfNecessary();
  return adNative.get();
}

// The order of the checks matters: a request during a load joins that load whatever its id, and
// one made while an advert waits is answered at once, inside this call. The early returns after
// that come before the flag is raised, so they do not block a later request.
void RewardAdsSdk::LoadRewardVideo(const std::string& id, AdsCallback loadCb) {
  if (rewardVideoInLoading) {
    if (loadCb) rewardVideoLoadCb.push_back(std::move(loadCb));
    return;
  }
  if (rewardAd != nullptr) {
    if (loadCb) loadCb(true, 0);
    return;
  }
  if (id.empty()) return;
  IAdNative* native = AdNative();
  if (native == nullptr) return;
  // The flag is raised and the caller queued before the service is asked, so a report made during
  // that call finds both in place.
  rewardVideoInLoading = true;
  if (loadCb) rewardVideoLoadCb.push_back(std::move(loadCb));
  AdSlot slot;
  slot.codeId = id;
  slot.supportDeepLink = true;
  slot.imageAcceptedWidth = 1920;
  slot.imageAcceptedHeight = 1080;
  slot.userId = adUserId;
  slot.mediaExtra = "media_extra";
  slot.orientation = AdOrientation::Horizontal;
  native->LoadRewardVideoAd(slot, std::make_shared<LoadListener>(SdkHandle::From(this)));
}

// With an advert waiting, this shows it. Otherwise it loads one and calls itself again from the
// load's answer, so the caller sees a single request.
void RewardAdsSdk::ShowRewardVideo(const std::string& id, AdsCallback closeCb) {
  if (rewardVideoInShow) return;
  if (rewardAd != nullptr) {
    if (closeCb) rewardVideoCloseCb.push_back(std::move(closeCb));
    rewardVideoInShow = true;
    // Held across the call: the service may report synchronously.
    std::shared_ptr<IRewardVideoAd> ad = rewardAd;
    ad->ShowRewardVideoAd();
    return;
  }
  LoadRewardVideo(id, [owner = SdkHandle::From(this), id,
                       closeCb = std::move(closeCb)](bool result, int code) mutable {
    if (!result) {
      // A failed load ends the show request too, and the service's error code reaches closeCb.
      if (closeCb) closeCb(false, code);
      return;
    }
    // This second call takes the branch above, because the load listener stored the advert before
    // the answer went out.
    if (RewardAdsSdk* sdk = owner.Get()) sdk->ShowRewardVideo(id, std::move(closeCb));
  });
}

void RewardAdsSdk::OnRewardVideoLoaded(bool result, int code) {
  OnMainThread(SdkHandle::From(this), [result, code](RewardAdsSdk& sdk) {
    // Lowered before the answers, so a caller that loads again from its callback starts a new
    // request instead of joining the finished one.
    sdk.rewardVideoInLoading = false;
    Answer(sdk.rewardVideoLoadCb, result, code);
  });
}

void RewardAdsSdk::OnRewardVideoClosed(bool result, int code) {
  OnMainThread(SdkHandle::From(this), [result, code](RewardAdsSdk& sdk) {
    // Lowered before the answers, or a show requested from inside a callback would be turned away
    // as a duplicate.
    sdk.rewardVideoInShow = false;
    Answer(sdk.rewardVideoCloseCb, result, code);
  });
}

// An advert other than the loaded one is disposed while rewardAd stays. A null `ad`, meaning the
// listener's advert has already expired, just clears rewardAd.
void RewardAdsSdk::DisposeRewardAd(const std::shared_ptr<IRewardVideoAd>& ad) {
  if (ad != nullptr) ad->Dispose();
  if (ad == nullptr || rewardAd == ad) rewardAd.reset();
}

}  // namespace game
