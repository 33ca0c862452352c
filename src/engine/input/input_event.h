#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/platform/app_lifecycle.h"

namespace engine {

/// Pointer id of the mouse when it drives the touch interface; fingers and replay pointers use
/// ids from 0 up.
inline constexpr int kMousePointerId = -1;

enum class PointerPhase : std::uint8_t { Down, Move, Up };

/// One pointer (finger, mouse, replay pointer) event as the interface sees it. `position` is in
/// reference-resolution units of the screen canvas (origin bottom-left, +Y up); `screenPosition`
/// is the same point in window pixels (origin bottom-left). Logic reads `position` only, so a
/// replay gives the same run at any window size.
struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0.f};
  glm::vec2 screenPosition{0.f};
  std::int64_t frame = 0;  // the tick whose input phase delivered it
};

/// A platform event in engine terms, as the window host (or a test) queues it. Key, axis and
/// button names are SDL names ("W", "Left Shift"; "leftx"; "a"), held inline so queuing never
/// allocates; longer names are cut at kMaxNameBytes - 1.
struct InputEvent {
  static constexpr int kMaxNameBytes = 32;
  enum class Kind : std::uint8_t {
    Key,            // name, down
    MouseButton,    // button (0 left, 1 right, 2 middle), down, position (pixels, top-left origin)
    MouseMotion,    // position (pixels, top-left origin), delta (pixels, +Y down)
    MouseWheel,     // delta (notches)
    Pointer,        // id, phase, position (reference units, bottom-left origin) - replay and tests
    Touch,          // id, phase, position (pixels, top-left origin) - fingers
    GamepadAxis,    // name, value in [-1, 1]
    GamepadButton,  // name, down
    App,            // app: the operating system's word on the app's life
  };
  Kind kind = Kind::Key;
  char name[kMaxNameBytes] = {};
  bool down = false;
  int id = 0;
  int button = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 position{0.f};
  glm::vec2 delta{0.f};
  float value = 0.f;
  // A replayed mouse has no cursor position of its own: its buttons act where the cursor is and
  // its motion moves the cursor by `delta` (outside mouse-look), instead of reading `position`.
  bool atCursor = false;
  AppLifecycleEvent app = AppLifecycleEvent::Foreground;

  void SetName(std::string_view text) {
    const std::size_t n = text.size() < kMaxNameBytes - 1 ? text.size() : kMaxNameBytes - 1;
    text.copy(name, n);
    name[n] = '\0';
  }
  std::string_view Name() const { return name; }
};

}  // namespace engine
