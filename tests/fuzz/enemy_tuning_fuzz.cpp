#include "fuzz_support.h"
#include "game/enemies/enemy_tuning.h"

// Either enemy kind's actor file; both go through the same reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  game::EnemyKindTuningLoader::Parse(fuzz::Text(data, size), "actors/zombie.json");
  return 0;
}
