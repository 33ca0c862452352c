/*
 * Keeps the billboard in the RenderRegistry from OnEnable until OnDisable.
 */
#include "engine/render/billboard.h"

#include "engine/render/render_registry.h"

namespace engine {

void Billboard::OnEnable() {
  RenderRegistry::Add(this);
}
void Billboard::OnDisable() {
  RenderRegistry::Remove(this);
}

}  // namespace engine
