/*
 * Holds a primitive kind and its own copy of a material, both changeable at any time, and
 * overrides the enable and disable hooks to enter and leave RenderRegistry.
 */
#pragma once

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/scene/component.h"

namespace engine {

/// Draws one built-in primitive with a material at its object's transform.
class MeshRenderer final : public Component {
 public:
  explicit MeshRenderer(PrimitiveKind kind = PrimitiveKind::Box, const Material& material = {})
      : m_Kind(kind), m_Material(material) {}

  PrimitiveKind kind() const { return m_Kind; }
  void SetKind(PrimitiveKind kind) { m_Kind = kind; }
  const Material& material() const { return m_Material; }
  // Edits through this reference change this renderer's copy alone.
  Material& material() { return m_Material; }
  void SetMaterial(const Material& material) { m_Material = material; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PrimitiveKind m_Kind;
  Material m_Material;
};

}  // namespace engine
