#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named object layers. Built-ins: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
/// 4 "Water", 5 "UI"; the game names the others (usually from data) with Define.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  /// Every layer except "Ignore Raycast".
  static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
  static constexpr std::uint32_t kEverything = ~0u;

  /// Names layer `index`. Refused (logged, false) for an index outside 0..31, a built-in layer,
  /// an empty name, or a name another layer already has. Redefining a game layer with the same
  /// name is harmless.
  static bool Define(int index, std::string_view name);
  /// Layer index for `name`, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// Name of layer `index`; empty for an unnamed or out-of-range layer.
  static std::string_view LayerToName(int index);
  /// Bit mask of the named layers. An unknown name is logged and contributes nothing.
  static std::uint32_t Mask(std::initializer_list<std::string_view> names);
  /// Forgets every game layer (tests, or data reloaded from scratch).
  static void ResetToBuiltIns();

 private:
  static std::array<std::string, kCount>& Names();
};

}  // namespace engine
