/*
 * Lists the component in RenderRegistry while it is enabled and removes it on disable.
 */
#include "engine/render/model_renderer.h"

#include "engine/render/render_registry.h"

namespace engine {

void ModelRenderer::OnEnable() {
  RenderRegistry::Add(this);
}
void ModelRenderer::OnDisable() {
  RenderRegistry::Remove(this);
}

}  // namespace engine
