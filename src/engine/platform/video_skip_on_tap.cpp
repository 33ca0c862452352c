/*
 * Forwards a pointer click to the linked player's Skip, and does nothing when the handle yields no
 * player.
 */
#include "engine/platform/video_skip_on_tap.h"

#include "engine/platform/video_player.h"

namespace engine {

void VideoSkipOnTap::SetPlayer(VideoPlayer* player) {
  m_Player = Handle<VideoPlayer>::From(player);
}

void VideoSkipOnTap::OnPointerClick(PointerEventData&) {
  if (VideoPlayer* player = m_Player.Get()) player->Skip();
}

}  // namespace engine
