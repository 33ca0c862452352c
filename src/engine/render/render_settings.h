#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// Scene-wide look: ambient light, sky (clear) colour and linear distance fog. One set is in
/// force at a time; a scene that wants its own look sets it when it loads. Read only by the
/// renderer, so changing it never affects a tick.
struct RenderSettings {
  glm::vec3 ambient{0.55f, 0.57f, 0.62f};
  glm::vec3 clearColor{0.55f, 0.62f, 0.70f};
  bool fog = true;
  glm::vec3 fogColor{0.55f, 0.62f, 0.70f};
  float fogStart = 30.f;  // metres from the camera where fog begins
  float fogEnd = 140.f;   // metres where it is total

  static RenderSettings& Current() {
    static RenderSettings settings;
    return settings;
  }
};

}  // namespace engine
