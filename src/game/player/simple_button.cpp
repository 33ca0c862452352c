#include "game/player/simple_button.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "game/core/hubs/input_message_hub.h"

namespace game {
namespace {

constexpr float kPressedAlphaFactor = 1.8f;  // a held button shows brighter under the thumb

}  // namespace

void SimpleButton::Start() {
  InputMessageHub::RegisterButton.Invoke(this);
}

void SimpleButton::OnDisable() {
  // A button switched off under a finger never hears the release; it must not stay held. An
  // inactive object takes no delayed calls, so its pulses end here too.
  CancelInvoke();
  if (buttonPressed) ShowPressed(false);
  buttonPressed = false;
  isButtonDown = false;
  isButtonUp = false;
}

void SimpleButton::OnPointerDown(engine::PointerEventData& eventData) {
  (void)eventData;
  buttonPressed = true;
  ShowPressed(true);
  PulseDown();
}

void SimpleButton::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  buttonPressed = false;
  ShowPressed(false);
  PulseUp();
}

void SimpleButton::PulseDown() {
  isButtonDown = true;
  CancelInvoke("ResetButtonDown");
  Invoke("ResetButtonDown", 0.f, [this] { isButtonDown = false; });
}

void SimpleButton::PulseUp() {
  isButtonUp = true;
  CancelInvoke("ResetButtonUp");
  Invoke("ResetButtonUp", 0.f, [this] { isButtonUp = false; });
}

void SimpleButton::ShowPressed(bool pressed) {
  auto* image = GetComponent<engine::Image>();
  if (image == nullptr) return;
  if (m_RestAlpha < 0.f) m_RestAlpha = image->color.a;
  image->color.a = pressed ? std::min(1.f, m_RestAlpha * kPressedAlphaFactor) : m_RestAlpha;
}

}  // namespace game
