/*
 * Checks what the physics world's queries return: rays, segments and sphere or box overlaps
 * against several collider shapes. Many tests place colliders along an axis so the expected
 * distance can be worked out by hand, then query without ticking, since queries must pick up moved
 * transforms by themselves. Ticks appear where a destroyed object has to be gone first. Further
 * tests cover rejected input, allocation-free repeats, which world is current as engines come and
 * go, and a sweep of rays against long boxes.
 */
#include "engine/physics/physics_world.h"

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::Collider;
using engine::Layers;
using engine::RaycastHit;
using physics_test::PhysicsTest;

class PhysicsQueries : public PhysicsTest {};

TEST_F(PhysicsQueries, RaycastReportsTheNearestSurfaceAndItsObject) {
  Collider* far = Box({0.f, 0.f, 20.f}, {2.f, 2.f, 2.f});
  Collider* near = Box({0.f, 0.f, 10.f}, {2.f, 2.f, 2.f}, kZombie);
  near->gameObject()->SetName("zombie");

  RaycastHit hit;
  // The direction has length 3, yet the distance comes back in world units: the near box is 2 deep
  // and centred at z = 10, so its face is 9 away. It was created second, so creation order can't
  // be what picks it.
  ASSERT_TRUE(world.Raycast({0.f, 0.5f, 0.f}, {0.f, 0.f, 3.f}, 100.f, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject()->name(), "zombie");
  EXPECT_EQ(hit.layer(), kZombie);
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

  ASSERT_TRUE(
      world.Raycast({0.f, 0.5f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit, Layers::Mask({"Obstacle"})));
  EXPECT_EQ(hit.collider, far);
  EXPECT_FALSE(world.Raycast({0.f, 0.5f, 0.f}, {0.f, 0.f, 1.f}, 8.f));
}

TEST_F(PhysicsQueries, MasksSelectLayersAndTheDefaultSkipsIgnoreRaycast) {
  Box({0.f, 0.f, 5.f}, {1.f, 1.f, 1.f}, Layers::kIgnoreRaycast);
  Box({0.f, 0.f, 10.f}, {1.f, 1.f, 1.f}, kZombie);
  Box({0.f, 0.f, 15.f}, {1.f, 1.f, 1.f}, kObstacle);
  struct Case {
    std::uint32_t mask;
    float distance;  // -1: no hit
  };
  // The faces lie at z = 4.5 on Ignore Raycast, 9.5 on Zombie and 14.5 on Obstacle, so the
  // distance tells which layer was hit. PickableItem is defined but holds no box, and a mask of 0
  // selects no layer.
  const Case cases[] = {
      {Layers::kDefaultRaycastMask, 9.5f},    {Layers::kEverything, 4.5f},
      {Layers::Mask({"Obstacle"}), 14.5f},    {Layers::Mask({"Obstacle", "Zombie"}), 9.5f},
      {Layers::Mask({"PickableItem"}), -1.f}, {0u, -1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit hit;
    const bool got = world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit, c.mask);
    EXPECT_EQ(got, c.distance >= 0.f);
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
  }
}

TEST_F(PhysicsQueries, ARayStartingInsideAShapeDoesNotHitIt) {
  Collider* behind = Box({0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  engine::GameObject* holder = engine::GameObject::Create("shapes");
  holder->SetLayer(kPlayer);
  auto* sphere = holder->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(1.f);
  auto* capsule = holder->AddComponent<engine::CapsuleCollider>();
  capsule->SetHeight(3.f);
  auto* box = holder->AddComponent<engine::BoxCollider>();
  box->SetSize({1.f, 1.f, 1.f});

  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_EQ(hit.collider, behind);
  // Up the capsule's axis from its middle: still inside all three.
  EXPECT_FALSE(world.Raycast({0.f, 0.2f, 0.f}, {0.f, 1.f, 0.f}, 10.f));
  // From outside, each is an ordinary target.
  ASSERT_TRUE(world.Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f, hit));
  // With height 3 the capsule's top is at y = 1.5, above the sphere's at 1 and the box's at 0.5,
  // so from y = 5 it is met first, after 3.5.
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsQueries, BackToBackQueriesSeeAMoveOfAnAncestor) {
  engine::GameObject* carrier = engine::GameObject::Create("carrier");
  engine::BoxCollider* box = Box({0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  box->transform()->SetParent(carrier->transform());
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));  // nothing moved
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The box keeps its local z of 10, so it ends at 6 in the world with its face at 5.5. A pose
  // reused from the two rays before would still give 9.5.
  carrier->transform()->SetPosition({0.f, 0.f, -4.f});  // only the parent moves
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

// Colliders are re-read only when their own pose changed, so every way a pose changes must
// reach them: through a parent, a new parent, and after the collider was filed anew or shared
// its object with a collider that went away.
TEST_F(PhysicsQueries, EveryWayAColliderMovesIsSeenByTheNextQuery) {
  engine::GameObject* carrier = engine::GameObject::Create("carrier");
  engine::BoxCollider* box = Box({0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  box->transform()->SetParent(carrier->transform());
  auto* sphere = box->gameObject()->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.1f);
  // Each toggle undoes the one before, so the box ends enabled and non-static but has been filed
  // anew several times. The moves below must still reach it.
  for (int i = 0; i < 2; ++i) {
    box->SetEnabled(false);
    box->SetEnabled(true);
    box->SetStatic(true);
    box->SetStatic(false);
  }
  // Gives -1 when the ray misses or meets something other than the box. The sphere on the same
  // object has radius 0.1, so it sits inside the box, 0.4 behind its face, and can't be the nearer
  // hit.
  auto distance = [&] {
    RaycastHit hit;
    return world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit) && hit.collider == box
               ? hit.distance
               : -1.f;
  };
  EXPECT_NEAR(distance(), 9.5f, 1e-3f);
  carrier->transform()->SetPosition({0.f, 0.f, -2.f});
  EXPECT_NEAR(distance(), 7.5f, 1e-3f);

  engine::GameObject::Destroy(sphere);
  engine.Tick();
  carrier->transform()->SetPosition({0.f, 0.f, -4.f});
  EXPECT_NEAR(distance(), 5.5f, 1e-3f);

  engine::GameObject* other = engine::GameObject::Create("other");
  other->transform()->SetPosition({0.f, 0.f, 10.f});
  // Passing false keeps the local pose, not the world one: local z is still 10, so under a parent
  // at 10 the box lands at 20 with its face at 19.5. With the parent at 1, that becomes 11 - 0.5 =
  // 10.5.
  box->transform()->SetParent(other->transform(), false);
  EXPECT_NEAR(distance(), 19.5f, 1e-3f);
  other->transform()->SetPosition({0.f, 0.f, 1.f});
  EXPECT_NEAR(distance(), 10.5f, 1e-3f);
}

TEST_F(PhysicsQueries, QueriesSeeCurrentTransformsAndOnlyEnabledColliders) {
  engine::BoxCollider* mover = Box({0.f, 0.f, 10.f}, {1.f, 1.f, 1.f});
  engine::BoxCollider* wall = Box({0.f, 0.f, 30.f}, {1.f, 1.f, 1.f}, kObstacle, true);
  RaycastHit hit;

  mover->transform()->SetPosition({0.f, 0.f, 5.f});  // no tick in between
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  mover->transform()->SetLocalScale({1.f, 1.f, 3.f});
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);

  mover->SetEnabled(false);
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_EQ(hit.collider, wall);
  mover->SetEnabled(true);
  mover->gameObject()->SetActive(false);
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_EQ(hit.collider, wall);
  mover->gameObject()->SetActive(true);
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_EQ(hit.collider, mover);

  // A layer change is seen at once.
  mover->gameObject()->SetLayer(kZombie);
  ASSERT_TRUE(
      world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit, Layers::Mask({"Obstacle"})));
  EXPECT_EQ(hit.collider, wall);

  // Static geometry is read when told to.
  wall->transform()->SetPosition({0.f, 0.f, 20.f});
  // Gets the mover out of the way, as at z = 5 it would be hit first. The wall has moved to 20,
  // but being static it is still found at its old face, 29.5, until SyncTransform brings it to
  // 19.5.
  mover->SetEnabled(false);
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
  wall->SyncTransform();
  ASSERT_TRUE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

  engine::GameObject::Destroy(wall->gameObject());
  engine.Tick();
  EXPECT_FALSE(world.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit));
}

TEST_F(PhysicsQueries, UnusableRaysFindNothingAndLeaveTheHitAlone) {
  Box({0.f, 0.f, 5.f}, {1.f, 1.f, 1.f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    glm::vec3 origin, direction;
    float distance;
  };
  // Apart from the bad value, each ray matches one that would hit the box at 4.5, so a false
  // result comes from the input and not from the aim.
  const Case cases[] = {
      {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 100.f}, {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 0.f},
      {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, -5.f},  {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, nan},
      {{0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, inf},   {{nan, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f},
      {{0.f, 0.f, 0.f}, {0.f, nan, 1.f}, 100.f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // A marker that no ray here could produce: if it survives, the failed query wrote no distance
    // to the caller's hit.
    hit.distance = 42.f;
    EXPECT_FALSE(world.Raycast(c.origin, c.direction, c.distance, hit));
    EXPECT_EQ(hit.distance, 42.f);
    EXPECT_EQ(hit.collider, nullptr);
  }
  EXPECT_FALSE(world.Linecast({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}));
}

TEST_F(PhysicsQueries, LinecastTestsOnlyTheSegment) {
  Box({0.f, 0.f, 5.f}, {1.f, 1.f, 1.f});
  EXPECT_TRUE(world.Linecast({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}));
  EXPECT_TRUE(world.Linecast({0.f, 0.f, 10.f}, {0.f, 0.f, 0.f}));
  EXPECT_FALSE(world.Linecast({0.f, 0.f, 0.f}, {0.f, 0.f, 4.4f}));
  EXPECT_FALSE(world.Linecast({0.f, 2.f, 0.f}, {0.f, 2.f, 10.f}));
  EXPECT_FALSE(world.Linecast({0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, Layers::Mask({"Zombie"})));
}

TEST_F(PhysicsQueries, OverlapsFillTheBufferInIdOrderWithTheLowestIds) {
  // Created far to near, so the ids do not follow the distance or the broadphase order. The
  // near faces lie at x = 4.75, 3.75, 2.75, 1.75 and 0.75.
  std::array<Collider*, 5> made{};
  for (int i = 0; i < 5; ++i) {
    made[i] = Box({5.f - static_cast<float>(i), 0.f, 0.f}, {0.5f, 0.5f, 0.5f}, kZombie);
  }
  made[2]->SetTrigger(true);  // queries see triggers too
  Box({-3.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}, kObstacle);
  Box({30.f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}, kZombie);  // out of range

  std::array<Collider*, 8> results{};
  const std::uint32_t zombies = Layers::Mask({"Zombie"});
  ASSERT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, 5.f, zombies, results), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(results[i], made[i]);

  // With room for two, the buffer gets the lowest ids, made[0] and made[1], although those are the
  // farthest boxes. The count returned is what was stored, not how many overlap.
  std::array<Collider*, 2> small{};
  ASSERT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, 5.f, zombies, small), 2);
  EXPECT_EQ(small[0], made[0]);
  EXPECT_EQ(small[1], made[1]);

  struct Case {
    float reach;  // sphere radius, and the half length of the box along x
    int count;
  };
  // A reach of 0.75 exactly touches the nearest face and counts; 1.8 passes the faces at 0.75 and
  // 1.75, and 3.5 also passes 2.75 but not 3.75.
  const Case cases[] = {{0.7f, 0}, {0.75f, 1}, {0.8f, 1}, {1.8f, 2}, {3.5f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reach);
    EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, c.reach, zombies, results), c.count);
    EXPECT_EQ(world.OverlapBox({0.f, 0.f, 0.f}, {c.reach, 0.2f, 0.2f}, zombies, results), c.count);
  }
  ASSERT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, 0.8f, zombies, results), 1);
  EXPECT_EQ(results[0], made[4]);
  EXPECT_EQ(world.OverlapBox({0.f, 2.f, 0.f}, {5.f, 0.2f, 5.f}, zombies, results), 0);
  // A quarter turn about y swings the 1.8 half length onto z. Along x just 0.2 remains, short of
  // the nearest face at 0.75, so the two boxes found unrotated drop out.
  EXPECT_EQ(world.OverlapBox({0.f, 0.f, 0.f}, {1.8f, 0.2f, 0.2f}, zombies, results,
                             glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f))),
            0);
  EXPECT_EQ(world.OverlapSphere({-3.f, 0.f, 0.f}, 0.1f, Layers::kEverything, results), 1);

  EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, -1.f, zombies, results), 0);
  EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, 5.f, zombies, std::span<Collider*>()), 0);
}

TEST_F(PhysicsQueries, MeshCollidersAreSurfacesAndRefuseBrokenData) {
  engine::GameObject* object = engine::GameObject::Create("ground");
  object->SetLayer(kObstacle);
  auto* mesh = object->AddComponent<engine::MeshCollider>();
  ASSERT_TRUE(
      mesh->SetMesh({{-5.f, 0.f, -5.f}, {5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, {-5.f, 0.f, 5.f}},
                    {0, 2, 1, 0, 3, 2}));
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({1.f, 2.f, 1.f}, {0.f, -1.f, 0.f}, 10.f, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 2.f, 1e-3f);
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.f, 1e-3f);
  std::array<Collider*, 4> results{};
  EXPECT_EQ(world.OverlapSphere({0.f, 0.3f, 0.f}, 0.5f, Layers::kEverything, results), 1);

  testing_support::LogCapture log;
  // Two indices don't make a triangle, and in the next call index 3 is past the single vertex.
  // Each refusal logs an error and leaves the earlier mesh in place, so its two triangles can
  // still be hit.
  EXPECT_FALSE(mesh->SetMesh({{0.f, 0.f, 0.f}}, {0, 0}));
  EXPECT_FALSE(mesh->SetMesh({{0.f, 0.f, 0.f}}, {0, 0, 3}));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_EQ(mesh->triangleCount(), 2);
  EXPECT_TRUE(world.Raycast({1.f, 2.f, 1.f}, {0.f, -1.f, 0.f}, 10.f));
}

TEST_F(PhysicsQueries, SteadyStateQueriesDoNotAllocate) {
  Floor();
  for (int i = 0; i < 20; ++i) Box({static_cast<float>(i) - 10.f, 0.5f, 5.f}, {0.5f, 1.f, 0.5f});
  engine::GameObject* object = engine::GameObject::Create("ramp");
  object->AddComponent<engine::MeshCollider>()->SetMesh(
      {{-5.f, 0.f, 8.f}, {5.f, 0.f, 8.f}, {5.f, 2.f, 12.f}, {-5.f, 2.f, 12.f}}, {0, 2, 1, 0, 3, 2});
  std::array<Collider*, 10> results{};
  auto queries = [&] {
    RaycastHit hit;
    world.Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, hit);
    world.Linecast({0.f, 1.f, 0.f}, {0.f, 1.f, 20.f});
    world.OverlapSphere({0.f, 0.5f, 6.f}, 6.f, Layers::kEverything, results);
    world.OverlapBox({0.f, 0.5f, 6.f}, {6.f, 2.f, 6.f}, Layers::kEverything, results);
  };
  // Runs once before counting, so that storage grown on first use is left out of the count.
  queries();
  testing_support::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) queries();
  EXPECT_EQ(counter.Allocations(), 0u);
}

TEST_F(PhysicsQueries, AWorldIsCreatedOnFirstUseForEachEngine) {
  EXPECT_EQ(engine::PhysicsWorld::Current(), &world);
}

TEST(PhysicsWorldLifetime, ALazyWorldFollowsTheRunningEngine) {
  engine::PhysicsWorld* first = nullptr;
  {
    engine::Engine engine;
    first = engine::PhysicsWorld::Current();
    ASSERT_NE(first, nullptr);
    engine::GameObject::Create("box")->AddComponent<engine::BoxCollider>();
    EXPECT_EQ(first->colliderCount(), 1);
  }
  // With no engine running there is no current world, and `first` is not used past this point.
  EXPECT_EQ(engine::PhysicsWorld::Current(), nullptr);
  engine::Engine engine;
  engine::PhysicsWorld* second = engine::PhysicsWorld::Current();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->colliderCount(), 0);
  engine::GameObject::Create("box")->AddComponent<engine::SphereCollider>();
  EXPECT_EQ(second->colliderCount(), 1);

  // The app installs its own world late: the collider moves over.
  engine::PhysicsWorld installed;
  // Constructing `installed` was enough to replace the world created on demand; the sphere added
  // before it is now counted and hit here.
  EXPECT_EQ(engine::PhysicsWorld::Current(), &installed);
  EXPECT_EQ(installed.colliderCount(), 1);
  EXPECT_TRUE(installed.Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f));
}

}  // namespace

namespace {

// Long boxes are the level's walls and floor: every shot and sight line must stop at them,
// wherever along their length it lands and however far away it starts.
TEST_F(PhysicsQueries, RaysNeverSlipThroughLongBoxes) {
  struct Wall {
    glm::vec3 size;
    glm::vec3 euler;  // degrees
  };
  const Wall walls[] = {{{122.f, 4.f, 0.4f}, {0.f, 0.f, 0.f}},
                        {{0.4f, 4.f, 122.f}, {0.f, 0.f, 0.f}},
                        {{122.f, 4.f, 0.4f}, {0.f, 30.f, 0.f}},
                        {{240.f, 1.f, 240.f}, {0.f, 0.f, 0.f}}};
  int misses = 0;
  int rays = 0;
  for (const Wall& w : walls) {
    engine::GameObject* object = engine::GameObject::Create("wall");
    object->SetLayer(kObstacle);
    object->transform()->SetPosition({60.f, 2.f, 60.f});
    object->transform()->SetLocalEulerAngles(w.euler);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(w.size);
    box->SetStatic(true);
    const glm::vec3 normal = box->transform()->TransformDirection({0.f, 0.f, 1.f});
    const glm::vec3 along = box->transform()->TransformDirection({1.f, 0.f, 0.f});
    const glm::vec3 up = box->transform()->TransformDirection({0.f, 1.f, 0.f});
    const glm::vec3 half = w.size * 0.5f;
    // True just for the 240 x 1 x 240 slab, whose y is its thinnest side. The walls have one
    // horizontal side of 0.4, less than their height of 4, so they fail.
    const bool floor = w.size.y < w.size.x && w.size.y < w.size.z && w.size.z > 1.f;
    // u and v are fractions of the half size, kept below 1 so that targets stay clear of the
    // edges. The step gives about 114 positions along the length; with 4 values of v and 3
    // distances that is about 1,368 rays per box.
    for (float u = -0.98f; u <= 0.98f; u += 0.0173f) {
      for (float v : {-0.9f, -0.3f, 0.2f, 0.85f}) {
        for (float distance : {3.f, 17.f, 60.f}) {
          glm::vec3 target, direction;
          if (floor) {  // down onto the top face
            target = glm::vec3(60.f, 2.f, 60.f) + glm::vec3(u * half.x, half.y, v * half.z);
            direction = {0.f, -1.f, 0.f};
          } else if (w.size.z > w.size.x) {  // into the long side facing -x
            target = glm::vec3(60.f, 2.f, 60.f) + glm::vec3(-half.x, v * half.y, u * half.z);
            direction = {1.f, 0.f, 0.f};
          } else {
            // Subtracting the normal picks the face on the side the ray comes from, since the ray
            // travels along +normal.
            target = glm::vec3(60.f, 2.f, 60.f) + along * (u * half.x) + up * (v * half.y) -
                     normal * half.z;
            direction = normal;
          }
          engine::RaycastHit hit;
          ++rays;
          // The ray starts `distance` short of the target, so that is the hit distance to expect;
          // the extra 5 keeps the face well inside its reach.
          const bool found =
              world.Raycast(target - direction * distance, direction, distance + 5.f, hit);
          if (!found || hit.collider != box || std::fabs(hit.distance - distance) > 0.02f) {
            ++misses;
          }
        }
      }
    }
    // The boxes share one centre, so each must be gone before the next is tested, or its faces
    // could take the hits.
    engine::GameObject::Destroy(box->gameObject());
    engine.Tick();
  }
  EXPECT_EQ(misses, 0) << "of " << rays << " rays";
}

}  // namespace
