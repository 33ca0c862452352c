#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace game {

/// Which player action an on-screen button stands for.
enum class ButtonType : int32_t {
  Jump = 0,
  Crouch = 1,
  Reload = 2,
  Aim = 3,
  Backpacks = 4,
  Fire = 5,
};

/// An on-screen button of the raid: held while a finger is on it, with a press and a release
/// pulse that each last until the engine next runs its delayed calls, so exactly one per-frame
/// step sees them. Announces itself to the player's input on its first frame.
class SimpleButton final : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
 public:
  bool ButtonPressed() const { return buttonPressed; }
  bool ButtonDown() const { return isButtonDown; }
  bool ButtonUp() const { return isButtonUp; }
  game::ButtonType ButtonType() const { return buttonType; }
  void SetButtonType(game::ButtonType type) { buttonType = type; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void PulseDown();
  void PulseUp();
  void ShowPressed(bool pressed);

  bool buttonPressed = false;
  bool isButtonDown = false;
  bool isButtonUp = false;
  game::ButtonType buttonType = game::ButtonType::Jump;
  float m_RestAlpha = -1.f;  // the image's own opacity, read at the first press
};

}  // namespace game
