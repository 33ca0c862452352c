#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_recipe.h"
#include "engine/base/json.h"
#include "fuzz_support.h"

// Clip recipes (data/audio/*.json): a recipe that reads renders a clip of finite samples.
// Long recipes are read but not all rendered, so the run stays fast.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  engine::JsonDocument document;
  if (!document.Parse(fuzz::Text(data, size), "data/audio/fuzz.json")) return 0;
  std::vector<engine::ClipRecipe> recipes;
  engine::ClipRecipe::ParseFile(document, recipes);
  for (const engine::ClipRecipe& recipe : recipes) {
    if (recipe.length * static_cast<float>(recipe.layers.size()) > 2.f) continue;
    auto clip = recipe.Render();
    if (clip == nullptr) continue;
    for (float sample : clip->data()) {
      fuzz::Require(std::isfinite(sample) && std::abs(sample) <= 1.f, "samples finite and in range");
    }
  }
  return 0;
}
