#include "engine/physics/rigidbody.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/physics/physics_fixture.h"
#include "support/alloc_counter.h"

namespace {

using engine::Collider;
using engine::ForceMode;
using engine::Rigidbody;
using physics_test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {
 protected:
  /// A 10 cm cube of 0.1 kg at `position`, on "Ignore Raycast" like a casing.
  Rigidbody* Casing(const glm::vec3& position) {
    engine::BoxCollider* box = Box(position, {0.1f, 0.1f, 0.1f}, engine::Layers::kIgnoreRaycast);
    auto* body = box->gameObject()->AddComponent<Rigidbody>();
    body->SetMass(0.1f);
    return body;
  }

  void Ticks(int n) {
    for (int i = 0; i < n; ++i) engine.Tick();
  }
};

TEST_F(RigidbodyTest, FallsOntoTheFloorAndReportsTheTouchOnce) {
  Collider* floor = Floor();
  Rigidbody* body = Casing({0.f, 1.f, 0.f});
  std::vector<Collider*> touches;
  body->SetContactCallback([&](Collider& other) { touches.push_back(&other); });

  Ticks(6);  // 0.1 s: about 5 cm of fall
  EXPECT_LT(body->transform()->position().y, 1.f);
  EXPECT_LT(body->velocity().y, -0.5f);
  EXPECT_TRUE(touches.empty());

  Ticks(120);
  EXPECT_NEAR(body->transform()->position().y, 0.05f, 0.02f);
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0], floor);

  // Picked up and dropped again: a new touch.
  body->transform()->SetPosition({0.f, 0.5f, 0.f});
  body->SetVelocity({0.f, 0.f, 0.f});
  Ticks(60);
  EXPECT_EQ(touches.size(), 2u);
}

TEST_F(RigidbodyTest, NothingMovesWhileTimeIsFrozen) {
  Rigidbody* body = Casing({0.f, 1.f, 0.f});
  body->SetVelocity({1.f, 0.f, 0.f});
  engine::Time::SetTimeScale(0.f);
  Ticks(30);
  EXPECT_EQ(body->transform()->position(), glm::vec3(0.f, 1.f, 0.f));
  engine::Time::SetTimeScale(1.f);
  Ticks(3);
  EXPECT_GT(body->transform()->position().x, 0.f);
}

TEST_F(RigidbodyTest, ForcesLastOneStepAndImpulsesActAtOnce) {
  Rigidbody* body = Casing({0.f, 5.f, 0.f});
  body->SetUseGravity(false);
  body->AddForce({2.f, 0.f, 0.f});  // 2 N on 0.1 kg for one 0.02 s step: +0.4 m/s
  Ticks(2);                         // the first physics step falls in the second tick
  EXPECT_NEAR(body->velocity().x, 0.4f, 1e-4f);
  Ticks(5);
  EXPECT_NEAR(body->velocity().x, 0.4f, 1e-4f);

  body->AddForce({0.f, 0.f, 0.1f}, ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 1.f, 1e-4f);

  // Off-centre, an impulse also spins the body.
  body->SetVelocity({0.f, 0.f, 0.f});
  body->AddForceAtPosition({0.f, 0.f, 0.1f},
                           body->transform()->position() + glm::vec3(0.05f, 0.f, 0.f),
                           ForceMode::Impulse);
  EXPECT_NEAR(body->velocity().z, 1.f, 1e-4f);
  EXPECT_GT(glm::length(body->angularVelocity()), 1.f);
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirTransform) {
  Floor();
  Rigidbody* body = Casing({0.f, 1.f, 0.f});
  body->SetKinematic(true);
  body->AddForce({0.f, 100.f, 0.f}, ForceMode::Impulse);
  Ticks(30);
  EXPECT_EQ(body->transform()->position(), glm::vec3(0.f, 1.f, 0.f));
  EXPECT_EQ(body->velocity(), glm::vec3(0.f));

  body->SetKinematic(false);
  Ticks(60);
  EXPECT_NEAR(body->transform()->position().y, 0.05f, 0.02f);

  // Disabling the body leaves a plain collider where it came to rest.
  body->SetEnabled(false);
  body->transform()->SetPosition({3.f, 2.f, 0.f});
  Ticks(30);
  EXPECT_EQ(body->transform()->position(), glm::vec3(3.f, 2.f, 0.f));
  EXPECT_TRUE(world.Raycast({3.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, engine::Layers::kEverything));
}

TEST_F(RigidbodyTest, ARestingRigTipsOverWhenSimulatedAndPushedOffCentre) {
  // The death view: kept kinematic with its collider off, then released with a side push at
  // its foot.
  Floor();
  engine::BoxCollider* box =
      Box({0.f, 0.9f, 0.f}, {0.3f, 1.8f, 0.3f}, engine::Layers::kIgnoreRaycast);
  auto* rig = box->gameObject()->AddComponent<Rigidbody>();
  rig->SetKinematic(true);
  box->SetEnabled(false);
  Ticks(10);
  EXPECT_EQ(box->transform()->position(), glm::vec3(0.f, 0.9f, 0.f));

  rig->SetKinematic(false);
  box->SetEnabled(true);
  rig->SetVelocity({0.f, 0.f, 0.f});
  rig->AddForceAtPosition(box->transform()->Right() * 2.f, {0.f, 0.2f, 0.f}, ForceMode::Impulse);
  Ticks(120);
  const glm::vec3 up = box->transform()->Up();
  EXPECT_LT(std::fabs(up.y), 0.2f);  // lying on its side
  EXPECT_LT(box->transform()->position().y, 0.3f);
}

TEST_F(RigidbodyTest, IgnoredLayerPairsPassThrough) {
  Floor();
  engine::PhysicsWorld::IgnoreLayerCollision(engine::Layers::kIgnoreRaycast, kObstacle);
  EXPECT_TRUE(
      engine::PhysicsWorld::GetIgnoreLayerCollision(kObstacle, engine::Layers::kIgnoreRaycast));
  Rigidbody* body = Casing({0.f, 0.5f, 0.f});
  Ticks(60);
  EXPECT_LT(body->transform()->position().y, -1.f);
}

TEST_F(RigidbodyTest, AContactCallbackMayReturnTheObjectToItsPool) {
  Floor();
  Rigidbody* a = Casing({0.f, 0.3f, 0.f});
  Rigidbody* b = Casing({0.5f, 0.3f, 0.f});
  int calls = 0;
  auto hide = [&](Rigidbody* self) {
    return [&calls, self](Collider&) {
      ++calls;
      self->gameObject()->SetActive(false);
    };
  };
  a->SetContactCallback(hide(a));
  b->SetContactCallback(hide(b));
  Ticks(60);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(RigidbodyTest, SteadyStepsDoNotAllocate) {
  Floor();
  for (int i = 0; i < 10; ++i) Casing({static_cast<float>(i) * 0.3f, 0.5f, 0.f});
  Ticks(10);
  testing_support::AllocationCounter counter;
  Ticks(30);
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace

namespace {

// Colliders that no rigid body simulates never become a pair for the dynamics: a trigger on the
// floor, a kinematic body against it, two hit boxes inside each other. The casing among them
// still lands and reports its touch, and queries still see every one of them.
TEST_F(RigidbodyTest, OnlyPairsWithASimulatedBodyReachTheDynamics) {
  Collider* floor = Floor();
  engine::GameObject* loot = engine::GameObject::Create("loot");
  loot->SetLayer(kPickable);
  loot->transform()->SetPosition({2.f, 0.2f, 0.f});
  auto* trigger = loot->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(0.3f);
  trigger->SetTrigger(true);
  Box({4.f, 0.4f, 0.f}, {1.f, 1.f, 1.f}, kZombie);
  Box({4.2f, 0.4f, 0.f}, {1.f, 1.f, 1.f}, kZombie);
  Box({6.f, 0.4f, 0.f}, {1.f, 1.f, 1.f}, kBody)
      ->gameObject()
      ->AddComponent<Rigidbody>()
      ->SetKinematic(true);
  Ticks(30);
  EXPECT_EQ(world.pairCount(), 0);

  Rigidbody* casing = Casing({0.f, 0.5f, 0.f});
  std::vector<Collider*> touches;
  casing->SetContactCallback([&](Collider& other) { touches.push_back(&other); });
  Ticks(60);
  EXPECT_EQ(world.pairCount(), 1);
  EXPECT_NEAR(casing->transform()->position().y, 0.05f, 0.02f);
  EXPECT_EQ(touches, std::vector<Collider*>{floor});

  std::array<Collider*, 4> found{};
  EXPECT_EQ(world.OverlapSphere({2.f, 0.2f, 0.f}, 0.1f, engine::Layers::kEverything, found), 1);
  EXPECT_EQ(found[0], trigger);
  EXPECT_EQ(world.OverlapSphere({4.1f, 0.4f, 0.f}, 0.1f, engine::Layers::Mask({"Zombie"}), found),
            2);
}

}  // namespace
