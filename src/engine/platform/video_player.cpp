#include "engine/platform/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"

namespace engine {

void VideoPlayer::SetClip(std::shared_ptr<const VideoClip> clip) {
  m_State = State::Stopped;
  m_Time = 0.0;
  m_Clip = std::move(clip);
  m_Layers.assign(m_Clip != nullptr ? m_Clip->layers().size() : 0, VideoLayerState{});
  Refresh();
}

void VideoPlayer::Play() {
  if (m_State == State::Playing) return;
  if (m_Clip == nullptr) {
    if (!m_WarnedNoClip)
      Log::Warningf("VideoPlayer on \"%s\": Play without a clip", gameObject()->name().c_str());
    m_WarnedNoClip = true;
    return;
  }
  if (m_State != State::Paused) m_Time = 0.0;
  m_State = State::Playing;
  m_PlayFrame = Time::frameCount();
  Refresh();
}

void VideoPlayer::Pause() {
  if (m_State == State::Playing) m_State = State::Paused;
}

void VideoPlayer::Stop() {
  m_State = State::Stopped;
  m_Time = 0.0;
  Refresh();
}

void VideoPlayer::Skip() {
  if (m_State != State::Playing && m_State != State::Paused) return;
  m_Time = m_Clip->length();
  m_State = State::Ended;
  Refresh();
  NotifyEnd();
}

std::int64_t VideoPlayer::frame() const {
  if (m_Clip == nullptr) return 0;
  const auto f = static_cast<std::int64_t>(std::floor(m_Time * m_Clip->frameRate() + 1e-9));
  return std::min(f, std::max<std::int64_t>(m_Clip->frameCount() - 1, 0));
}

int VideoPlayer::AddLoopPointReached(EndListener listener) {
  m_Listeners.push_back({m_NextListenerId, std::move(listener)});
  return m_NextListenerId++;
}

void VideoPlayer::RemoveLoopPointReached(int id) {
  // Emptied rather than erased: a notice in progress may be walking the list.
  for (Listener& l : m_Listeners)
    if (l.id == id) l.function = nullptr;
}

void VideoPlayer::Update() {
  if (m_State != State::Playing || m_PlayFrame == Time::frameCount()) return;
  const double length = m_Clip->length();
  m_Time += static_cast<double>(Time::unscaledDeltaTime()) * std::max(playbackSpeed, 0.f);
  if (m_Time < length) {
    Refresh();
    return;
  }
  if (isLooping) {
    m_Time = std::fmod(m_Time, length);
  } else {
    m_Time = length;
    m_State = State::Ended;
  }
  Refresh();
  NotifyEnd();
}

void VideoPlayer::OnDisable() {
  if (m_State == State::Playing || m_State == State::Paused) Stop();
}

void VideoPlayer::Refresh() {
  if (m_Clip == nullptr) return;
  // Layers show the frame, not the instant, so what is drawn matches frame().
  const double frameTime = static_cast<double>(frame()) / m_Clip->frameRate();
  const double shown = m_State == State::Ended ? m_Time : frameTime;
  m_Clip->Evaluate(static_cast<float>(shown), m_Layers);
}

void VideoPlayer::NotifyEnd() {
  // Listeners added during the notice wait for the next one; removed ones are swept once the
  // outermost notice is over (a listener may replay and skip, nesting a notice).
  const std::size_t count = m_Listeners.size();
  ++m_NotifyDepth;
  for (std::size_t i = 0; i < count; ++i) {
    // Copied: adding listeners may move the list under the call.
    EndListener listener = m_Listeners[i].function;
    if (listener) listener(*this);
  }
  if (--m_NotifyDepth == 0)
    std::erase_if(m_Listeners, [](const Listener& l) { return !l.function; });
}

}  // namespace engine
