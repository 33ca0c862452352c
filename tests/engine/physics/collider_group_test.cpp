#include "engine/physics/collider_group.h"

#include <array>
#include <optional>

#include <glm/geometric.hpp>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/rigidbody.h"
#include "support/alloc_counter.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::ColliderGroup;
using engine::GameObject;
using engine::Layers;
using engine::RaycastHit;
using physics_test::PhysicsTest;

/// A zombie standing at the origin facing +Z: a group on its root, a head and a torso box on
/// children and an arm on a grandchild, all on the zombie layer.
class ColliderGroupTest : public PhysicsTest {
 protected:
  ColliderGroupTest() {
    root = GameObject::Create("zombie");
    root->SetLayer(kZombie);
    group = root->AddComponent<ColliderGroup>();
    torso = Part("torso", root, {0.f, 1.2f, 0.f}, {0.5f, 0.6f, 0.3f});
    head = Part("head", root, {0.f, 1.7f, 0.f}, {0.25f, 0.25f, 0.25f});
    arm = Part("arm", torso->gameObject(), {0.4f, 0.f, 0.f}, {0.12f, 0.6f, 0.12f});
  }

  BoxCollider* Part(const char* name, GameObject* parent, const glm::vec3& local,
                    const glm::vec3& size) {
    GameObject* part = GameObject::Create(name, parent->transform());
    part->SetLayer(kZombie);
    part->transform()->SetLocalPosition(local);
    auto* box = part->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }

  /// The collider a ray meets first, if any.
  std::optional<Collider*> Shot(const glm::vec3& from, const glm::vec3& direction,
                                std::uint32_t mask = Layers::kDefaultRaycastMask) {
    RaycastHit hit;
    if (!world.Raycast(from, direction, 20.f, hit, mask)) return std::nullopt;
    return hit.collider;
  }

  GameObject* root = nullptr;
  ColliderGroup* group = nullptr;
  BoxCollider* torso = nullptr;
  BoxCollider* head = nullptr;
  BoxCollider* arm = nullptr;
};

TEST_F(ColliderGroupTest, RaysReportTheMemberTheyHitFromOneBroadphaseEntry) {
  EXPECT_EQ(group->memberCount(), 3);
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_EQ(world.colliderCount(), 3);

  struct Case {
    const char* name;
    glm::vec3 from, direction;
    std::uint32_t mask;
    Collider* expected;  // nullptr: no hit
  };
  const Case kCases[] = {
      {"head", {0.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}, Layers::kDefaultRaycastMask, head},
      {"torso", {0.f, 1.1f, -5.f}, {0.f, 0.f, 1.f}, Layers::kDefaultRaycastMask, torso},
      {"arm", {0.4f, 1.f, -5.f}, {0.f, 0.f, 1.f}, Layers::kDefaultRaycastMask, arm},
      {"between", {0.f, 0.3f, -5.f}, {0.f, 0.f, 1.f}, Layers::kDefaultRaycastMask, nullptr},
      {"from inside the torso up", {0.f, 1.2f, 0.f}, {0.f, 1.f, 0.f}, Layers::kEverything, head},
      {"masked out", {0.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}, Layers::Mask({"Obstacle"}), nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Collider*> hit = Shot(c.from, c.direction, c.mask);
    EXPECT_EQ(hit.value_or(nullptr), c.expected);
  }
  // Where and how a member is hit is what the box alone would give.
  RaycastHit grouped, alone;
  ASSERT_TRUE(world.Raycast({0.1f, 1.75f, -5.f}, {0.f, -0.01f, 1.f}, 20.f, grouped));
  group->SetEnabled(false);
  ASSERT_TRUE(world.Raycast({0.1f, 1.75f, -5.f}, {0.f, -0.01f, 1.f}, 20.f, alone));
  group->SetEnabled(true);
  EXPECT_EQ(grouped.collider, head);
  EXPECT_EQ(alone.collider, head);
  EXPECT_FLOAT_EQ(grouped.distance, alone.distance);
  EXPECT_NEAR(glm::length(grouped.normal - alone.normal), 0.f, 1e-6f);
  EXPECT_NEAR(glm::length(grouped.point - alone.point), 0.f, 1e-6f);

  // A member on a layer of its own is filtered on that layer, not the group's.
  head->gameObject()->SetLayer(Layers::kIgnoreRaycast);
  EXPECT_EQ(Shot({0.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), nullptr);
  EXPECT_EQ(Shot({0.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}, Layers::kEverything).value_or(nullptr), head);

  std::array<Collider*, 4> found{};
  ASSERT_EQ(world.OverlapSphere({0.2f, 1.2f, 0.f}, 0.3f, Layers::Mask({"Zombie"}), found), 2);
  EXPECT_EQ(found[0], torso);
  EXPECT_EQ(found[1], arm);
}

TEST_F(ColliderGroupTest, MembersFollowThePoseAndComeAndGo) {
  root->transform()->SetPositionAndRotation({3.f, 0.f, 0.f},
                                            glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
  EXPECT_EQ(Shot({0.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), nullptr);
  EXPECT_EQ(Shot({3.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), head);
  // Turned a quarter to the right, the arm now sticks out towards -Z.
  EXPECT_EQ(Shot({3.f, 1.f, -0.4f}, {1.f, 0.f, 0.f}).value_or(nullptr), nullptr);
  EXPECT_EQ(Shot({0.f, 1.f, -0.4f}, {1.f, 0.f, 0.f}).value_or(nullptr), arm);

  arm->SetEnabled(false);
  EXPECT_EQ(group->memberCount(), 2);
  EXPECT_EQ(Shot({0.f, 1.f, -0.4f}, {1.f, 0.f, 0.f}).value_or(nullptr), nullptr);
  arm->SetEnabled(true);
  EXPECT_EQ(Shot({0.f, 1.f, -0.4f}, {1.f, 0.f, 0.f}).value_or(nullptr), arm);

  // Without the group the boxes stand on their own and are hit just the same.
  group->SetEnabled(false);
  EXPECT_EQ(group->memberCount(), 0);
  EXPECT_EQ(world.bodyCount(), 3);
  EXPECT_EQ(Shot({3.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), head);
  group->SetEnabled(true);
  EXPECT_EQ(world.bodyCount(), 1);
  EXPECT_EQ(Shot({3.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), head);

  GameObject::Destroy(head->gameObject());
  engine.Tick();
  EXPECT_EQ(group->memberCount(), 2);
  EXPECT_EQ(Shot({3.f, 1.7f, -5.f}, {0.f, 0.f, 1.f}).value_or(nullptr), nullptr);
  EXPECT_EQ(Shot({3.f, 1.1f, 5.f}, {0.f, 0.f, -1.f}).value_or(nullptr), torso);
  GameObject::Destroy(root);
  engine.Tick();
  EXPECT_EQ(world.bodyCount(), 0);
  EXPECT_FALSE(Shot({3.f, 1.1f, 5.f}, {0.f, 0.f, -1.f}).has_value());
}

// Members are seen only by queries: they never pair with each other or with the floor, a
// casing falls through them, and a controller that collides with their layer walks through.
TEST_F(ColliderGroupTest, MembersNeverCollide) {
  Floor();
  Part("overlapping", root, {0.f, 1.2f, 0.f}, {0.4f, 0.4f, 0.4f});
  engine::BoxCollider* casing = Box({-1.5f, 3.f, 0.f}, {0.1f, 0.1f, 0.1f}, kBody);
  casing->gameObject()->AddComponent<engine::Rigidbody>();
  GameObject* walker = GameObject::Create("walker");
  walker->SetLayer(kPlayer);
  walker->transform()->SetPosition({0.f, 0.f, -2.f});
  auto* controller = walker->AddComponent<engine::CharacterController>();
  controller->SetRadius(0.3f);
  for (int i = 0; i < 90; ++i) {
    controller->Move({0.f, -0.05f, 4.f / 90.f});
    engine.Tick();
  }
  EXPECT_NEAR(walker->transform()->position().z, 2.f, 1e-3f);
  EXPECT_NEAR(casing->transform()->position().y, 0.05f, 0.02f);
  EXPECT_EQ(world.pairCount(), 1);  // the casing on the floor
  casing->transform()->SetPosition({0.f, 3.f, 0.f});
  for (int i = 0; i < 90; ++i) engine.Tick();
  EXPECT_NEAR(casing->transform()->position().y, 0.05f, 0.02f);
}

TEST_F(ColliderGroupTest, AnimatedMembersAndShotsAllocateNothing) {
  auto step = [&](int frame) {
    const float swing = static_cast<float>(frame % 30) - 15.f;
    arm->transform()->SetLocalRotation(glm::angleAxis(glm::radians(swing), glm::vec3(1, 0, 0)));
    root->transform()->SetPosition({0.01f * static_cast<float>(frame), 0.f, 0.f});
    for (int shot = 0; shot < 4; ++shot) Shot({0.f, 1.f + 0.2f * shot, -5.f}, {0.f, 0.f, 1.f});
    engine.Tick();
  };
  for (int frame = 0; frame < 10; ++frame) step(frame);
  testing_support::AllocationCounter counter;
  for (int frame = 10; frame < 70; ++frame) step(frame);
  EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
