#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "../player/player_scene.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/enemies/enemy_entity.h"
#include "game/enemies/enemy_factory.h"
#include "game/entities/battle_command_manager.h"
#include "game/entities/hit_box_table.h"
#include "game/player/player_entity.h"

namespace enemy_test {

/// The player's scene (floor, layers, the shipped player) with a 60 x 60 m navigation mesh
/// around the origin, a battle manager holding the shipped multipliers and the shipped enemy
/// prefabs.
class EnemyScene : public player_test::PlayerScene {
 protected:
  EnemyScene() {
    engine::NavGeometry floor;
    floor.AddBox({0.f, -0.1f, 0.f}, {30.f, 0.1f, 30.f});
    nav.LoadNavMesh(floor, {}, false);
    game::EnemyPrefabs::Register(prefabs);
    battle = engine::GameObject::Create("Battle")->AddComponent<game::BattleCommandManager>();
    battle->hitBoxDictionary =
        game::HitBoxTable::Load(EXFIL_SOURCE_DATA_DIR "/hit_boxes.json").hitBoxDictionary;
  }

  /// An enemy of `kind` ("zombie" or "mercenary") at `feet` turned `yaw` degrees from +Z; it is
  /// born on the next tick. nullptr when the prefab refuses.
  game::EnemyEntity* SpawnEnemy(const std::string& kind, const glm::vec3& feet = glm::vec3(0.f),
                                float yaw = 0.f) {
    auto document = std::make_shared<engine::JsonDocument>();
    document->Parse(R"({"kind": ")" + kind + R"("})", "test");
    engine::GameObject* root = prefabs.Instantiate(
        "Enemy", engine::PrefabParams(document, document->Root()), nullptr, kind, false);
    if (root == nullptr) return nullptr;
    root->transform()->SetPosition(feet);
    root->transform()->SetEulerAngles({0.f, yaw, 0.f});
    root->SetActive(true);
    return root->GetComponent<game::EnemyEntity>();
  }

  engine::NavWorld nav{engine};
  engine::PrefabRegistry prefabs;
  game::BattleCommandManager* battle = nullptr;
};

}  // namespace enemy_test
