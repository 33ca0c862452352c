#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

class Graphic;
class VideoClip;
class VideoPlayer;

/// Shows a VideoPlayer's current frame in the interface: it needs a RectTransform on its
/// object and builds, below it, a background image that fills the rectangle and one image or
/// text per layer, placed by fitting the clip's frame inside the rectangle. Its graphics catch
/// no pointers, so taps reach what lies under the video. The widgets follow the player after
/// every Update, in LateUpdate; a new clip rebuilds them.
class VideoView final : public Component {
 public:
  /// Multiplies the background and every layer: fade the whole picture to black or clear.
  glm::vec4 tint{1.f};

  VideoPlayer* player() const { return m_Player.Get(); }
  void SetPlayer(VideoPlayer* player);
  /// Applies the player's frame to the widgets at once (LateUpdate does it every tick).
  void Sync();
  /// The widget showing layer `index`, or the background for -1; nullptr when absent.
  Graphic* LayerGraphic(int index) const;

 protected:
  void LateUpdate() override { Sync(); }
  void OnDestroy() override;

 private:
  void Rebuild(const VideoClip* clip);
  void Clear();

  Handle<VideoPlayer> m_Player;
  const VideoClip* m_BuiltFor = nullptr;
  Handle<Graphic> m_Background;
  std::vector<Handle<Graphic>> m_Layers;
};

}  // namespace engine
