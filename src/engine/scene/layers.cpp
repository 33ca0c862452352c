/*
 * Keeps one process-wide table of 32 layer names that starts as a copy of the built-in list.
 * Define writes game names into it, the lookups search it, and Mask turns names into bits through
 * NameToLayer. A mask holds layer numbers, so it does not follow a later Define or
 * ResetToBuiltIns.
 */
#include "engine/scene/layers.h"

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr std::string_view kBuiltIns[Layers::kCount] = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI",
};

bool IsBuiltIn(int index) {
  return index >= 0 && index < 8 && !kBuiltIns[index].empty();
}

}  // namespace

std::array<std::string, Layers::kCount>& Layers::Names() {
  // Built on the first call, so code that runs during static initialization can already use it.
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> initial;
    for (int i = 0; i < kCount; ++i) initial[i] = kBuiltIns[i];
    return initial;
  }();
  return names;
}

bool Layers::Define(int index, std::string_view name) {
  if (index < 0 || index >= kCount) {
    Log::Errorf("Layers: index %d is outside 0..31", index);
    return false;
  }
  if (IsBuiltIn(index)) {
    if (kBuiltIns[index] == name) return true;
    Log::Errorf("Layers: layer %d is the built-in \"%.*s\"", index,
                static_cast<int>(kBuiltIns[index].size()), kBuiltIns[index].data());
    return false;
  }
  if (name.empty()) {
    Log::Errorf("Layers: layer %d needs a name", index);
    return false;
  }
  const int existing = NameToLayer(name);
  // With the built-in names in place, Define(9, "Water") stops here because layer 4 holds that
  // name.
  if (existing >= 0 && existing != index) {
    Log::Errorf("Layers: \"%.*s\" already names layer %d", static_cast<int>(name.size()),
                name.data(), existing);
    return false;
  }
  Names()[index] = name;
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i) {
    if (names[i] == name) return i;
  }
  return -1;
}

std::string_view Layers::LayerToName(int index) {
  if (index < 0 || index >= kCount) return {};
  // The view borrows the stored string; copy it before a Define or reset that may change it.
  return Names()[index];
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view name : names) {
    const int index = NameToLayer(name);
    if (index < 0) {
      Log::Errorf("Layers: unknown layer \"%.*s\" in a mask", static_cast<int>(name.size()),
                  name.data());
      continue;
    }
    // "Default" and "Water" give bits 0 and 4, so their mask is 17.
    mask |= 1u << index;
  }
  return mask;
}

void Layers::ResetToBuiltIns() {
  auto& names = Names();
  for (int i = 0; i < kCount; ++i) names[i] = kBuiltIns[i];
}

}  // namespace engine
