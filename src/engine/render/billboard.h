#pragma once

#include <glm/vec4.hpp>

#include "engine/render/particle_system.h"
#include "engine/scene/component.h"

namespace engine {

/// A soft round sprite at its object's position that always faces the camera (glows, markers).
class Billboard final : public Component {
 public:
  explicit Billboard(glm::vec4 color = glm::vec4(1.f), float size = 1.f,
                     ParticleBlend blend = ParticleBlend::Additive)
      : m_Color(color), m_Size(size), m_Blend(blend) {}

  glm::vec4 color() const { return m_Color; }
  void SetColor(glm::vec4 color) { m_Color = color; }
  /// Metres across.
  float size() const { return m_Size; }
  void SetSize(float metres) { m_Size = metres; }
  ParticleBlend blend() const { return m_Blend; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec4 m_Color;
  float m_Size;
  ParticleBlend m_Blend;
};

}  // namespace engine
