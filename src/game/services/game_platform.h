#pragma once

#include <string_view>

namespace game {

/// The game platform's services as the game uses them. Calls come from the main thread; how
/// the platform queues or delivers them is its own concern, and nothing is reported back.
class IGamePlatform {
 public:
  virtual ~IGamePlatform() = default;

  /// Hands one analytics event to the platform: its name and its properties as a JSON object
  /// text. Both are borrowed for the call.
  virtual void TrackEvent(std::string_view eventName, std::string_view properties) = 0;
};

}  // namespace game
