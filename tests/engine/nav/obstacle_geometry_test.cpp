#include "engine/nav/obstacle_geometry.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/quat.h"
#include "engine/loop/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::MeshCollider;

class ObstacleCollect : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::Layers::Define(8, "Obstacle")); }
  void TearDown() override { engine::Layers::ResetToBuiltIns(); }

  BoxCollider* Box(const glm::vec3& at, const glm::vec3& size, int layer) {
    GameObject* object = GameObject::Create("box");
    object->SetLayer(layer);
    object->transform()->SetPosition(at);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }

  MeshCollider* Mesh(const glm::vec3& at, std::vector<glm::vec3> vertices, std::vector<int> indices,
                     int layer) {
    GameObject* object = GameObject::Create("mesh");
    object->SetLayer(layer);
    object->transform()->SetPosition(at);
    auto* mesh = object->AddComponent<MeshCollider>();
    EXPECT_TRUE(mesh->SetMesh(std::move(vertices), std::move(indices)));
    return mesh;
  }

  engine::Engine engine;
};

// A square of `half` metres each way, its two triangles facing up.
std::vector<glm::vec3> Square(float half) {
  return {{-half, 0.f, -half}, {-half, 0.f, half}, {half, 0.f, half}, {half, 0.f, -half}};
}
const std::vector<int> kSquareIndices = {0, 1, 2, 0, 2, 3};

// A unit cube around the origin, faces outward.
std::vector<glm::vec3> Cube() {
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  return v;
}
const std::vector<int> kCubeIndices = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                       2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};

TEST_F(ObstacleCollect, SolidObstacleBoxesBecomeTheNavmeshAndOthersAreIgnored) {
  Box({15.f, -0.1f, 15.f}, {30.f, 0.2f, 30.f}, 8);  // floor
  // The wall, scaled from a unit box on a child, as a level file would place it.
  GameObject* wallRoot = GameObject::Create("wall");
  wallRoot->transform()->SetPosition({12.f, 1.f, 15.f});
  wallRoot->transform()->SetLocalScale({24.f, 2.f, 0.5f});
  GameObject* wall = GameObject::Create("wall shape", wallRoot->transform());
  wall->SetLayer(8);
  wall->AddComponent<BoxCollider>();
  // None of these block: a trigger, a disabled collider, another layer, an inactive object.
  Box({27.f, 1.f, 15.f}, {6.f, 2.f, 0.5f}, 8)->SetTrigger(true);
  Box({27.f, 1.f, 15.f}, {6.f, 2.f, 0.5f}, 8)->SetEnabled(false);
  Box({27.f, 1.f, 15.f}, {6.f, 2.f, 0.5f}, engine::Layers::kDefault);
  Box({27.f, 1.f, 15.f}, {6.f, 2.f, 0.5f}, 8)->gameObject()->SetActive(false);

  engine::NavGeometry geometry;
  const engine::ObstacleCollection collected =
      engine::CollectObstacleGeometry(engine.sceneManager().GetActiveScene(), geometry);
  EXPECT_EQ(collected.boxes, 2);
  EXPECT_EQ(geometry.triangleCount(), 24);

  engine::NavWorld nav(engine);
  ASSERT_EQ(nav.LoadNavMesh(geometry, {}, false), engine::NavMeshSource::Baked);
  std::array<glm::vec3, 16> corners{};
  const engine::NavPathResult path = nav.CalculatePath(nav_test::kSouth, nav_test::kNorth, corners);
  EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
  EXPECT_GT(path.length, 38.f) << "around the collected wall, through the open gap";
}

TEST_F(ObstacleCollect, AgentsWalkOnMeshFloorsAndAroundMeshWalls) {
  Mesh({15.f, 0.f, 15.f}, Square(15.f), kSquareIndices, 8);
  // The yard's wall as a unit cube turned a quarter and stretched by its object, so the mesh
  // must be placed through the whole transform to land across the yard.
  MeshCollider* wall = Mesh({12.f, 1.f, 15.f}, Cube(), kCubeIndices, 8);
  wall->transform()->SetRotation(engine::Quat::Euler(0.f, 90.f, 0.f));
  wall->transform()->SetLocalScale({0.5f, 2.f, 24.f});
  wall->SyncTransform();  // a static collider reads a moved transform only when told
  // Left out: a disabled mesh closing the gap; kept but adding nothing: a mesh never set.
  MeshCollider* gate = Mesh({27.f, 1.f, 15.f}, Cube(), kCubeIndices, 8);
  gate->transform()->SetLocalScale({6.f, 2.f, 0.5f});
  gate->SetEnabled(false);
  GameObject::Create("unset")->AddComponent<MeshCollider>()->gameObject()->SetLayer(8);

  engine::NavGeometry geometry;
  const engine::ObstacleCollection collected =
      engine::CollectObstacleGeometry(engine.sceneManager().GetActiveScene(), geometry);
  EXPECT_EQ(collected.boxes, 0);
  EXPECT_EQ(collected.meshes, 3);
  EXPECT_EQ(geometry.triangleCount(), 2 + 12);

  // The navmesh wall stands where the physics wall does.
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::PhysicsWorld::Current()->Raycast({5.f, 1.f, 5.f}, {0.f, 0.f, 1.f}, 20.f, hit,
                                                       engine::Layers::Mask({"Obstacle"})));
  EXPECT_NEAR(hit.point.z, 14.75f, 0.05f);

  engine::NavWorld nav(engine);
  ASSERT_EQ(nav.LoadNavMesh(geometry, {}, false), engine::NavMeshSource::Baked);
  GameObject* walker = GameObject::Create("walker");
  walker->transform()->SetPosition(nav_test::kSouth);
  auto* agent = walker->AddComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(nav_test::kNorth));
  EXPECT_EQ(agent->pathStatus(), engine::NavPathStatus::Complete);
  EXPECT_GT(agent->remainingDistance(), 38.f) << "around the wall, through the open gap";
  for (int tick = 0; tick < 60 * 30 && agent->remainingDistance() >= 0.1f; ++tick) {
    engine.Tick();
    const glm::vec3 at = walker->transform()->position();
    ASSERT_TRUE(std::abs(at.z - 15.f) > 0.5f || at.x > nav_test::kGapX) << "never through the wall";
  }
  EXPECT_LT(glm::distance(walker->transform()->position(), nav_test::kNorth), 0.1f);
}

}  // namespace
