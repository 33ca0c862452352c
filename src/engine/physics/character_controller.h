#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

/// Which sides of the capsule touched something during the last Move, as bits.
enum class CollisionFlags : std::uint8_t {
  None = 0,
  Sides = 1,
  Above = 2,
  Below = 4,
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
/// True when `flags` holds every bit of `side`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags side) {
  return (flags & side) == side;
}

/// An upright capsule moved by displacements with collide-and-slide. It is blocked by the
/// solid colliders whose layers collide with its own (the layer collision matrix), never by
/// triggers, climbs ledges up to `stepOffset` and walkable slopes up to `slopeLimit`, and slides
/// down steeper ones. Queries see it like a capsule collider on its object's layer.
class CharacterController : public Collider {
 public:
  static constexpr int kMaxSlideIterations = 4;

  CharacterController();

  /// Moves by `displacement` (world metres) and returns the sides that touched. A zero frame
  /// time (a paused game) moves the capsule but keeps the last velocity and ground flag. A
  /// non-finite displacement is refused (logged once) and changes nothing; so does a move of a
  /// disabled controller.
  CollisionFlags Move(const glm::vec3& displacement);

  /// Stands on walkable ground after the last Move.
  bool isGrounded() const { return m_IsGrounded; }
  /// Actual displacement of the last Move over its frame time, metres per second.
  const glm::vec3& velocity() const { return m_Velocity; }
  CollisionFlags collisionFlags() const { return m_Flags; }

  /// Full height in metres including both caps (at least twice the radius). A change takes
  /// effect at once for queries; the next Move first pushes the capsule out of geometry it now
  /// overlaps (so a height and a centre set together are resolved together).
  float height() const { return m_Height; }
  void SetHeight(float height);
  /// Builds the capsule for `height` (at the current radius and scale) ahead of time, so a
  /// later SetHeight to it, back and forth with the current height, never allocates. Only while
  /// the controller is in a world; one height is kept besides the current one.
  void PrepareHeight(float height);
  float radius() const { return m_Radius; }
  void SetRadius(float radius);
  /// Centre of the capsule in local space; takes effect at once, like the height.
  void SetCenter(const glm::vec3& center);
  /// Tallest ledge climbed without jumping, metres.
  float stepOffset() const { return m_StepOffset; }
  void SetStepOffset(float metres) { m_StepOffset = metres < 0.f ? 0.f : metres; }
  /// Steepest walkable slope, degrees.
  float slopeLimit() const { return m_SlopeLimit; }
  void SetSlopeLimit(float degrees);
  /// Gap kept between the capsule and what blocks it, metres.
  float skinWidth() const { return m_SkinWidth; }
  void SetSkinWidth(float metres);

 private:
  friend struct detail::PhysicsAccess;

  void ApplyShapeNow();
  void PushOut();
  /// Logs a broken move once per controller.
  void RefuseMove();
  /// Moves the object by what the sweeps allowed and keeps what the move reports.
  void Commit(const glm::vec3& moved, CollisionFlags flags, bool onGround);

  glm::vec3 m_Velocity{0.f};
  float m_Height = 2.f;
  float m_Radius = 0.5f;
  float m_StepOffset = 0.3f;
  float m_SlopeLimit = 45.f;
  float m_SkinWidth = 0.02f;
  CollisionFlags m_Flags = CollisionFlags::None;
  bool m_IsGrounded = false;
  bool m_ReportedBadMove = false;
  bool m_PushOutPending = false;  // a broken caller would otherwise log every frame
};

}  // namespace engine
