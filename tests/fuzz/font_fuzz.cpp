#include "engine/render/font_atlas.h"
#include "fuzz_support.h"

// A font file named by the FontPath setting or --font: refused with a reason, or loaded and
// able to rasterise Latin and Chinese glyphs at the sizes the interface uses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const std::filesystem::path path = fuzz::ScratchFolder() / "font.ttf";
  fuzz::WriteFile(path, fuzz::Text(data, size));
  engine::FontAtlas atlas;
  if (!atlas.Load(path.string(), "")) return 0;
  for (char32_t codepoint : {U'A', U'g', U'0', U'\u4E2D', U'\u91D1', U'\uFFFD'}) {
    for (float pixels : {12.f, 36.f, 160.f}) atlas.Glyph(codepoint, pixels);
  }
  return 0;
}
