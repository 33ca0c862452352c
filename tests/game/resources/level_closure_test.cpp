// Nothing the player can walk to leads out of the yard: a flood over the floor from the spawn
// point must stay on floor everywhere it can reach, the perimeter must stop rays outward at
// every height a jumping player reaches, and the places the level asks the player to go must
// lie inside the flood.
#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/prefab_registry.h"
#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "game/resources/game_layers.h"
#include "game/resources/placeholder_prefabs.h"
#include "support/log_capture.h"

namespace {

constexpr float kCell = 0.35f;                  // metres: the player's radius
constexpr float kLow = 0.4f;                    // metres: above the step height
constexpr float kHigh = 1.45f;                  // metres: above what a jump clears
constexpr float kReach = 3.6f;                  // metres: the head of a player jumping off a crate
constexpr glm::vec3 kGridMin{-3.f, 0.f, -3.f};  // metres: beyond every wall
constexpr int kGridSide = 362;                  // cells, to 123.7 m
constexpr float kEdge = 2.f;     // metres from the floor's edge that count as "at it"
constexpr float kBeyond = 1.5f;  // metres past the floor's edge a wall must stand within

class LevelClosure : public testing::Test {
 protected:
  LevelClosure() {
    game::GameLayers::Define();
    game::GamePrefabs::Register(prefabs);
    // Only the geometry matters here; the rest stands as bare markers where the file puts it.
    prefabs.Register(std::string(game::GamePrefabs::kPickable),
                     [](engine::GameObject&, const engine::JsonValue&) { return true; });
    testing_support::LogCapture quiet;
    loaded = engine::SceneFile::Build(EXFIL_SOURCE_DATA_DIR "/levels/level_01.json",
                                      "level_01.json", prefabs);
    engine.Tick();
    obstacle = 1u << game::GameLayers::kObstacle;
  }
  ~LevelClosure() override { engine::Layers::ResetToBuiltIns(); }

  glm::vec3 Centre(int i, int k) const {
    return kGridMin + glm::vec3((i + 0.5f) * kCell, 0.f, (k + 0.5f) * kCell);
  }

  bool Occupied(const glm::vec3& centre, float height) {
    std::array<engine::Collider*, 4> hits{};
    const glm::vec3 half{kCell * 0.5f, 0.05f, kCell * 0.5f};
    return physics().OverlapBox({centre.x, height, centre.z}, half, obstacle, hits) > 0;
  }

  // A wall: something from above the step to above a jump. Crates, desks and low walls are
  // hopped over, roofs walked under.
  bool Blocked(const glm::vec3& centre) {
    return Occupied(centre, kLow) && Occupied(centre, kHigh);
  }

  bool HasFloor(const glm::vec3& centre) {
    return physics().Raycast({centre.x, 0.3f, centre.z}, {0.f, -1.f, 0.f}, 1.5f, obstacle);
  }

  // A thin beam rather than a ray: rays along a long box's face are not trusted to hit it.
  bool WallOutward(const glm::vec3& from, const glm::vec3& out, float length) {
    std::array<engine::Collider*, 4> hits{};
    const glm::vec3 thin{0.05f};
    const glm::vec3 half = thin + glm::abs(out) * (length * 0.5f - 0.05f);
    return physics().OverlapBox(from + out * (length * 0.5f), half, obstacle, hits) > 0;
  }

  engine::PhysicsWorld& physics() { return *engine::PhysicsWorld::Current(); }

  // Every cell a walking, hopping player reaches from `start`; cells off the floor are
  // collected as ways out and not walked beyond.
  std::vector<char> Flood(const glm::vec3& start, std::vector<std::string>& exits) {
    std::vector<char> reached(kGridSide * kGridSide, 0);
    std::deque<std::pair<int, int>> open;
    auto visit = [&](int i, int k) {
      if (i < 0 || k < 0 || i >= kGridSide || k >= kGridSide) return;
      char& cell = reached[k * kGridSide + i];
      if (cell != 0 || Blocked(Centre(i, k))) return;
      cell = 1;
      if (!HasFloor(Centre(i, k))) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.1f, %.1f)", Centre(i, k).x, Centre(i, k).z);
        exits.emplace_back(text);
        return;
      }
      open.emplace_back(i, k);
    };
    visit(static_cast<int>((start.x - kGridMin.x) / kCell),
          static_cast<int>((start.z - kGridMin.z) / kCell));
    while (!open.empty()) {
      const auto [i, k] = open.front();
      open.pop_front();
      visit(i + 1, k);
      visit(i - 1, k);
      visit(i, k + 1);
      visit(i, k - 1);
    }
    return reached;
  }

  bool Reached(const std::vector<char>& reached, const glm::vec3& at) const {
    const int i = static_cast<int>((at.x - kGridMin.x) / kCell);
    const int k = static_cast<int>((at.z - kGridMin.z) / kCell);
    return i >= 0 && k >= 0 && i < kGridSide && k < kGridSide && reached[k * kGridSide + i];
  }

  engine::Engine engine;
  engine::PrefabRegistry prefabs;
  bool loaded = false;
  std::uint32_t obstacle = 0;
};

TEST_F(LevelClosure, NoWayOutOfTheYardAndEveryPlaceToGoIsReachable) {
  ASSERT_TRUE(loaded);
  const glm::vec3 spawn = engine::GameObject::Find("PlayerSpawn")->transform()->position();
  std::vector<std::string> exits;
  const std::vector<char> reached = Flood(spawn, exits);
  EXPECT_TRUE(exits.empty()) << exits.size() << " cells off the floor, the first at "
                             << exits.front();

  int floorCells = 0;
  int edgeCells = 0;
  for (int k = 0; k < kGridSide; ++k) {
    for (int i = 0; i < kGridSide; ++i) {
      if (!reached[k * kGridSide + i]) continue;
      ++floorCells;
      // At the edge, rays straight outward must meet a wall at every height a player reaches.
      const glm::vec3 c = Centre(i, k);
      for (const glm::vec3 out :
           {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)}) {
        const float toEdge = out.x < 0   ? c.x
                             : out.x > 0 ? 120.f - c.x
                             : out.z < 0 ? c.z
                                         : 120.f - c.z;
        if (toEdge > kEdge) continue;
        ++edgeCells;
        for (float y = 0.2f; y <= kReach; y += 0.4f) {
          ASSERT_TRUE(WallOutward({c.x, y, c.z}, out, toEdge + kBeyond))
              << "open above the wall at (" << c.x << ", " << y << ", " << c.z << ")";
        }
      }
    }
  }
  EXPECT_GT(floorCells, 100000) << "the flood should cover most of the 120 x 120 m yard";
  EXPECT_GT(edgeCells, 4 * 1000) << "the flood should run along all four walls";

  // What the player is sent to find lies inside: loot (the shed's ammunition behind its door
  // among it), the terminals and both extraction points.
  int places = 0;
  for (const char* group : {"Loot", "CrackTargets", "ExtractionPoints"}) {
    const engine::GameObject* root = engine::GameObject::Find(group);
    ASSERT_NE(root, nullptr) << group;
    for (int c = 0; c < root->transform()->childCount(); ++c) {
      const engine::Transform* place = root->transform()->GetChild(c);
      EXPECT_TRUE(Reached(reached, place->position())) << place->gameObject()->name();
      ++places;
    }
  }
  EXPECT_EQ(places, 18 + 4 + 2);
}

}  // namespace
