#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace engine {

/// Writes `rgba` (width * height * 4 bytes) as a PNG. With `bottomUp` the first row in
/// memory is the bottom of the image, as OpenGL reads a framebuffer back. Returns false
/// (logged) on a size mismatch or when the file cannot be written; a partly written file is
/// removed so nothing mistakes it for a screenshot.
bool WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> rgba, bool bottomUp);

}  // namespace engine
