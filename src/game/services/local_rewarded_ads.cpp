/*
 * Plays the part of an advert service with timers instead of a network. A handle from
 * CreateAdNative queues a load in Impl; Advance counts it down, and FinishLoad answers with an
 * error or a new advert. Showing that advert makes it Impl's current one, which later Advance
 * calls play until it is skipped, closed or watched to the end. State changes happen on the main
 * thread, while the calls to listeners are posted to one worker, so a listener hears of a change
 * after it has been made.
 */
#include "game/services/local_rewarded_ads.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/loop/engine.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "game/services/service_worker.h"

namespace game {

namespace {

// Declared ahead because Impl holds the advert on screen, while the advert's own methods need the
// complete Impl.
class LocalRewardVideoAd;

}  // namespace

// Main-thread state of the service. The advert and handle objects it gives out refer back to it
// weakly, so one that outlives the service does nothing.
class LocalRewardedAds::Impl final : public LocalAdvertFeed,
                                     public std::enable_shared_from_this<Impl> {
 public:
  explicit Impl(Options options) : m_Options(options) {}

  // The outcome is looked up when a load finishes and again during playback, so a change also
  // affects loads already queued and the advert on screen.
  void SetOutcome(StubAdvertResult outcome) { m_Options.outcome = outcome; }
  const Options& options() const { return m_Options; }

  void Deliver(std::function<void()> call) { m_Worker.Post(std::move(call)); }
  void WaitForDeliveries() override { m_Worker.WaitIdle(); }

  void QueueLoad(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
    // Without a listener nobody could receive the advert or the error, so no load is started.
    if (listener == nullptr) return;
    m_Loads.push_back({m_Options.loadSeconds, slot, std::move(listener)});
  }

  void Advance(double seconds) override;
  void BeginShow(const std::shared_ptr<LocalRewardVideoAd>& ad);
  void CloseAdvert() override;
  // Ends the playback of `ad` without a word, as disposing an advert on screen does.
  void Forget(const LocalRewardVideoAd* ad) {
    // An advert that is merely loaded must not end the playback of another one, hence the
    // comparison.
    if (m_Current.get() == ad) m_Current.reset();
  }
  Playback CurrentPlayback() const override {
    Playback playback;
    playback.showing = m_Current != nullptr;
    // The time and the watched flag keep their last values after an advert closes, until BeginShow
    // resets them; `showing` tells whether they concern a running advert.
    playback.elapsedSeconds = m_Elapsed;
    playback.videoSeconds = m_Options.videoSeconds;
    playback.watched = m_Watched;
    return playback;
  }
  double clock() const { return m_Clock; }

 private:
  struct PendingLoad {
    double remainingSeconds;
    AdSlot slot;
    std::shared_ptr<IRewardVideoAdListener> listener;
  };

  void FinishLoad(PendingLoad& load);
  void EndPlayback(bool early);

  Options m_Options;
  double m_Clock = 0.0;  // unscaled seconds this service has run
  std::vector<PendingLoad> m_Loads;
  // Shared ownership keeps the advert playing even when the caller drops its own pointer after
  // showing it.
  std::shared_ptr<LocalRewardVideoAd> m_Current;
  double m_Elapsed = 0.0;
  // False from BeginShow until the first Advance after it, which sends OnAdShow.
  bool m_ShowReported = false;
  bool m_Watched = false;
  // Last: it joins on destruction, while everything its jobs may still read is alive.
  ServiceWorker m_Worker{ServiceWorker::Mode::OwnThread};
};

namespace {

using Impl = LocalRewardedAds::Impl;

constexpr double kAdvertLifetimeSeconds = 3600.0;  // how long a loaded advert stays valid

class LocalRewardVideoAd final : public IRewardVideoAd,
                                 public std::enable_shared_from_this<LocalRewardVideoAd> {
 public:
  LocalRewardVideoAd(std::weak_ptr<Impl> service, double expiresAt)
      : m_Service(std::move(service)), m_ExpiresAt(expiresAt) {}

  void SetRewardAdInteractionListener(
      std::shared_ptr<IRewardAdInteractionListener> listener) override {
    m_Interaction = std::move(listener);
  }
  void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) override {
    m_Download = std::move(listener);
  }

  void ShowRewardVideoAd() override {
    std::shared_ptr<Impl> service = m_Service.lock();
    if (service == nullptr || m_Disposed) return;
    if (m_Shown) {
      // An advert plays once; asking again is the caller's error, reported as one.
      Tell(*service, &IRewardAdInteractionListener::OnVideoError);
      return;
    }
    // Set before BeginShow and never cleared, so an advert turned away because another is on
    // screen counts as used too.
    m_Shown = true;
    service->BeginShow(shared_from_this());
  }

  std::map<std::string, std::string> GetMediaExtraInfo() const override {
    return {{"expireTimestamp", std::to_string(static_cast<long long>(m_ExpiresAt))},
            {"materialMetaIsFromPreload", "false"}};
  }

  void Dispose() override {
    if (m_Disposed) return;
    m_Disposed = true;
    // Taken off the screen before the listeners go, so no later Advance plays a disposed advert.
    // Calls already posted hold their own listener pointer and still arrive.
    if (std::shared_ptr<Impl> service = m_Service.lock()) service->Forget(this);
    m_Interaction.reset();
    m_Download.reset();
  }

  // Posts one interaction call to the worker; the listener is taken now, on the main thread.
  template <class... Args, class... Values>
  void Tell(Impl& service, void (IRewardAdInteractionListener::*call)(Args...),
            Values... values) {
    // The copy keeps the listener alive until the job has run, and a later
    // SetRewardAdInteractionListener does not redirect calls already posted.
    std::shared_ptr<IRewardAdInteractionListener> listener = m_Interaction;
    if (listener == nullptr) return;
    service.Deliver([listener, call, values...] { ((*listener).*call)(values...); });
  }

 private:
  std::weak_ptr<Impl> m_Service;
  double m_ExpiresAt;
  std::shared_ptr<IRewardAdInteractionListener> m_Interaction;
  std::shared_ptr<IAppDownloadListener> m_Download;
  bool m_Shown = false;
  bool m_Disposed = false;
};

class LocalAdNative final : public IAdNative {
 public:
  explicit LocalAdNative(std::weak_ptr<Impl> service) : m_Service(std::move(service)) {}

  void LoadRewardVideoAd(const AdSlot& slot,
                         std::shared_ptr<IRewardVideoAdListener> listener) override {
    if (std::shared_ptr<Impl> service = m_Service.lock()) service->QueueLoad(slot, listener);
  }

 private:
  std::weak_ptr<Impl> m_Service;
};

}  // namespace

void Impl::Advance(double seconds) {
  // Written as a negated test so that NaN becomes 0 as well as negative steps; NaN would otherwise
  // stick in the clock and in each countdown.
  if (!(seconds > 0.0)) seconds = 0.0;
  m_Clock += seconds;
  // Loads finish in request order; one queued by a listener waits for a later step.
  std::vector<PendingLoad> due;
  for (auto it = m_Loads.begin(); it != m_Loads.end();) {
    it->remainingSeconds -= seconds;
    // A load of 0.8 seconds under steps of 0.5 stands at 0.3 after the first and at -0.2 after the
    // second, which finishes it.
    if (it->remainingSeconds <= 0.0) {
      due.push_back(std::move(*it));
      it = m_Loads.erase(it);
    } else {
      ++it;
    }
  }
  for (PendingLoad& load : due) FinishLoad(load);

  if (m_Current == nullptr) return;
  if (!m_ShowReported) {
    m_ShowReported = true;
    m_Current->Tell(*this, &IRewardAdInteractionListener::OnAdShow);
    return;  // the first frame on screen shows the advert; playback counts from the next
  }
  // Goes on counting after the video has been watched, while the advert waits to be closed.
  m_Elapsed += seconds;
  // The completion and the reward have been reported already; without this return they would be
  // sent again on each step.
  if (m_Watched) return;
  // Tested before the full length, so one long step from 3 to 20 seconds with the default times
  // still counts as a skip and earns no reward.
  if (m_Options.outcome == StubAdvertResult::Skip && m_Elapsed >= m_Options.skipAfterSeconds) {
    EndPlayback(true);
    return;
  }
  if (m_Elapsed >= m_Options.videoSeconds) {
    // From here on CloseAdvert closes without OnSkippedVideo. The listener gets OnVideoComplete,
    // then OnRewardVerify, and OnAdClose last, whether the close comes now or later.
    m_Watched = true;
    m_Current->Tell(*this, &IRewardAdInteractionListener::OnVideoComplete);
    m_Current->Tell(*this, &IRewardAdInteractionListener::OnRewardVerify, true, 1,
                    std::string("reward"), 0, 1.f);
    // Nobody can press close without a window.
    if (m_Options.closeWhenWatched.value_or(engine::Renderer::Current() == nullptr)) {
      EndPlayback(false);
    }
  }
}

void Impl::FinishLoad(PendingLoad& load) {
  std::shared_ptr<IRewardVideoAdListener> listener = load.listener;
  // Success and Skip both load an advert; they differ only during playback, in Advance.
  switch (m_Options.outcome) {
    case StubAdvertResult::NoFill:
      Deliver([listener] { listener->OnError(kNoFillCode, "no advert to fill the slot"); });
      return;
    case StubAdvertResult::Error:
      Deliver([listener] { listener->OnError(kLoadErrorCode, "the advert failed to load"); });
      return;
    case StubAdvertResult::Success:
    case StubAdvertResult::Skip:
      break;
  }
  // The advert gets a weak reference because Impl may own it through m_Current, and a strong one
  // would form a cycle. A load that finishes at clock 1.0 gives the expiry 3601.
  auto ad = std::make_shared<LocalRewardVideoAd>(weak_from_this(),
                                                 m_Clock + kAdvertLifetimeSeconds);
  // One job for the three calls, so nothing else from the worker's queue can come between them.
  Deliver([listener, ad] {
    listener->OnRewardVideoAdLoad(ad);
    listener->OnRewardVideoCached();
    listener->OnRewardVideoCached(ad);
  });
}

void Impl::BeginShow(const std::shared_ptr<LocalRewardVideoAd>& ad) {
  if (m_Current != nullptr) {
    // One advert on screen at a time.
    ad->Tell(*this, &IRewardAdInteractionListener::OnVideoError);
    return;
  }
  m_Current = ad;
  m_Elapsed = 0.0;
  m_ShowReported = false;
  m_Watched = false;
}

void Impl::CloseAdvert() {
  if (m_Current != nullptr) EndPlayback(!m_Watched);
}

void Impl::EndPlayback(bool early) {
  // The local pointer keeps the advert alive until both calls are posted, since m_Current may have
  // been its last owner.
  std::shared_ptr<LocalRewardVideoAd> ad = std::move(m_Current);
  m_Current.reset();
  if (early) ad->Tell(*this, &IRewardAdInteractionListener::OnSkippedVideo);
  ad->Tell(*this, &IRewardAdInteractionListener::OnAdClose);
}

LocalRewardedAds::LocalRewardedAds(Options options)
    : m_Impl(std::make_shared<Impl>(options)) {}
LocalRewardedAds::LocalRewardedAds() : LocalRewardedAds(Options{}) {}
LocalRewardedAds::~LocalRewardedAds() = default;

void LocalRewardedAds::Init(InitCallback callback) {
  const engine::Engine* engine = engine::Engine::Current();
  // The screen is made once however often Init is called; a new one is made only when the handle
  // no longer finds its object.
  if (m_Impl->options().createScreen && engine != nullptr && engine->IsPlaying() &&
      !m_Screen.Get()) {
    m_Screen = engine::Handle<engine::GameObject>::From(LocalAdvertScreen::Create(m_Impl));
  }
  // Posted rather than called here, so Init returns without waiting for the callback, which runs
  // on the worker like the listener calls.
  if (callback) m_Impl->Deliver([callback] { callback(true, "local advert service ready"); });
}

std::shared_ptr<IAdNative> LocalRewardedAds::CreateAdNative() {
  return std::make_shared<LocalAdNative>(m_Impl);
}

void LocalRewardedAds::SetOutcome(StubAdvertResult outcome) { m_Impl->SetOutcome(outcome); }
void LocalRewardedAds::Advance(double unscaledSeconds) { m_Impl->Advance(unscaledSeconds); }
void LocalRewardedAds::CloseAdvert() { m_Impl->CloseAdvert(); }
LocalRewardedAds::Playback LocalRewardedAds::CurrentPlayback() const {
  return m_Impl->CurrentPlayback();
}
void LocalRewardedAds::WaitForDeliveries() { m_Impl->WaitForDeliveries(); }

}  // namespace game
