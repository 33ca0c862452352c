/*
 * Runs the shared profile check with the input as ItemSaveData.json.
 */
#include "profile_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzProfileFile("ItemSaveData.json", data, size);
  return 0;
}
