#pragma once

#include <string_view>

namespace engine {

/// Implemented by components that answer clip events. An Animator calls every enabled receiver
/// on its own object, in component order, for each event its clips pass; a receiver that wants
/// events deeper in the model forwards them to its children itself. Calls come from the engine's
/// animator phase; `functionName` is valid during the call only.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(std::string_view functionName, int intParameter) = 0;
};

}  // namespace engine
