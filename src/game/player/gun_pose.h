#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
class Transform;
struct AnimatorStateInfo;
}  // namespace engine

namespace game {

/// How the drawn gun moves for the clip its animator plays: it rises into the hands when drawn,
/// drops away when put away, rolls over to show the magazine while reloading and kicks back on
/// each shot. The logic never reads this pose; it only moves the gun's model node (and with it
/// the hands, which hold its grips).
class GunPose final : public engine::Component {
 public:
  struct Offset {
    glm::vec3 position{0.f};      // metres from the model's rest
    glm::vec3 eulerDegrees{0.f};  // from the model's rest
  };

  /// The pose for a state of the gun's animator at a normalized time.
  static Offset For(const engine::AnimatorStateInfo& state);

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::Transform> model;

 protected:
  void Update() override;
};

}  // namespace game
