/*
 * Builds a motionless view of the raid straight from the level file, without running the level's
 * prefabs. Configure stores the file and the eye height in one static record that Build reads, so
 * it has to be called first. Build loads the JSON, lets Copy recreate the object tree and note the
 * spawn marker, then adds a camera at that marker and a sun. Everything hangs under one root, so
 * destroying the root removes the whole still.
 */
#include "game/raid/raid_still.h"

#include <string>

#include "engine/assets/scene_file.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/raid/raid_level_dressing.h"
#include "game/raid/raid_scene.h"

namespace game {
namespace {

// An empty levelFile means no level has been set; Build then returns nullptr before it loads or
// logs anything.
struct StillSource {
  std::filesystem::path levelFile;
  float eyeHeight = 1.6f;  // metres above the feet
};

StillSource& Source() {
  static StillSource source;
  return source;
}

// Copies the level's objects as bare transforms, its greybox boxes as drawn boxes; the
// player's entry point becomes the view. False when the file holds too much to be a level.
bool Copy(const engine::JsonValue& entry, engine::Transform& parent, int& budget,
          engine::Transform*& entryPoint) {
  // The budget is shared by reference through the whole recursion, so it limits the file as a
  // whole and not each branch. From 4096, the 4097th entry brings it to -1 and stops the copy. The
  // greybox shapes added below are not counted.
  if (--budget < 0) return false;
  engine::GameObject* object = engine::GameObject::Create(entry.GetString("name", "Object"),
                                                          &parent);
  engine::Transform& transform = *object->transform();
  transform.SetLocalPosition(engine::SceneFile::ReadVector3(entry["position"], glm::vec3(0.f)));
  transform.SetLocalEulerAngles(engine::SceneFile::ReadVector3(entry["rotation"], glm::vec3(0.f)));
  const std::string prefab = entry.GetString("prefab", "");
  // The first marker met, depth first in file order, wins; later ones are copied as bare
  // transforms.
  if (prefab == RaidScene::kSpawnPrefab && entryPoint == nullptr) entryPoint = &transform;
  if (prefab == "Greybox_Box") {
    const glm::vec3 size =
        engine::SceneFile::ReadVector3(entry["params"]["size"], glm::vec3(1.f));
    // A box with a zero or negative side is not drawn, but its object stays, since children may
    // hang from it.
    if (size.x > 0.f && size.y > 0.f && size.z > 0.f) {
      engine::GameObject* shape = engine::GameObject::Create("Greybox", &transform);
      shape->transform()->SetLocalScale(size);
      // The surface depends on the world height, so this object's pose and its parents' must be
      // set by now; that is why the copy works from the top down.
      shape->AddComponent<engine::MeshRenderer>(
          engine::PrimitiveKind::Box, RaidLevelDressing::SurfaceFor(size, transform.position().y));
    }
  }
  for (const engine::JsonValue& child : entry["children"].Elements()) {
    // A spent budget ends every level of the recursion at once and leaves a partial tree, which
    // Build destroys.
    if (!Copy(child, transform, budget, entryPoint)) return false;
  }
  return true;
}

}  // namespace

void RaidStill::Configure(const std::filesystem::path& levelFile, float eyeHeight) {
  Source() = {levelFile, eyeHeight};
}

engine::GameObject* RaidStill::Build() {
  const StillSource& source = Source();
  if (source.levelFile.empty()) return nullptr;
  // Named as the data folder's other files are: "data/levels/level_01.json".
  const std::string label = "data/" + source.levelFile.parent_path().filename().string() + "/" +
                            source.levelFile.filename().string();
  engine::JsonDocument document;
  if (!document.Load(source.levelFile, label)) return nullptr;
  engine::GameObject* root = engine::GameObject::Create("RaidStill");
  int budget = kMaxObjects;
  engine::Transform* entryPoint = nullptr;
  bool whole = true;
  for (const engine::JsonValue& entry : document.Root()["objects"].Elements()) {
    // The assignment is deliberate: whole outlives the loop, so the error below can tell a file
    // with too many objects from one without an entry point.
    if (!(whole = Copy(entry, *root->transform(), budget, entryPoint))) break;
  }
  if (!whole || entryPoint == nullptr) {
    engine::Log::Errorf("%s: %s; no still of the raid", label.c_str(),
                        whole ? "no place where the player enters" : "too many objects");
    engine::GameObject::Destroy(root);
    return nullptr;
  }
  root->AddComponent<RaidStill>();

  engine::GameObject* view = engine::GameObject::Create("View", root->transform());
  // The eye height is added along world up, so a tilted marker does not push the eyes sideways: a
  // marker at (4, 0, 2) with height 1.6 puts the view at (4, 1.6, 2).
  view->transform()->SetPosition(entryPoint->position() + glm::vec3(0.f, source.eyeHeight, 0.f));
  // Level, facing where the player faces: the raid's first frame.
  view->transform()->SetEulerAngles({0.f, entryPoint->eulerAngles().y, 0.f});
  view->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = view->AddComponent<engine::Camera>();
  // The same lens as BuildRaidPlayer gives the raid's camera; other values would frame the level
  // differently from the raid.
  camera->SetFieldOfView(RaidScene::kCameraFieldOfView);
  camera->SetClipPlanes(RaidScene::kCameraNearClip, RaidScene::kCameraFarClip);
  // Copy brings over no lights, so the sun is added without looking for one.
  engine::GameObject* sun = engine::GameObject::Create("Sun", root->transform());
  sun->transform()->SetEulerAngles(RaidLevelDressing::kSunEuler);
  sun->AddComponent<engine::Light>(engine::LightType::Directional, RaidLevelDressing::kSunColour,
                                   RaidLevelDressing::kSunIntensity);
  return root;
}

}  // namespace game
