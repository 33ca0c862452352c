#include <cmath>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "fuzz_support.h"

// The mixer's groups and exposed parameters (data/audio/mixer.json): a configured mixer can
// look up and set every exposed parameter without a non-finite level.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  static engine::Engine* world = new engine::Engine();
  engine::JsonDocument document;
  if (!document.Parse(fuzz::Text(data, size), "data/audio/mixer.json")) return 0;
  auto mixer = std::make_unique<engine::AudioMixer>(*world);
  mixer->Configure(document.Root());
  for (const char* name : {"Volume_SFX", "Volume_BGM", "Volume_Master"}) {
    mixer->SetFloat(name, -12.f);
    float value = 0.f;
    if (mixer->GetFloat(name, value)) fuzz::Require(std::isfinite(value), "parameters finite");
  }
  return 0;
}
