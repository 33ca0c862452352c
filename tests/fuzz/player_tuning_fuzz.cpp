/*
 * Feeds raw input to the player tuning parser and ignores its result.
 */
#include "fuzz_support.h"
#include "game/player/player_tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  game::PlayerTuningLoader::Parse(fuzz::Text(data, size));
  return 0;
}
