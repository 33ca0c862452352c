/*
 * Switches the cartridge's renderer on and off, with toggleFlag remembering the last state so that
 * repeated requests do nothing.
 */
#include "game/player/mag_rest_casing.h"

#include "engine/render/mesh_renderer.h"

namespace game {

// Writes both directly, so flag and mesh start out in agreement.
void MagRestCasing::Start() {
  toggleFlag = true;
  if (engine::MeshRenderer* mesh = casingMesh.Get()) mesh->SetEnabled(true);
}

void MagRestCasing::ShowCasing() {
  if (!toggleFlag) ToggleTheCasing(true);
}

void MagRestCasing::ToggleTheCasing(bool flag) {
  if (flag == toggleFlag) return;
  toggleFlag = flag;
  if (engine::MeshRenderer* mesh = casingMesh.Get()) mesh->SetEnabled(flag);
}

void MagRestCasing::OnAnimationEvent(std::string_view functionName, int) {
  if (functionName == "ShowCasing") ShowCasing();
}

}  // namespace game
