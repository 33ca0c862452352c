#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

class Collider;

namespace detail {
struct PhysicsAccess;
}

enum class ForceMode : std::uint8_t {
  Force,    // newtons, applied over the next physics step only
  Impulse,  // newton-seconds, changes the velocity at once
};

/// Puts the collider on the same object into the dynamics world as a simulated body. A
/// simulated body moves its object after every physics step; a kinematic one follows its
/// transform and pushes simulated bodies. Without a collider on its object it does nothing
/// (logged once when enabled).
class Rigidbody : public Component {
 public:
  using ContactCallback = std::function<void(Collider& other)>;

  ~Rigidbody() override;

  bool isKinematic() const { return m_IsKinematic; }
  void SetKinematic(bool kinematic);
  /// Kilograms; values that are not positive are refused (logged).
  float mass() const { return m_Mass; }
  void SetMass(float kilograms);
  bool useGravity() const { return m_UseGravity; }
  void SetUseGravity(bool useGravity);

  /// Metres per second; zero for a kinematic body or one not in the world.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  /// Radians per second.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);

  /// Ignored on a kinematic body or one not in the world.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);

  /// Called after a physics step for every collider this body started touching in that step
  /// (once per touch: resting contact does not repeat it). The callback may deactivate or
  /// destroy either object.
  void SetContactCallback(ContactCallback callback) { m_OnContact = std::move(callback); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::PhysicsAccess;

  Collider* BoundCollider() const;
  void Rebind();

  static constexpr int kMaxTrackedContacts = 8;

  ContactCallback m_OnContact;
  Handle<Collider> m_Collider;
  std::array<std::uint32_t, kMaxTrackedContacts> m_Touching{};  // collider ids, last step
  std::array<std::uint32_t, kMaxTrackedContacts> m_TouchingNow{};
  int m_TouchingCount = 0;
  int m_TouchingNowCount = 0;
  float m_Mass = 1.f;
  bool m_IsKinematic = false;
  bool m_UseGravity = true;
};

}  // namespace engine
