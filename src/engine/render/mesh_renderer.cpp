/*
 * Lists the component in RenderRegistry while it is enabled and removes it on disable.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_registry.h"

namespace engine {

void MeshRenderer::OnEnable() {
  RenderRegistry::Add(this);
}
void MeshRenderer::OnDisable() {
  RenderRegistry::Remove(this);
}

}  // namespace engine
