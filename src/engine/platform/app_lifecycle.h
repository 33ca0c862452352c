#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace engine {

/// What the operating system tells an app about its life, as a phone delivers it: the app is
/// leaving the screen (it may be killed without another word after this), it is back, memory is
/// short, or it is being closed.
enum class AppLifecycleEvent : std::uint8_t { Background, Foreground, LowMemory, Terminating };

inline constexpr auto kAppLifecycleEventNames = std::to_array<EnumName<AppLifecycleEvent>>({
    {AppLifecycleEvent::Background, "background"},
    {AppLifecycleEvent::Foreground, "foreground"},
    {AppLifecycleEvent::LowMemory, "lowMemory"},
    {AppLifecycleEvent::Terminating, "terminating"},
});
static_assert(RunsFromZero(kAppLifecycleEventNames));

constexpr std::optional<AppLifecycleEvent> AppLifecycleEventFromName(std::string_view name) {
  return ValueNamed(kAppLifecycleEventNames, name);
}

/// Hands lifecycle events to whoever must act on them (saves, the raid, caches). Raised by the
/// input system in a tick's input phase, so a replay delivers them on the same tick as a device
/// would. Main thread only; listening never allocates.
class AppLifecycle {
 public:
  using Listener = void (*)(void* owner, AppLifecycleEvent event);
  static constexpr int kMaxListeners = 16;

  /// Calls `listener(owner, event)` for every event until Unlisten(owner); listening again with
  /// the same owner replaces its listener. False (logged) when every slot is taken. An owner
  /// that may vanish without a word (a component whose engine is torn down) passes a token of
  /// its kind and looks itself up when called.
  static bool Listen(void* owner, Listener listener);
  static void Unlisten(void* owner);
  /// Delivers `event` to the listeners in the order they started listening; one that stops
  /// listening meanwhile is not called.
  static void Raise(AppLifecycleEvent event);
  /// Between a Background and the next Foreground.
  static bool InBackground();
};

}  // namespace engine
