#include "engine/anim/animator_controller.h"
#include "fuzz_support.h"

// Animator controllers: a controller that loads is one the animator can play.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  engine::AnimatorController::Parse(fuzz::Text(data, size), "anim/fuzz.json");
  return 0;
}
