#pragma once

#include <string_view>

#include "engine/anim/animation_event_receiver.h"
#include "engine/scene/component.h"

namespace game {

/// Beeps through the player's sound handler wherever a clip on its object marks "PlayBeep": the
/// mission ring's glow loop carries one, so the beep quickens as the ring spins faster near a
/// target.
class JustABeep final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  void PlayBeep();

  void OnAnimationEvent(std::string_view functionName, int intParameter) override;
};

}  // namespace game
