#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/platform/video_player.h"
#include "engine/platform/video_view.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace game {

/// The opening video: plays the title clip on its first frame, offers a skip button once the
/// screen is tapped, and when the clip ends or is skipped fades to black, stops and raises
/// `GlobalMessageHub.OnOpenCreditVideoEnd`, which starts the account flow. Runs on unscaled
/// time. A clip that cannot be loaded ends the video at once, so the game still goes on. Enter,
/// Space, Escape or a gamepad's A or B stand in for the taps: the first shows the skip button,
/// the next presses it.
class OpenCreditVideoPlayer final : public engine::Component, public engine::IPointerClickHandler {
 public:
  /// Loads the video asset named `assetRef` (catalogue name or GUID).
  using VideoLoader = std::function<engine::AssetGroupHandle(std::string_view assetRef)>;

  static constexpr float kSkipFadeInSeconds = 0.5f;
  static constexpr float kFadeToBlackSeconds = 1.f;

  std::string videoAssetRef;
  engine::Handle<engine::VideoPlayer> videoPlayer;
  engine::Handle<engine::VideoView> videoImg;
  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::CanvasGroup> skipCanG;
  VideoLoader loadVideo;

  void Play();
  void Stop();
  /// The skip button: fades to black, then stops. Nothing once the video has stopped.
  void OnSkipBtnDown();
  /// A tap on the video screen shows the skip button.
  void OnPointerClick(engine::PointerEventData& eventData) override;

  bool IsPlaying() const { return isPlaying; }
  /// The off-screen target's size while playing; zero once released.
  glm::ivec2 VideoRt() const { return videoRt; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnVideoLoaded();
  void FadeOutAndStop();
  void SetSkipShown(bool shown, float seconds);

  bool isPlaying = false;
  glm::ivec2 videoRt{0};
  engine::AssetGroupHandle loadedVideoClip;
  engine::Tween m_SkipFade;
  engine::Tween m_BlackFade;
  int m_EndListener = 0;
};

}  // namespace game
