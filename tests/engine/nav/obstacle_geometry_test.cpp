#include "engine/nav/obstacle_geometry.h"

#include <array>

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/nav/nav_test_level.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_manager.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;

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

  engine::Engine engine;
};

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

}  // namespace
