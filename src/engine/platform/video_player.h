#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/platform/video_clip.h"
#include "engine/scene/component.h"

namespace engine {

/// Plays a VideoClip on the unscaled clock, so a title keeps running while the world is
/// frozen. Time advances in the component's Update from the tick after Play; the layers of
/// the current frame are kept ready for whatever draws them (VideoView, or a renderer), and
/// the same in every run, headless or windowed. The end notice fires once per run through
/// the clip: at the natural end, on Skip, or at each wrap when looping. Disabling the player
/// or its object stops it without a notice.
class VideoPlayer final : public Component {
 public:
  using EndListener = std::function<void(VideoPlayer&)>;

  bool isLooping = false;
  float playbackSpeed = 1.f;  // clip seconds per real second (>= 0 used)

  const std::shared_ptr<const VideoClip>& clip() const { return m_Clip; }
  /// Stops the player (no notice) and shows the new clip's first frame.
  void SetClip(std::shared_ptr<const VideoClip> clip);

  /// Starts from the beginning, or resumes when paused; nothing while playing. Without a clip
  /// nothing plays (logged once).
  void Play();
  /// Holds the current frame; Play resumes.
  void Pause();
  /// Back to the first frame, not playing, no notice.
  void Stop();
  /// Jumps to the end and fires the end notice, if the clip is playing or paused; otherwise
  /// nothing (a run's notice never fires twice).
  void Skip();

  bool isPlaying() const { return m_State == State::Playing; }
  bool isPaused() const { return m_State == State::Paused; }
  /// Seconds into the clip.
  double time() const { return m_Time; }
  /// The frame shown now, 0-based.
  std::int64_t frame() const;
  std::int64_t frameCount() const { return m_Clip != nullptr ? m_Clip->frameCount() : 0; }
  double length() const { return m_Clip != nullptr ? m_Clip->length() : 0.0; }

  /// The end notice (also called at each loop point). Returns an id for removal. Listeners
  /// may stop, replay or remove themselves from inside the call.
  int AddLoopPointReached(EndListener listener);
  void RemoveLoopPointReached(int id);

  /// The clip's layers at the current frame, back to front.
  std::span<const VideoLayerState> layers() const { return m_Layers; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  enum class State : std::uint8_t { Stopped, Playing, Paused, Ended };
  struct Listener {
    int id;
    EndListener function;
  };

  void Refresh();
  void NotifyEnd();

  std::shared_ptr<const VideoClip> m_Clip;
  std::vector<VideoLayerState> m_Layers;
  std::vector<Listener> m_Listeners;
  double m_Time = 0.0;
  std::int64_t m_PlayFrame = -1;  // the tick Play was called in: time starts with the next
  State m_State = State::Stopped;
  int m_NextListenerId = 1;
  int m_NotifyDepth = 0;
  bool m_WarnedNoClip = false;
};

}  // namespace engine
