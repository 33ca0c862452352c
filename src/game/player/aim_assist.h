#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class Entity;

/// Designer values of the aim assist (the player's actor file, "aimAssist").
struct AimAssistSettings {
  float frictionAngle = 2.f;   // degrees beyond a hit box's edge where turning slows
  float adhesionAngle = 4.f;   // degrees beyond a hit box's edge where a target is followed
  float range = 35.f;          // metres from the eye
  float frictionFactor = 0.5f; // x turn speed over a target at full strength
  float adhesionRate = 0.5f;   // fraction of the target's own motion across the view followed
};

/// Where this tick's look input came from. The mouse is precise enough on its own and is never
/// helped.
enum class LookDevice : std::uint8_t { Mouse, Touch, Gamepad };

/// Helps a thumb or a stick keep the crosshair on an enemy: turning slows while the crosshair is
/// over or just beside a living enemy in sight (friction), and while the player is turning, the
/// view follows part of that enemy's own motion across the screen (adhesion). With no look input
/// it does nothing at all, so it never aims for the player.
///
/// Every tick: BeginTick with the view, the candidates (the enemies it heard being born, or
/// spheres a caller offers), then Apply to the player's look delta. Nothing allocates once the
/// enemies are known.
class AimAssist {
 public:
  static constexpr int kMaxSpheres = 512;  // hit boxes weighed per tick; the rest are ignored
  static constexpr int kMaxSightTests = 4; // nearest candidates tried before giving up

  void Configure(const AimAssistSettings& settings) { m_Settings = settings; }
  const AimAssistSettings& Settings() const { return m_Settings; }
  /// 0 is off, 1 full; anything else is brought into that range (non-finite: off).
  void SetStrength(float strength);
  float Strength() const { return m_Strength; }

  /// Hears enemies being born and the strength setting changing, from now until Unlisten.
  void Listen();
  void Unlisten() { m_Subscriptions.Clear(); }
  /// Remembers an enemy's hit boxes (the player's own camp is ignored).
  void OnEntityBorn(engine::Handle<engine::Transform> root, Entity* entity);

  /// Starts a tick seen from `eye` with the applied view angles in degrees (pitch positive
  /// looking down, yaw positive to the right). `obstacleMask` names the layers that block sight;
  /// 0 tests no sight at all.
  void BeginTick(const glm::vec3& eye, float pitch, float yaw, std::uint32_t obstacleMask);
  /// Offers the hit boxes of every remembered enemy that is alive and switched on.
  void OfferKnownEnemies();
  /// Offers one sphere; `key` tells one box from another across ticks.
  void OfferSphere(const void* key, const glm::vec3& centre, float radius);
  /// This tick's look delta (pitch, yaw) in degrees, after the assist.
  glm::vec2 Apply(const glm::vec2& delta, LookDevice device);

  int KnownBoxCount() const { return static_cast<int>(m_Boxes.size()); }

 private:
  struct Sphere {
    const void* key;
    glm::vec3 centre;
    float gap;  // degrees between the crosshair and the sphere's edge
  };
  struct KnownBox {
    engine::Handle<Entity> owner;
    engine::Handle<engine::Collider> collider;
  };

  /// The nearest sphere to the crosshair in sight, within `maxGap`; nullptr without.
  const Sphere* NearestInSight(float maxGap);
  void OnStrengthChange(float strength) { SetStrength(strength); }

  AimAssistSettings m_Settings;
  float m_Strength = 0.f;
  glm::vec3 m_Eye{0.f};
  glm::vec3 m_Forward{0.f, 0.f, 1.f};
  std::uint32_t m_ObstacleMask = 0;
  std::array<Sphere, kMaxSpheres> m_Spheres{};
  int m_SphereCount = 0;
  // The box followed last tick and where it appeared, so its motion across the view is known.
  const void* m_TrackedKey = nullptr;
  glm::vec2 m_TrackedAngles{0.f};
  std::vector<KnownBox> m_Boxes;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
