#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

enum class LightType : std::uint8_t {
  Directional,  // shines along its transform's +Z everywhere; the renderer uses the first one
  Point,        // falls off to nothing at `range`
};

/// A light source on its object. The renderer lights with one directional light and up to
/// Renderer::kMaxPointLights point lights nearest the camera.
class Light final : public Component {
 public:
  explicit Light(LightType type = LightType::Point, glm::vec3 color = glm::vec3(1.f),
                 float intensity = 1.f, float range = 10.f)
      : m_Type(type), m_Color(color), m_Intensity(intensity), m_Range(range) {}

  LightType type() const { return m_Type; }
  glm::vec3 color() const { return m_Color; }
  void SetColor(glm::vec3 color) { m_Color = color; }
  float intensity() const { return m_Intensity; }
  void SetIntensity(float intensity) { m_Intensity = intensity < 0.f ? 0.f : intensity; }
  /// Metres; point lights only.
  float range() const { return m_Range; }
  void SetRange(float metres) { m_Range = metres > 0.01f ? metres : 0.01f; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  LightType m_Type;
  glm::vec3 m_Color;
  float m_Intensity;
  float m_Range;  // metres
};

}  // namespace engine
