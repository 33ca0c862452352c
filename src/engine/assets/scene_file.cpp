/*
 * Turns a parsed scene document into game objects. Build loads the file, Instantiate walks the
 * root list, and BuildObject makes one object and calls itself for the children. Errors are
 * reported on the JSON values and do not stop the walk, so one bad object costs only itself and
 * its subtree.
 */
#include "engine/assets/scene_file.h"

#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Returns whether this object itself was built; failures among its children do not change the
// answer.
bool BuildObject(const std::shared_ptr<const JsonDocument>& document, const JsonValue& object,
                 const PrefabRegistry& prefabs, Transform* parent) {
  if (!object.IsObject()) {
    object.Error("must be an object; skipped");
    return false;
  }
  object.WarnUnknownKeys(
      {"name", "prefab", "position", "rotation", "scale", "active", "params", "children"});
  const JsonValue skipped = object.WithConsequence("object skipped");
  const std::string name = skipped.RequireString("name", "");
  // An object whose name is written as "" is skipped just like one without a name.
  if (name.empty()) return false;
  const std::string prefab = object.GetString("prefab", "");
  const JsonValue params = object["params"];
  if (params.Exists() && !params.IsObject()) {
    params.Error("must be an object; parameters ignored");
  }

  GameObject* built = nullptr;
  if (prefab.empty()) {
    built = GameObject::Create(name, parent);
  } else if (!prefabs.Has(prefab)) {
    object["prefab"].Error("names no registered prefab; object skipped");
    return false;
  } else {
    // Asked for inactive, so that the transform and children below are in place before the
    // SetActive at the end wakes it.
    built = prefabs.Instantiate(prefab, PrefabParams(document, params), parent, name, false);
  }
  if (built == nullptr) return false;

  Transform* transform = built->transform();
  // Absent keys write their defaults too, so a local transform that the factory gave the root is
  // replaced here.
  transform->SetLocalPosition(SceneFile::ReadVector3(object["position"], glm::vec3(0.f)));
  transform->SetLocalEulerAngles(SceneFile::ReadVector3(object["rotation"], glm::vec3(0.f)));
  transform->SetLocalScale(SceneFile::ReadVector3(object["scale"], glm::vec3(1.f)));

  const JsonValue children = object["children"];
  if (children.Exists()) {
    if (!children.IsArray()) {
      children.Error("must be an array; children skipped");
    } else {
      for (const JsonValue& child : children.Elements()) {
        // The result is dropped on purpose: a child that fails leaves its parent and siblings
        // standing.
        BuildObject(document, child, prefabs, transform);
      }
    }
  }
  // Placed before waking, so every component's Awake and OnEnable see the final transform.
  built->SetActive(object.GetBool("active", true));
  return true;
}

}  // namespace

// A wrong length rejects the whole vector: a scale of [2, 3] gives the full fallback (1, 1, 1),
// not (2, 3, 1). With three elements, each component is read with its own fallback.
glm::vec3 SceneFile::ReadVector3(const JsonValue& value, const glm::vec3& fallback) {
  if (!value.Exists()) return fallback;
  if (!value.IsArray() || value.Size() != 3) {
    value.Error("must be [x, y, z]");
    return fallback;
  }
  glm::vec3 out = fallback;
  for (std::size_t i = 0; i < 3; ++i)
    out[static_cast<int>(i)] = value[i].AsFloat(fallback[static_cast<int>(i)]);
  return out;
}

int SceneFile::Instantiate(const std::shared_ptr<const JsonDocument>& document,
                           const PrefabRegistry& prefabs, Transform* parent) {
  if (document == nullptr) return 0;
  const JsonValue root = document->Root();
  if (!root.IsObject()) {
    root.Error("must be an object with an \"objects\" list");
    return 0;
  }
  root.WarnUnknownKeys({"objects"});
  const JsonValue objects = root.RequireArray("objects");
  int built = 0;
  for (const JsonValue& object : objects.Elements()) {
    built += BuildObject(document, object, prefabs, parent) ? 1 : 0;
  }
  return built;
}

bool SceneFile::Build(const std::filesystem::path& path, std::string_view label,
                      const PrefabRegistry& prefabs, Transform* parent) {
  // Shared ownership matters because prefab instances keep this document in their parameters after
  // Build returns.
  auto document = std::make_shared<JsonDocument>();
  if (!document->Load(path, label)) return false;
  Instantiate(document, prefabs, parent);
  // The number of objects built plays no part here. A file whose objects all got built still
  // answers false if, say, one position had two numbers.
  return document->ErrorCount() == 0;
}

}  // namespace engine
