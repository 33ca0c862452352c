#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class RectTransform;
}

namespace game {

/// What a touch area drives.
enum class StickType : int32_t {
  Move = 0,
  Fire = 1,
  View = 2,
};

/// A touch area of the raid: a thumb stick (the knob's deflection, at most 1 long) or, in pad
/// mode, a look pad (the finger's motion since the last frame, delivered once). A dynamic stick
/// puts its base where the finger lands. Dragging far forward asks for a sprint. Announces
/// itself to the player's input on its first frame.
class TouchHandler final : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
 public:
  /// Beyond this many stick radii, a drag within kOverDragAngle of straight up asks for a sprint.
  static constexpr float kOverDragRadii = 3.f;
  static constexpr float kOverDragAngle = 30.f;  // degrees

  float maxLength = 130.f;  // stick radius, interface units
  engine::Handle<engine::RectTransform> imgTouchRectTransform;
  engine::Handle<engine::RectTransform> imgBkTransform;
  engine::Handle<engine::RectTransform> imgCtrlTransform;
  bool isHandleBkDynamic = false;
  bool isUseOffset = false;
  float offsetSensitivity = 1.f;    // pad mode: output per unit of finger motion
  float offsetCullThreshold = 0.f;  // pad mode: shorter motions are ignored, interface units
  glm::vec2 rotRange{3.f, 5.f};     // base tilt at full deflection, degrees: x yaw, y pitch
  float reactSpeed = 5.f;           // tilt smoothing rate, per second

  const glm::vec2& InputHandleV() const { return inputHandleV; }
  game::StickType StickType() const { return stickType; }
  void SetStickType(game::StickType type) { stickType = type; }
  bool IsPressed() const { return isPressed; }
  bool IsButtonUp() const { return isButtonUp; }
  bool IsButtonDown() const { return isButtonDown; }
  bool IsForwardOverDrag() const { return isForwardOverDrag; }
  void SetIsPressed(bool pressed) { isPressed = pressed; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override { (void)eventData; }
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  void UpdateInputV();
  void ReactRot();

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void PulseDown();
  void PulseUp();
  /// Where a screen point lies relative to the base's pivot; false without a usable base.
  bool ToBaseLocal(const glm::vec2& screenPoint, glm::vec2& local) const;
  void PlaceKnob(const glm::vec2& local);
  void Release(bool pulse);

  glm::vec2 uihandleLocalPos{0.f};
  glm::vec2 bkLocalPos{0.f};
  glm::vec2 inputHandleV{0.f};
  game::StickType stickType = game::StickType::Move;
  bool isPressed = false;
  glm::quat rotStartBk{1.f, 0.f, 0.f, 0.f};
  glm::vec2 rotHandle{0.f};
  glm::vec2 inputHandlePos{0.f};
  glm::vec2 inputDelta{0.f};
  bool isButtonUp = false;
  bool isButtonDown = false;
  bool isForwardOverDrag = false;
};

}  // namespace game
