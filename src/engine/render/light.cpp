/*
 * Keeps a light listed in RenderRegistry from OnEnable until OnDisable.
 */
#include "engine/render/light.h"

#include "engine/render/render_registry.h"

namespace engine {

void Light::OnEnable() {
  RenderRegistry::Add(this);
}
void Light::OnDisable() {
  RenderRegistry::Remove(this);
}

}  // namespace engine
