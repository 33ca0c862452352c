#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

/// One coloured primitive of a composite model, placed relative to the model's origin.
struct ModelPart {
  PrimitiveKind kind = PrimitiveKind::Box;
  Material material;
  glm::vec3 position{0.f};      // metres
  glm::vec3 eulerDegrees{0.f};  // applied Z, then X, then Y, like Transform
  glm::vec3 scale{1.f};
};

/// A named point of a model where other objects attach (a gun's muzzle, a hand's grip), in
/// the model's own space.
struct ModelSocket {
  std::string name;
  glm::vec3 position{0.f};      // metres
  glm::vec3 eulerDegrees{0.f};  // applied Z, then X, then Y, like Transform
};

/// A greybox model: a list of parts (people, guns, crates, terminals) and its sockets.
struct ModelAsset {
  std::string name;
  std::vector<ModelPart> parts;
  std::vector<ModelSocket> sockets;

  /// The socket of this name, or nullptr.
  const ModelSocket* FindSocket(std::string_view socketName) const;
  /// The box around every part in the model's own space (metres); both corners at the origin
  /// for a model without parts.
  struct Box {
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};
  };
  Box Bounds() const;
};

/// Composite models read from JSON files of the form
///
///   { "parts": [ { "primitive": "box", "color": "#8a6a3c", "position": [0, 0.5, 0],
///                  "rotation": [0, 45, 0], "scale": [1, 1, 1], "emissive": "#000000",
///                  "texture": "planks", "textureScale": 0.25 } ],
///     "sockets": { "Muzzle": { "position": [0, 0.05, 0.4], "rotation": [0, 0, 0] } } }
///
/// Colours are "#RRGGBB" or [r, g, b] in 0..1. Only "primitive" is required; sockets are
/// optional and a bad one is skipped. A model is named after its file's stem (`crate.json` is
/// "crate").
class ModelLibrary {
 public:
  /// Parses one model. Bad values are logged as `label: key: problem`; a bad part is skipped,
  /// and a model left with no parts is refused (nullptr).
  static std::shared_ptr<const ModelAsset> Parse(std::string_view json, std::string_view label,
                                                 std::string_view name);

  /// Reads and parses one model file, named after its stem; nullptr (logged under `label`)
  /// when it cannot be read or has no usable part.
  static std::shared_ptr<const ModelAsset> LoadFile(const std::filesystem::path& file,
                                                    std::string_view label);
  /// Loads every `*.json` in `folder` in name order; returns how many models loaded. A missing
  /// folder is logged and gives 0.
  int LoadFolder(const std::filesystem::path& folder);
  /// Adds or replaces a model under `model->name`.
  void Add(std::shared_ptr<const ModelAsset> model);
  /// The model with this name, or nullptr.
  std::shared_ptr<const ModelAsset> Find(std::string_view name) const;
  int size() const { return static_cast<int>(m_Models.size()); }

 private:
  std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> m_Models;
};

}  // namespace engine
