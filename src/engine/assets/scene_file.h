#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

class JsonDocument;
class JsonValue;
class PrefabRegistry;
class Transform;

/// Scene and level files: `{"objects": [...]}`, each object
/// `{"name", "prefab", "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
///   "active", "params": {...}, "children": [...]}`.
/// Only `name` is required; an object without a prefab is an empty grouping object. Positions
/// are metres in the parent's space, rotations Euler degrees.
class SceneFile {
 public:
  /// Builds every object of `document` under `parent` (roots of the active scene, or of the
  /// scene being built, when null). Bad values are logged as `file: key: problem`; an object
  /// whose prefab is unknown or refuses its parameters is skipped with its children. Returns the
  /// number of root-level objects built.
  static int Instantiate(const std::shared_ptr<const JsonDocument>& document,
                         const PrefabRegistry& prefabs, Transform* parent = nullptr);
  /// Reads `path` (named `label` in messages) and builds it. False when the file cannot be read
  /// or reported any error (what could be built stays).
  static bool Build(const std::filesystem::path& path, std::string_view label,
                    const PrefabRegistry& prefabs, Transform* parent = nullptr);

  /// A 3-vector written as [x, y, z]; `fallback` (with an error) for anything else, `fallback`
  /// silently when absent.
  static glm::vec3 ReadVector3(const JsonValue& value, const glm::vec3& fallback);
};

}  // namespace engine
