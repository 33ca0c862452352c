/*
 * Turns a controller axis or button name into a fixed array index. The two name tables are the
 * single source: the counts come from their sizes, the lookups walk them, and the input system
 * sizes its state arrays with the same counts, so an index found here fits those arrays. A name
 * that matches nothing gives -1, which a caller must test before indexing.
 */
#pragma once

#include <iterator>
#include <string_view>

namespace engine {

/// SDL game-controller axis and button names, in SDL's own index order, so the input system
/// keeps their state in fixed arrays and the replay reader can validate names without SDL.
inline constexpr std::string_view kGamepadAxisNames[] = {"leftx",  "lefty",       "rightx",
                                                         "righty", "lefttrigger", "righttrigger"};
// Position is the index: "a" is 0 and "back" is 4, so a name inserted in the middle shifts those
// after it.
inline constexpr std::string_view kGamepadButtonNames[] = {"a",
                                                           "b",
                                                           "x",
                                                           "y",
                                                           "back",
                                                           "guide",
                                                           "start",
                                                           "leftstick",
                                                           "rightstick",
                                                           "leftshoulder",
                                                           "rightshoulder",
                                                           "dpup",
                                                           "dpdown",
                                                           "dpleft",
                                                           "dpright",
                                                           "misc1",
                                                           "paddle1",
                                                           "paddle2",
                                                           "paddle3",
                                                           "paddle4",
                                                           "touchpad"};
// Taken from the table, so adding a name grows the search and the state array along with it.
inline constexpr int kGamepadAxisCount = static_cast<int>(std::size(kGamepadAxisNames));
inline constexpr int kGamepadButtonCount = static_cast<int>(std::size(kGamepadButtonNames));

/// Index of an axis or button name, or -1.
constexpr int GamepadAxisIndex(std::string_view name) {
  for (int i = 0; i < kGamepadAxisCount; ++i) {
    if (kGamepadAxisNames[i] == name) return i;
  }
  return -1;
}
// Linear search with an exact, case-sensitive match, unlike the input system's key lookup: "dpup"
// gives 11, "DPUP" gives -1.
constexpr int GamepadButtonIndex(std::string_view name) {
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    if (kGamepadButtonNames[i] == name) return i;
  }
  return -1;
}

}  // namespace engine
