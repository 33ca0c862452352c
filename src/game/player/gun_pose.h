#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/player/view_comfort.h"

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

  /// The pose for a state of the gun's animator at a normalized time; `kickScale` (0..1) is the
  /// share of a shot's kick it shows.
  static Offset For(const engine::AnimatorStateInfo& state, float kickScale = 1.f);

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::Transform> model;

 protected:
  void Awake() override { m_Comfort.Listen(); }
  void OnDestroy() override { m_Comfort.Unlisten(); }
  void Update() override;

 private:
  ViewComfort m_Comfort;
};

}  // namespace game
