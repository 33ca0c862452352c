/*
 * Turns finger events on a touch area into an input vector and tilts the stick's base to match.
 * Pointer events only store state: the knob's position, the last motion and the sprint flag.
 * Update then derives the vector, from the knob in stick mode or from the motion in pad mode, and
 * eases the tilt towards it. Release is shared by lifting the finger and by disabling the area,
 * and only the former gives a release pulse.
 */
#include "game/player/touch_handler.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/mathf.h"
#include "engine/base/quat.h"
#include "engine/base/time.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/core/hubs/input_message_hub.h"

namespace game {
namespace {

constexpr float kZeroKnob = 0.00001f;  // interface units: a knob this close counts as centred

glm::vec2 ClampLength(const glm::vec2& v, float maxLength) {
  const float length = glm::length(v);
  return length > maxLength && length > 0.f ? v * (maxLength / length) : v;
}

}  // namespace

void TouchHandler::Start() {
  if (engine::RectTransform* bk = imgBkTransform.Get()) {
    rotStartBk = bk->transform()->localRotation();
  }
  InputMessageHub::RegisterCtrlHandler.Invoke(this);
}

void TouchHandler::Update() {
  // Runs before the tilt so that the base leans towards this frame's input, not the last one's.
  UpdateInputV();
  ReactRot();
}

void TouchHandler::OnDisable() {
  // Switched off under a finger, the area would never hear the release and keep steering. An
  // inactive object takes no delayed calls, so there is no release pulse either.
  CancelInvoke();
  isButtonDown = false;
  isButtonUp = false;
  if (isPressed) Release(false);
  inputHandleV = glm::vec2(0.f);
  inputDelta = glm::vec2(0.f);
}

void TouchHandler::PulseDown() {
  isButtonDown = true;
  // Drops a reset still pending from an earlier press, which could otherwise end the new pulse
  // early.
  CancelInvoke("ResetButtonDown");
  Invoke("ResetButtonDown", 0.f, [this] { isButtonDown = false; });
}

void TouchHandler::PulseUp() {
  isButtonUp = true;
  CancelInvoke("ResetButtonUp");
  Invoke("ResetButtonUp", 0.f, [this] { isButtonUp = false; });
}

bool TouchHandler::ToBaseLocal(const glm::vec2& screenPoint, glm::vec2& local) const {
  const engine::RectTransform* bk = imgBkTransform.Get();
  return bk != nullptr &&
         engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*bk, screenPoint, local);
}

void TouchHandler::PlaceKnob(const glm::vec2& local) {
  if (engine::RectTransform* ctrl = imgCtrlTransform.Get()) ctrl->SetAnchoredPosition(local);
}

void TouchHandler::OnPointerDown(engine::PointerEventData& eventData) {
  PulseDown();
  isPressed = true;
  // The base moves under the finger, so the knob starts centred and a touch alone gives no
  // deflection.
  if (isHandleBkDynamic) {
    const engine::RectTransform* area = imgTouchRectTransform.Get();
    engine::RectTransform* bk = imgBkTransform.Get();
    if (area != nullptr && bk != nullptr &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position,
                                                                         bkLocalPos)) {
      bk->SetAnchoredPosition(bkLocalPos);
    }
    PlaceKnob(glm::vec2(0.f));
    return;
  }
  if (!ToBaseLocal(eventData.position, inputHandlePos)) return;
  inputDelta = glm::vec2(0.f);
  uihandleLocalPos = ClampLength(inputHandlePos, maxLength);
  PlaceKnob(uihandleLocalPos);
}

void TouchHandler::OnDrag(engine::PointerEventData& eventData) {
  // Stored before the base is looked up, so pad mode receives its motion even without a usable
  // base.
  inputDelta = eventData.delta;
  if (!ToBaseLocal(eventData.position, inputHandlePos)) return;
  const float length = glm::length(inputHandlePos);
  if (length > maxLength) {
    uihandleLocalPos = inputHandlePos * (maxLength / length);
    // With a radius of 130 this starts beyond 390 units. A finger at (100, 400) is about 412 away
    // with a cosine of 0.97, above cos 30° (about 0.87), so it asks for a sprint; (300, 300) gives
    // 0.71 and does not. Between 130 and 390 the flag keeps its value, so a sprint holds until the
    // finger returns within the radius, swings aside far out, or lifts.
    if (length > kOverDragRadii * maxLength) {
      const float cosToUp = inputHandlePos.y / length;
      isForwardOverDrag = cosToUp > std::cos(kOverDragAngle * engine::Mathf::kDeg2Rad);
    }
  } else {
    isForwardOverDrag = false;
    uihandleLocalPos = inputHandlePos;
  }
  PlaceKnob(uihandleLocalPos);
}

void TouchHandler::OnPointerUp(engine::PointerEventData& eventData) {
  (void)eventData;
  Release(true);
}

void TouchHandler::Release(bool pulse) {
  isPressed = false;
  isForwardOverDrag = false;
  if (pulse) PulseUp();
  uihandleLocalPos = glm::vec2(0.f);
  PlaceKnob(glm::vec2(0.f));
  if (engine::RectTransform* bk = imgBkTransform.Get()) bk->SetAnchoredPosition(glm::vec2(0.f));
}

void TouchHandler::UpdateInputV() {
  if (!isUseOffset) {
    const engine::RectTransform* ctrl = imgCtrlTransform.Get();
    const glm::vec2 knob = ctrl != nullptr ? ctrl->anchoredPosition() : uihandleLocalPos;
    // A knob at (65, 0) with a radius of 130 gives (0.5, 0).
    inputHandleV = glm::length(knob) <= kZeroKnob ? glm::vec2(0.f) : knob / maxLength;
    return;
  }
  if (glm::length(inputDelta) < offsetCullThreshold) inputDelta = glm::vec2(0.f);
  inputHandleV = inputDelta * offsetSensitivity;
  // Consumes the motion, so a finger resting without new drag events yields zero on the next
  // frame.
  inputDelta = glm::vec2(0.f);
}

void TouchHandler::ReactRot() {
  // At 0.02 s and a rate of 5 the tilt covers a tenth of the remaining gap. The clamp stops frames
  // longer than 0.2 s from overshooting.
  const float t = engine::Mathf::Clamp(engine::Time::deltaTime() * reactSpeed, 0.f, 1.f);
  rotHandle += (inputHandleV - rotHandle) * t;
  engine::RectTransform* bk = imgBkTransform.Get();
  if (bk == nullptr) return;
  const glm::quat tilt =
      engine::Quat::Euler(rotHandle.y * rotRange.y, -rotHandle.x * rotRange.x, 0.f);
  // Applied to the rotation saved in Start, so the tilt does not accumulate.
  bk->transform()->SetLocalRotation(rotStartBk * tilt);
}

}  // namespace game
