#pragma once

#include "engine/scene/component.h"

namespace engine {

/// The ears of the scene at its object's transform: position for distance, Right() for pan.
/// The mixer hears through the most recently enabled listener; with none, 3-D sources are
/// heard flat. A listener enabled before the engine's mixer existed joins it when next enabled.
class AudioListener final : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
