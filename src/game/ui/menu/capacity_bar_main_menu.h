#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// How full a storage is: "used/total" and a bar filled to the used share.
class CapacityBar_MainMenu final : public engine::Component {
 public:
  engine::Handle<engine::Text> capacityText;
  engine::Handle<engine::RectTransform> fillRect;  // stretched from the left edge

  void Show(int consumedCapacity, int sumCapacity);
};

}  // namespace game
