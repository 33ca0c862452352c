#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class VideoPlayer;

/// Skips a playing video when its area is tapped (or clicked). Put it on the object whose
/// raycast-target graphic covers the video; the skip fires the player's end notice as a natural
/// end would, so whatever waits for the video goes on.
class VideoSkipOnTap final : public Component, public IPointerClickHandler {
 public:
  void SetPlayer(VideoPlayer* player);
  VideoPlayer* player() const { return m_Player.Get(); }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Handle<VideoPlayer> m_Player;
};

}  // namespace engine
