/*
 * Encodes an RGBA image as a PNG through stb_image_write and writes it with C stdio. The pixel
 * count is checked before the file is opened, so a bad size leaves the disk untouched. Success
 * needs the encoder, the writes, the flush and the close all to succeed.
 */
#include "engine/render/screenshot.h"

#include <cstdio>
#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/base/log.h"

namespace engine {
namespace {

struct Sink {
  std::FILE* file;
  bool failed = false;
};

// stb's callback returns nothing, so a short write is remembered in the sink for WritePng to
// inspect afterwards.
void WriteToFile(void* context, void* data, int size) {
  auto* sink = static_cast<Sink*>(context);
  if (std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size))
    sink->failed = true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint8_t> rgba, bool bottomUp) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Errorf("screenshot: %s: bad image size %dx%d", path.string().c_str(), width, height);
    return false;
  }
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) {
    Log::Errorf("screenshot: %s: cannot be written", path.string().c_str());
    return false;
  }
  const int stride = width * 4;
  const std::uint8_t* first = rgba.data();
  int rowStep = stride;
  if (bottomUp) {
    // For a 2x3 image the stride is 8, so reading starts at byte 16 and steps back to byte 0.
    first += static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
    rowStep = -stride;
  }
  // stb writes rows with a signed stride, so flipping needs no copy.
  Sink sink{file};
  int ok = stbi_write_png_to_func(WriteToFile, &sink, width, height, 4, first, rowStep);
  bool flushed = !sink.failed && std::fflush(file) == 0 && !std::ferror(file);
  bool closed = std::fclose(file) == 0;
  if (!ok || !flushed || !closed) {
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    Log::Errorf("screenshot: %s: write failed", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace engine
