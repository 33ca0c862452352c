/*
 * Drives a capsule character through small physics scenes and checks where it stops, which
 * contacts it reports and what velocity it measures. The fixture sets the layer matrix and ticks
 * once so that a frame time exists; a test then builds its geometry, places a player by its feet
 * and calls Move, often through Walk. Walk does not tick the engine, so its moves all use the
 * frame time left by the last tick. Expected positions come from the box faces, the 0.4 m radius
 * and the skin width.
 */
#include "engine/physics/character_controller.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics_fixture.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::CharacterController;
using engine::Layers;
using engine::PhysicsWorld;
using physics_test::PhysicsTest;

constexpr float kDt = 1.f / 60.f;  // seconds per tick

class CharacterControllerTest : public PhysicsTest {
 protected:
  CharacterControllerTest() {
    // The player's capsule sits on "Ignore Raycast" and only level geometry and bodies stop it.
    for (int layer = 0; layer < Layers::kCount; ++layer) {
      if (layer != kObstacle && layer != kBody) {
        PhysicsWorld::IgnoreLayerCollision(Layers::kIgnoreRaycast, layer);
      }
    }
    engine.Tick();  // Time::deltaTime() reads one tick from here on
  }

  // The centre sits at half the height, so the capsule spans y 0 to 1.8 above the object and the
  // object's position is the feet. A test that changes the height must move the centre as well, or
  // Feet no longer gives the capsule's bottom.
  CharacterController* Player(const glm::vec3& feet) {
    engine::GameObject* object = engine::GameObject::Create("player");
    object->SetLayer(Layers::kIgnoreRaycast);
    object->transform()->SetPosition(feet);
    auto* controller = object->AddComponent<CharacterController>();
    controller->SetRadius(0.4f);
    controller->SetHeight(1.8f);
    controller->SetCenter({0.f, 0.9f, 0.f});
    return controller;
  }

  /// Moves at `velocity` (metres per second, plus a small push down like a grounded walker) for
  /// `seconds`.
  static void Walk(CharacterController* c, const glm::vec3& velocity, float seconds) {
    // Rounded, not truncated: the division can land just under a whole number and a cast alone
    // would then drop a frame.
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) c->Move((velocity + glm::vec3(0.f, -2.f, 0.f)) * kDt);
  }

  /// A slab rising along +z at `degrees`, its lower edge buried at z = 2.
  void Ramp(float degrees) {
    engine::GameObject* object = engine::GameObject::Create("ramp");
    object->SetLayer(kObstacle);
    const float rad = glm::radians(degrees);
    const float length = 8.f;
    // The centre lies half the length up the slope, lowered by the half thickness times the
    // cosine, which puts the lower edge of the top face at y = 0. At 30 degrees y is 4 * 0.5 - 0.5
    // * 0.866 = 1.567.
    object->transform()->SetPosition({0.f, std::sin(rad) * length * 0.5f - 0.5f * std::cos(rad),
                                      2.f + std::cos(rad) * length * 0.5f});
    // A positive turn about +x would tip the +z end down, hence the minus sign.
    object->transform()->SetRotation(glm::angleAxis(-rad, glm::vec3(1.f, 0.f, 0.f)));
    object->AddComponent<engine::BoxCollider>()->SetSize({6.f, 1.f, length});
  }

  glm::vec3 Feet(const CharacterController* c) { return c->transform()->position(); }
};

TEST_F(CharacterControllerTest, StandsOnAFloorAndFallsWithoutOne) {
  Floor();
  CharacterController* c = Player({0.f, 0.5f, 0.f});
  EXPECT_FALSE(c->isGrounded());
  // With the push added by Walk this falls at 7 m/s, far more than the 0.5 m to the floor needs.
  Walk(c, {0.f, -5.f, 0.f}, 1.f);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_NEAR(Feet(c).y, 0.f, c->skinWidth() + 1e-3f);
  EXPECT_TRUE(engine::HasFlag(c->collisionFlags(), engine::CollisionFlags::Below));
  // Velocity comes from the distance really covered, so a player resting on the floor reads 0
  // although each move still asks to go down.
  EXPECT_NEAR(c->velocity().y, 0.f, 1e-3f);

  // Off the edge of the floor (20 m out) there is nothing below.
  c->transform()->SetPosition({25.f, 0.f, 0.f});
  EXPECT_EQ(c->Move({0.f, -0.1f, 0.f}), engine::CollisionFlags::None);
  EXPECT_FALSE(c->isGrounded());
  // The displacement over one frame time: -0.1 / (1/60) = -6 m/s.
  EXPECT_NEAR(c->velocity().y, -0.1f / kDt, 1e-2f);
}

TEST_F(CharacterControllerTest, WalksOnATriangleMeshFloor) {
  engine::GameObject* ground = engine::GameObject::Create("ground");
  ground->SetLayer(kObstacle);
  // Both triangles are wound to face up, towards the player landing on them.
  ground->AddComponent<engine::MeshCollider>()->SetMesh(
      {{-20.f, 0.f, -20.f}, {20.f, 0.f, -20.f}, {20.f, 0.f, 20.f}, {-20.f, 0.f, 20.f}},
      {0, 2, 1, 0, 3, 2});
  CharacterController* c = Player({0.f, 0.5f, 0.f});
  Walk(c, {2.f, 0.f, 1.f}, 1.f);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_NEAR(Feet(c).y, 0.f, c->skinWidth() + 1e-3f);
  // The full 2 m/s for one second: the sideways motion is not held up by the short fall at the
  // start.
  EXPECT_NEAR(Feet(c).x, 2.f, 0.05f);
}

TEST_F(CharacterControllerTest, AJumpStopsAtTheCeilingAndBrokenMovesChangeNothing) {
  Floor();
  Box({0.f, 3.5f, 0.f}, {4.f, 1.f, 4.f});  // underside at 3 m
  CharacterController* c = Player({0.f, 0.f, 0.f});
  // Unobstructed, the head would reach 3.8 m; the ceiling at 3 m stops the feet near 1.2 m.
  EXPECT_TRUE(engine::HasFlag(c->Move({0.f, 2.f, 0.f}), engine::CollisionFlags::Above));
  EXPECT_NEAR(Feet(c).y + 1.8f, 3.f, c->skinWidth() + 1e-3f);
  EXPECT_FALSE(c->isGrounded());

  const glm::vec3 before = Feet(c);
  testing_support::LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Three bad moves in a row, so that the count below shows the error is logged once and not per
  // call.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c->Move({nan, 0.f, 0.f}), engine::CollisionFlags::None);
  EXPECT_EQ(Feet(c), before);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
  Floor();
  Box({0.f, 1.f, 3.f}, {20.f, 2.f, 1.f});  // wall face at z = 2.5
  CharacterController* c = Player({0.f, 0.f, 1.5f});
  Walk(c, {3.f, 0.f, 3.f}, 1.f);
  // The capsule's axis stops one radius short of the wall face, at z = 2.1.
  EXPECT_NEAR(Feet(c).z, 2.5f - 0.4f, 0.05f);
  EXPECT_GT(Feet(c).x, 2.5f);  // most of the sideways part is kept
  EXPECT_TRUE(c->isGrounded());
  const engine::CollisionFlags flags = c->Move(glm::vec3(1.f, -0.1f, 1.f) * kDt);
  EXPECT_TRUE(engine::HasFlag(flags, engine::CollisionFlags::Sides));
  EXPECT_NEAR(c->velocity().z, 0.f, 0.05f);
}

TEST_F(CharacterControllerTest, StepsUpLedgesUpToTheStepOffset) {
  struct Case {
    float ledge;  // metres
    bool climbed;
  };
  // The heights lie on both sides of the 0.3 m step offset asserted below.
  const Case cases[] = {{0.15f, true}, {0.25f, true}, {0.5f, false}};
  float x = -15.f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ledge);
    Floor();
    Box({x, k.ledge * 0.5f, 4.f}, {2.f, k.ledge, 4.f});  // near face at z = 2
    CharacterController* c = Player({x, 0.f, 0.f});
    ASSERT_FLOAT_EQ(c->stepOffset(), 0.3f);
    // Asks for 6 m, and the ledge runs from z = 2 to 6, so a player that climbs ends on top
    // instead of walking off the far side.
    Walk(c, {0.f, 0.f, 4.f}, 1.5f);
    if (k.climbed) {
      EXPECT_NEAR(Feet(c).y, k.ledge, c->skinWidth() + 0.01f);
      EXPECT_GT(Feet(c).z, 3.f);
    } else {
      EXPECT_NEAR(Feet(c).y, 0.f, c->skinWidth() + 0.01f);
      EXPECT_NEAR(Feet(c).z, 2.f - 0.4f, 0.05f);
    }
    EXPECT_TRUE(c->isGrounded());
    x += 10.f;
  }
}

TEST_F(CharacterControllerTest, ClimbsWalkableSlopesAndRefusesSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{30.f, true}, {60.f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    // Both ramps stand at the same place, so the previous one is removed before the next is built;
    // the first pass has none to find.
    engine::GameObject::Destroy(engine::GameObject::Find("ramp"));
    engine.Tick();
    Floor();
    Ramp(k.degrees);
    CharacterController* c = Player({0.f, 0.f, 0.f});
    Walk(c, {0.f, 0.f, 3.f}, 2.f);
    if (k.climbs) {
      // At full horizontal speed the walk would end near (6 - 1.75) * tan 30 = 2.45 m, so 1.5
      // leaves room for speed lost on the slope.
      EXPECT_GT(Feet(c).y, 1.5f);
      EXPECT_TRUE(c->isGrounded());
    } else {
      EXPECT_LT(Feet(c).y, 0.1f);
      EXPECT_LT(Feet(c).z, 2.2f);
    }
    engine::GameObject::Destroy(c->gameObject());
  }
}

TEST_F(CharacterControllerTest, OnlyLayersInTheMatrixAndSolidCollidersBlock) {
  Floor();
  struct Case {
    int layer;
    bool trigger;
    bool blocks;
  };
  // Solid boxes block only on the two layers the fixture left enabled; a trigger lets the player
  // through even on one of them.
  const Case cases[] = {
      {kObstacle, false, true}, {kBody, false, true},     {kZombie, false, false},
      {kPlayer, false, false},  {kObstacle, true, false}, {kPickable, true, false},
  };
  float x = -15.f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layer);
    engine::BoxCollider* box = Box({x, 1.f, 3.f}, {1.f, 2.f, 1.f}, k.layer);
    box->SetTrigger(k.trigger);
    CharacterController* c = Player({x, 0.f, 0.f});
    Walk(c, {0.f, 0.f, 5.f}, 1.f);
    // The box's near face is at z = 2.5. A blocked player stops near 2.1, while a free one covers
    // 5 m and ends well past it.
    EXPECT_EQ(Feet(c).z < 2.5f, k.blocks) << Feet(c).z;
    x += 5.f;
  }
}

TEST_F(CharacterControllerTest, AnotherActorsMovementCapsuleBlocks) {
  Floor();
  engine::GameObject* enemy = engine::GameObject::Create("enemy");
  enemy->SetLayer(kBody);
  enemy->transform()->SetPosition({0.f, 1.f, 3.f});
  enemy->AddComponent<engine::CapsuleCollider>()->SetRadius(0.4f);
  CharacterController* c = Player({0.f, 0.f, 0.f});
  Walk(c, {0.f, 0.f, 4.f}, 1.f);
  // Two radii of 0.4 m keep the axes 0.8 m apart.
  EXPECT_NEAR(Feet(c).z, 3.f - 0.8f, 0.05f);
}

TEST_F(CharacterControllerTest, AZeroFrameTimeKeepsVelocityAndGroundFlag) {
  Floor();
  CharacterController* c = Player({0.f, 0.f, 0.f});
  Walk(c, {3.f, 0.f, 0.f}, 0.5f);
  ASSERT_TRUE(c->isGrounded());
  const glm::vec3 velocity = c->velocity();
  EXPECT_NEAR(velocity.x, 3.f, 0.01f);

  engine::Time::SetTimeScale(0.f);
  // The new time scale shows in deltaTime() only after a tick, so each change of scale here is
  // followed by one.
  engine.Tick();
  ASSERT_EQ(engine::Time::deltaTime(), 0.f);
  // Velocity is distance over frame time, which has no value at zero, so Move leaves the previous
  // velocity and ground flag in place.
  c->Move({0.f, 0.f, 0.f});
  EXPECT_TRUE(c->isGrounded());
  EXPECT_EQ(c->velocity(), velocity);
  c->transform()->SetPosition({0.f, 3.f, 0.f});  // even in the air
  c->Move({0.f, 0.f, 0.f});
  EXPECT_TRUE(c->isGrounded());
  EXPECT_EQ(c->velocity(), velocity);

  engine::Time::SetTimeScale(1.f);
  engine.Tick();
  // With a real frame time again, even a zero move refreshes both: nothing is below at 3 m, and no
  // distance was covered.
  c->Move({0.f, 0.f, 0.f});
  EXPECT_FALSE(c->isGrounded());
  EXPECT_EQ(c->velocity(), glm::vec3(0.f));
}

TEST_F(CharacterControllerTest, StandingUpPushesOutOfGeometryButNotOffTheFloor) {
  // Stood up (height, then centre) on open floor: the taller capsule starts on the floor, not
  // lifted by the moment between the two changes.
  Floor();
  CharacterController* c = Player({0.f, 0.f, 0.f});
  Walk(c, {0.f, 0.f, 0.f}, 0.1f);
  c->SetHeight(1.2f);
  c->SetCenter({0.f, 0.6f, 0.f});
  Walk(c, {0.f, 0.f, 0.f}, 0.1f);
  // Until the centre follows, the capsule spans y -0.3 to 1.5 and sinks 0.3 m into the floor.
  // Resolving that overlap here would lift the player.
  c->SetHeight(1.8f);
  c->SetCenter({0.f, 0.9f, 0.f});
  EXPECT_FLOAT_EQ(c->height(), 1.8f);
  // A duration of kDt rounds to exactly one move.
  Walk(c, {0.f, 0.f, 0.f}, kDt);
  EXPECT_NEAR(Feet(c).y, 0.f, c->skinWidth() + 1e-3f);
  EXPECT_TRUE(c->isGrounded());

  // Crouched under a beam whose underside is at 1.5 m (off the floor, in the air), then stood
  // up: the next move starts by pushing the capsule clear of the beam.
  Box({30.f, 2.f, 0.f}, {4.f, 1.f, 4.f});
  CharacterController* d = Player({30.f, 0.f, -5.f});
  d->SetHeight(1.2f);
  d->SetCenter({0.f, 0.6f, 0.f});
  d->Move({0.f, 0.f, 5.f});  // in under it: lifted by the step it would snag on the beam
  ASSERT_NEAR(Feet(d).z, 0.f, 1e-3f);
  d->SetHeight(1.8f);
  d->SetCenter({0.f, 0.9f, 0.f});
  d->Move({0.f, 0.f, 0.f});
  // The only way clear is down: the head goes from 1.8 to 1.5 m and the feet end at -0.3, which is
  // possible because no floor lies this far out.
  EXPECT_NEAR(Feet(d).y + 1.8f, 1.5f, 0.01f);
  std::array<engine::Collider*, 4> overlaps{};
  EXPECT_EQ(world.OverlapBox(Feet(d) + glm::vec3(0.f, 0.9f, 0.f), {0.3f, 0.85f, 0.3f},
                             Layers::Mask({"Obstacle"}), overlaps),
            0);
}

TEST_F(CharacterControllerTest, QueriesSeeTheCapsuleOnItsLayer) {
  CharacterController* c = Player({0.f, 0.f, 0.f});
  // Without a mask the ray skips the player's "Ignore Raycast" layer; the call below asks for
  // every layer and hits.
  EXPECT_FALSE(world.Raycast({0.f, 1.f, -5.f}, {0.f, 0.f, 1.f}, 10.f));
  engine::RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0.f, 1.f, -5.f}, {0.f, 0.f, 1.f}, 10.f, hit, Layers::kEverything));
  EXPECT_EQ(hit.collider, c);
  // The ray meets the capsule's straight side at z = -0.4, which is 4.6 m from its start at -5.
  EXPECT_NEAR(hit.distance, 4.6f, 5e-3f);
}

TEST_F(CharacterControllerTest, ARandomWalkThroughClutterNeverEntersGeometry) {
  Floor();
  // A fixed seed, so a failing frame number can be reproduced.
  engine::Random random(5);
  for (int i = 0; i < 60; ++i) {
    const glm::vec3 size(random.Range(0.3f, 3.f), random.Range(0.1f, 2.5f),
                         random.Range(0.3f, 3.f));
    const glm::vec3 at(random.Range(-12.f, 12.f), size.y * 0.5f, random.Range(-12.f, 12.f));
    if (glm::length(glm::vec2(at.x, at.z)) < 2.5f) continue;  // keep the start clear
    Box(at, size);
  }
  // Even sides stand at x = 14 and -14, odd ones at z = 14 and -14. At 30 m long they overlap at
  // the corners and leave no opening.
  for (int side = 0; side < 4; ++side) {  // a pen, so the walk stays among the clutter
    const float s = side < 2 ? 1.f : -1.f;
    Box(side % 2 == 0 ? glm::vec3(14.f * s, 1.5f, 0.f) : glm::vec3(0.f, 1.5f, 14.f * s),
        side % 2 == 0 ? glm::vec3(1.f, 3.f, 30.f) : glm::vec3(30.f, 3.f, 1.f));
  }
  CharacterController* c = Player({0.f, 0.f, 0.f});
  glm::vec3 heading(1.f, 0.f, 0.f);
  std::array<engine::Collider*, 4> overlaps{};
  const std::uint32_t obstacles = Layers::Mask({"Obstacle"});
  float walked = 0.f;  // metres
  for (int frame = 0; frame < 1200; ++frame) {
    if (frame % 40 == 0) {
      const float yaw = random.Range(0.f, 6.2831853f);
      heading = {std::cos(yaw), 0.f, std::sin(yaw)};
    }
    c->Move((heading * 6.f + glm::vec3(0.f, -3.f, 0.f)) * kDt);
    const glm::vec3 feet = Feet(c);
    // Uses the measured velocity, so frames spent pressed against a box add little.
    walked += glm::length(glm::vec2(c->velocity().x, c->velocity().z)) * kDt;
    ASSERT_GT(feet.y, -0.01f) << "frame " << frame;
    // The capsule shrunk by a little more than the skin touches nothing.
    for (float h : {0.45f, 0.9f, 1.35f}) {
      // The sphere centres lie on the capsule's axis between its end centres at 0.4 and 1.4, so
      // each sphere stays 0.04 m inside the surface. An overlap therefore means real penetration,
      // not resting contact.
      ASSERT_EQ(world.OverlapSphere(feet + glm::vec3(0.f, h, 0.f), 0.36f, obstacles, overlaps), 0)
          << "frame " << frame << " at height " << h;
    }
  }
  // Unhindered, 1200 frames at 6 m/s would cover 120 m.
  EXPECT_GT(walked, 40.f);  // it really went places, climbing and sliding
}

TEST_F(CharacterControllerTest, SteadyMovesDoNotAllocate) {
  Floor();
  Box({0.f, 1.f, 3.f}, {20.f, 2.f, 1.f});
  CharacterController* c = Player({0.f, 0.f, 1.5f});
  // Warm-up before counting starts, so one-off allocations of the first moves are left out. It
  // covers only 0.3 of the 0.6 m to the wall, so the first wall contact falls in the counted part.
  Walk(c, {3.f, 0.f, 3.f}, 0.1f);
  testing_support::AllocationCounter counter;
  Walk(c, {3.f, 0.f, 3.f}, 0.5f);
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
