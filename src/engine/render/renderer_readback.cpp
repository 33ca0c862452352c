#include "engine/render/renderer.h"

#include <GL/glew.h>

#include "engine/render/renderer_gpu.h"

namespace engine {

bool Renderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
  if (!m_Gpu->Ready() || width <= 0 || height <= 0) return false;
  // An error left over from drawing would otherwise be taken for a failed read.
  while (glGetError() != GL_NO_ERROR) {
  }
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // Blended smoke and interface leave partial alpha in the framebuffer; the picture on screen
  // is opaque, so the file is too.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
