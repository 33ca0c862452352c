#include "fuzz_support.h"
#include "game/items/definition_loader.h"

// weapons.json, with each gun's model resolved from the shipped models folder as the game does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  game::DefinitionSet set;
  game::DefinitionLoader::ParseWeapons(fuzz::Text(data, size), "weapons.json", set);
  game::DefinitionLoader::ResolveGunModels(fuzz::GameData() / "models", "weapons.json", set);
  return 0;
}
