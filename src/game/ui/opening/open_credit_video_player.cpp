/*
 * Plays one video clip from load to fade-out and reports its end. Start hides the screen, listens
 * for the clip's end and calls Play, which requests the clip; OnVideoLoaded hands it to the player
 * when it arrives. The clip's end and the skip button both go through FadeOutAndStop, while a
 * failed load goes straight to Stop. Stop is the one place that raises the end message, and
 * isPlaying guards it so that each run reports once.
 */
#include "game/ui/opening/open_credit_video_player.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/video_clip.h"
#include "engine/platform/video_player.h"
#include "engine/platform/video_view.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/menu/menu_tweens.h"
#include "game/ui/opening/common_util.h"
#include "game/ui/opening/opening_input.h"

namespace game {
namespace {

constexpr glm::vec4 kOpaqueWhite{1.f};
constexpr glm::vec4 kOpaqueBlack{0.f, 0.f, 0.f, 1.f};

// The view is resolved on each access: if it is gone, the tween reads a zero tint and writes
// nothing, but still has its full duration to run.
engine::Tween TweenTint(engine::Handle<engine::VideoView> view, glm::vec4 to, float seconds) {
  return engine::Tween::To(
      [view] {
        const engine::VideoView* v = view.Get();
        return v != nullptr ? v->tint : glm::vec4(0.f);
      },
      [view](const glm::vec4& tint) {
        if (engine::VideoView* v = view.Get()) v->tint = tint;
      },
      to, seconds);
}

}  // namespace

void OpenCreditVideoPlayer::Start() {
  if (engine::GameObject* screen = root.Get()) screen->SetActive(false);
  isPlaying = false;
  SetSkipShown(false, 0.f);
  if (engine::VideoPlayer* player = videoPlayer.Get()) {
    // The listener holds a handle rather than `this`, and its id is kept for OnDestroy to remove
    // it from the player.
    const auto self = engine::Handle<OpenCreditVideoPlayer>::From(this);
    m_EndListener = player->AddLoopPointReached([self](engine::VideoPlayer&) {
      if (OpenCreditVideoPlayer* video = self.Get()) video->FadeOutAndStop();
    });
  }
  Play();
}

void OpenCreditVideoPlayer::Update() {
  if (!isPlaying) return;
  const engine::InputSystem* input = engine::InputSystem::Current();
  const bool back =
      engine::Input::GetKeyDown("Escape") || (input != nullptr && input->GetGamepadButtonDown("b"));
  if (!back && !OpeningConfirmPressed()) return;
  const engine::CanvasGroup* skip = skipCanG.Get();
  // SetSkipShown sets this flag at once, so a second press skips even while the button is still
  // fading in.
  if (skip != nullptr && skip->blocksRaycasts) {
    OnSkipBtnDown();
  } else {
    SetSkipShown(true, kSkipFadeInSeconds);
  }
}

void OpenCreditVideoPlayer::OnDestroy() {
  if (engine::VideoPlayer* player = videoPlayer.Get())
    player->RemoveLoopPointReached(m_EndListener);
  // Destroying the component lets go of the clip without going through Stop, so no end message is
  // raised.
  loadedVideoClip.Release();
}

void OpenCreditVideoPlayer::SetSkipShown(bool shown, float seconds) {
  KillTween(m_SkipFade);
  engine::CanvasGroup* group = skipCanG.Get();
  if (group == nullptr) return;
  // Input switches immediately and only the alpha takes time. A duration of zero writes the alpha
  // directly instead of creating a tween.
  group->blocksRaycasts = shown;
  group->interactable = shown;
  if (seconds <= 0.f) {
    group->alpha = shown ? 1.f : 0.f;
    return;
  }
  m_SkipFade = TweenFade(skipCanG, shown ? 1.f : 0.f, seconds)
                   .SetUpdate(true)
                   .SetTarget(engine::Handle<engine::Trackable>::From(this));
}

void OpenCreditVideoPlayer::Play() {
  if (isPlaying) return;
  // Set before anything can fail: Stop returns early when nothing is playing, so the error path
  // below would otherwise raise no end message and leave the opening waiting.
  isPlaying = true;
  if (engine::GameObject* screen = root.Get()) screen->SetActive(true);
  SetSkipShown(false, 0.f);
  videoRt = CommonUtil::GetScreenRenderTextureWidthHeight();
  engine::VideoPlayer* player = videoPlayer.Get();
  if (engine::VideoView* view = videoImg.Get()) {
    view->SetPlayer(player);
    // The previous run's fade leaves the view tinted black, so a replay has to restore white.
    view->tint = kOpaqueWhite;
  }
  if (player != nullptr) player->Stop();
  if (!loadVideo) {
    engine::Log::Error("OpenCreditVideoPlayer: no way to load \"" + videoAssetRef +
                       "\"; the opening goes on without it");
    Stop();
    return;
  }
  loadedVideoClip = loadVideo(videoAssetRef);
  // The load may finish after this component is destroyed; the handle then resolves to null and
  // the result is ignored.
  const auto self = engine::Handle<OpenCreditVideoPlayer>::From(this);
  loadedVideoClip.operation().OnCompleted([self](const engine::AsyncOperation&) {
    if (OpenCreditVideoPlayer* video = self.Get()) video->OnVideoLoaded();
  });
}

void OpenCreditVideoPlayer::OnVideoLoaded() {
  if (!isPlaying) return;  // stopped while the clip was loading
  std::shared_ptr<engine::VideoClip> clip;
  if (loadedVideoClip.succeeded() && !loadedVideoClip.assets().empty()) {
    // The pointer form of any_cast gives null instead of throwing when the asset holds another
    // type, so a wrong asset ends in the same error path as a failed load.
    if (const auto* held = std::any_cast<std::shared_ptr<engine::VideoClip>>(
            &loadedVideoClip.assets()[0].object)) {
      clip = *held;
    }
  }
  engine::VideoPlayer* player = videoPlayer.Get();
  if (clip == nullptr || player == nullptr) {
    // A start-up that waits for a clip that never comes would never reach the title.
    engine::Log::Error("OpenCreditVideoPlayer: the video \"" + videoAssetRef +
                       "\" did not load; the opening goes on without it");
    Stop();
    return;
  }
  player->SetClip(std::move(clip));
  player->Play();
}

void OpenCreditVideoPlayer::OnPointerClick(engine::PointerEventData&) {
  if (!isPlaying) return;
  SetSkipShown(true, kSkipFadeInSeconds);
}

void OpenCreditVideoPlayer::OnSkipBtnDown() {
  FadeOutAndStop();
}

void OpenCreditVideoPlayer::FadeOutAndStop() {
  // The clip's own end and a skip during the fade both lead to the one stop already coming.
  if (!isPlaying || m_BlackFade.IsActive()) return;
  m_BlackFade = TweenTint(videoImg, kOpaqueBlack, kFadeToBlackSeconds)
                    .SetUpdate(true)
                    .SetTarget(engine::Handle<engine::Trackable>::From(this))
                    .OnComplete([self = engine::Handle<OpenCreditVideoPlayer>::From(this)] {
                      if (OpenCreditVideoPlayer* video = self.Get()) video->Stop();
                    });
}

void OpenCreditVideoPlayer::Stop() {
  if (!isPlaying) return;
  KillTween(m_BlackFade);
  if (engine::VideoPlayer* player = videoPlayer.Get()) {
    // The player lets go of the clip before the asset handle that loaded it is released below.
    player->Stop();
    player->SetClip(nullptr);
  }
  isPlaying = false;
  loadedVideoClip.Release();
  loadedVideoClip = engine::AssetGroupHandle();
  videoRt = glm::ivec2(0);
  SetSkipShown(false, 0.f);
  if (engine::GameObject* screen = root.Get()) screen->SetActive(false);
  // Raised last, when the clip is released and isPlaying is false, so a listener that calls Play
  // again is not turned away.
  GlobalMessageHub::OnOpenCreditVideoEnd.Invoke();
}

}  // namespace game
