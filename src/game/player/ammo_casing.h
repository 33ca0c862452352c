#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class PoolableObject;

/// A spent casing thrown from a gun: a pooled rigid body that asks for its landing sound the
/// first time it touches something after being handed out, and goes back to its pool after a
/// while. Idle casings lie hidden where they came to rest (see PoolableObject_Physical) and
/// make no sound.
class AmmoCasing final : public engine::Component {
 public:
  static constexpr std::string_view kSuicide = "Suicide";

  engine::Handle<PoolableObject> poComp;
  engine::Handle<engine::Rigidbody> rigid;
  float suicideCountdown = 2.f;  // seconds of game time from being handed out to going back
  engine::Handle<engine::Transform> m_transform;

  /// The landing sound was asked for in this life.
  bool IsRequestedAudio() const { return isRequestedAudio; }
  void Suicide();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRequested();
  void OnContact();

  bool isRequestedAudio = false;
};

}  // namespace game
