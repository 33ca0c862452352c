/*
 * Checks that scene data in JSON becomes live game objects, first by instantiating a parsed
 * document directly and then by loading a catalogued scene through the scene manager. The fixture
 * holds a running engine and a prefab registry whose "placed" builder attaches a probe component.
 * That probe notes its position on waking, which lets a test see the order of building, placing
 * and waking. Objects are then looked up by name with the static GameObject::Find.
 */
#include "engine/assets/scene_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;

// Records where its object stood when it woke.
class Placed final : public engine::Component {
 public:
  // Starts at a value no test expects, so an Awake that never ran shows up as a wrong position.
  glm::vec3 awakePosition{-1.f};
  int size = 0;

 protected:
  void Awake() override { awakePosition = transform()->position(); }
};

class SceneFiles : public testing::Test {
 protected:
  SceneFiles() {
    prefabs.Register("placed", [](GameObject& root, const engine::JsonValue& params) {
      root.AddComponent<Placed>()->size = params.GetInt("size", 0);
      return true;
    });
  }

  // Uses EXPECT because ASSERT needs a void function. The path is only a label: nothing is read
  // from disk, but error messages quote it.
  std::shared_ptr<engine::JsonDocument> Parse(std::string_view text) {
    auto document = std::make_shared<engine::JsonDocument>();
    EXPECT_TRUE(document->Parse(text, "data/levels/test.json"));
    return document;
  }

  engine::Engine engine;
  engine::PrefabRegistry prefabs;
};

TEST_F(SceneFiles, ObjectsAreBuiltPlacedAndWokenWithTheirChildren) {
  auto document = Parse(R"({"objects": [
      {"name": "Group", "position": [10, 0, 0], "children": [
        {"name": "Box", "prefab": "placed", "position": [1, 2, 3], "params": {"size": 4}}]},
      {"name": "Hidden", "prefab": "placed", "active": false}]})");
  // The count covers top-level entries: Group and Hidden make 2, and the nested Box is not added.
  EXPECT_EQ(engine::SceneFile::Instantiate(document, prefabs), 2);
  GameObject* box = GameObject::Find("Box");
  ASSERT_NE(box, nullptr);
  const Placed* placed = box->GetComponent<Placed>();
  EXPECT_EQ(placed->size, 4);
  // Woken only once in place: the parent's offset is already applied.
  EXPECT_LT(glm::distance(placed->awakePosition, glm::vec3(11.f, 2.f, 3.f)), 1e-4f);
  // Hidden was built and counted above, but Find does not return inactive objects.
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
}

TEST_F(SceneFiles, BadObjectsAreReportedWithFileAndPathAndSkipped) {
  testing_support::LogCapture log;
  auto document = Parse(R"({"objects": [
      {"name": "Ghost", "prefab": "nothing"},
      {"name": "Bent", "prefab": "placed", "position": [1, 2]},
      {"prefab": "placed"}]})");
  // Only Bent counts. A bad position is reported but the object is still made, while an unknown
  // prefab or a missing name drops the entry.
  EXPECT_EQ(engine::SceneFile::Instantiate(document, prefabs), 1);
  EXPECT_EQ(GameObject::Find("Ghost"), nullptr);
  EXPECT_NE(GameObject::Find("Bent"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "data/levels/test.json: objects[0].prefab: names no registered prefab; "
                      "object skipped (got \"nothing\")"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "data/levels/test.json: objects[1].position: must be [x, y, z] (got [1,2])"),
            1);
  // One error for each entry; the third comes from the object without a name.
  EXPECT_EQ(document->ErrorCount(), 3);
}

TEST_F(SceneFiles, CatalogueScenesLoadThroughTheSceneManager) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / "exfil_scene_file_test";
  std::filesystem::create_directories(folder / "levels");
  {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // catalogue reads it.
    std::ofstream(folder / "levels" / "tiny.json")
        << R"({"objects": [{"name": "Crate", "prefab": "placed"}]})";
  }
  engine::AssetCatalog catalog;
  // The catalogue builds scenes from its own registry, so the fixture's "placed" entry does not
  // serve here.
  catalog.prefabs().Register("placed", [](GameObject& root, const engine::JsonValue&) {
    root.AddComponent<Placed>();
    return true;
  });
  ASSERT_TRUE(catalog.Parse(R"({"assets": [{"guid": "000000000000000000000000000000aa",
      "name": "Tiny", "kind": "scene", "source": {"file": "levels/tiny.json"}}], "labels": {}})",
                            "data/assets.json", folder));
  catalog.RegisterSceneBuilders(engine.sceneManager());
  engine::AsyncOperation load = engine.sceneManager().LoadSceneAsync("Tiny");
  // The load is only requested above; this tick carries it out.
  engine.Tick();
  ASSERT_TRUE(load.succeeded());
  GameObject* crate = GameObject::Find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->scene()->name(), "Tiny");
}

}  // namespace
