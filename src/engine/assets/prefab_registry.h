#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/json.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class Transform;

/// The parameters of one prefab instance: a JSON value kept alive with the document it lives
/// in, so copies made later (pools) read the same values and report problems at the same
/// `file: path`. A default-constructed set is an absent value (factories read their defaults).
struct PrefabParams {
  std::shared_ptr<const JsonDocument> document;
  JsonValue value;

  PrefabParams();
  PrefabParams(std::shared_ptr<const JsonDocument> doc, JsonValue params)
      : document(std::move(doc)), value(std::move(params)) {}
};

/// Builds the object tree of one prefab on `root` (an inactive object named after the instance)
/// from `params`: adds components and children and wires their references. Returns false when
/// the parameters cannot make a usable object (after logging why); the root is then destroyed.
using PrefabFactory = std::function<bool(GameObject& root, const JsonValue& params)>;

/// Marks the root of a prefab instance with what built it, so the whole tree can be copied by
/// building it again.
class PrefabInstance final : public Component {
 public:
  PrefabInstance(std::string prefabName, std::shared_ptr<const PrefabFactory> factory,
                 PrefabParams params)
      : m_PrefabName(std::move(prefabName)),
        m_Factory(std::move(factory)),
        m_Params(std::move(params)) {}

  const std::string& prefabName() const { return m_PrefabName; }
  const PrefabParams& params() const { return m_Params; }

 private:
  friend class PrefabRegistry;

  std::string m_PrefabName;
  std::shared_ptr<const PrefabFactory> m_Factory;
  PrefabParams m_Params;
};

/// The C++ factories that prefabs name, registered by the game. Instances are built inactive,
/// filled by their factory and only then activated, so every component's Awake sees the whole
/// tree.
class PrefabRegistry {
 public:
  /// Registers (or replaces) the factory for `name`.
  void Register(std::string name, PrefabFactory factory);
  bool Has(std::string_view name) const;
  int count() const { return static_cast<int>(m_Factories.size()); }

  /// Builds prefab `prefab` under `parent` (a root of the active scene, or of the scene being
  /// built, when null), named `name` (the prefab's name when empty), active when `active`.
  /// An unknown prefab or a refusing factory is logged and answered with nullptr.
  GameObject* Instantiate(std::string_view prefab, const PrefabParams& params,
                          Transform* parent = nullptr, std::string_view name = {},
                          bool active = true) const;

  /// Builds a copy of `original` (the root of a prefab instance) under `parent`, with the same
  /// name, parameters and active flag. nullptr (logged) when `original` is not a prefab root.
  static GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

 private:
  static GameObject* Build(const std::string& prefabName,
                           const std::shared_ptr<const PrefabFactory>& factory,
                           const PrefabParams& params, Transform* parent, std::string_view name,
                           bool active);

  std::map<std::string, std::shared_ptr<const PrefabFactory>, std::less<>> m_Factories;
};

}  // namespace engine
