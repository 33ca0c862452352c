#include "fuzz_support.h"
#include "game/items/definition_loader.h"

// items.json as a modder may leave it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  game::DefinitionSet set;
  game::DefinitionLoader::ParseItems(fuzz::Text(data, size), "items.json", set);
  return 0;
}
