/*
 * Keeps named factories and runs them to build prefab object trees. Instantiate looks a factory up
 * by name, while Clone takes it from the PrefabInstance on the original's root; both end in Build,
 * so a copy is a fresh factory run and not a duplicate of the original's present state.
 */
#include "engine/assets/prefab_registry.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Lives for the whole program, so the absent value in default parameters has a document behind it
// although their own `document` pointer stays null.
const JsonDocument& EmptyDocument() {
  static const JsonDocument document;
  return document;
}

}  // namespace

PrefabParams::PrefabParams() : value(EmptyDocument().Root()) {}

void PrefabRegistry::Register(std::string name, PrefabFactory factory) {
  // Replacing a name swaps the pointer in the map only. Instances built earlier still share the
  // old factory, and clones of them are built with it.
  m_Factories[std::move(name)] = std::make_shared<const PrefabFactory>(std::move(factory));
}

bool PrefabRegistry::Has(std::string_view name) const {
  return m_Factories.contains(name);
}

GameObject* PrefabRegistry::Instantiate(std::string_view prefab, const PrefabParams& params,
                                        Transform* parent, std::string_view name,
                                        bool active) const {
  auto found = m_Factories.find(prefab);
  if (found == m_Factories.end()) {
    Log::Errorf("PrefabRegistry: no factory for prefab \"%.*s\"", static_cast<int>(prefab.size()),
                prefab.data());
    return nullptr;
  }
  return Build(found->first, found->second, params, parent, name.empty() ? prefab : name, active);
}

GameObject* PrefabRegistry::Clone(const GameObject& original, Transform* parent) {
  const PrefabInstance* source = original.GetComponent<PrefabInstance>();
  if (source == nullptr || source->m_Factory == nullptr) {
    Log::Errorf("PrefabRegistry: \"%s\" is not a prefab instance and cannot be copied",
                original.name().c_str());
    return nullptr;
  }
  return Build(source->m_PrefabName, source->m_Factory, source->m_Params, parent, original.name(),
               original.activeSelf());
}

GameObject* PrefabRegistry::Build(const std::string& prefabName,
                                  const std::shared_ptr<const PrefabFactory>& factory,
                                  const PrefabParams& params, Transform* parent,
                                  std::string_view name, bool active) {
  GameObject* root = GameObject::Create(name, parent);
  if (root == nullptr) return nullptr;
  // Built inactive so no component wakes up before its siblings and children exist.
  root->SetActive(false);
  // Stored before the factory runs, with the factory and parameters that Clone will need later.
  root->AddComponent<PrefabInstance>(prefabName, factory, params);
  if (!(*factory)(*root, params.value)) {
    Log::Errorf("PrefabRegistry: prefab \"%s\" could not be built; instance \"%s\" dropped",
                prefabName.c_str(), root->name().c_str());
    GameObject::Destroy(root);
    return nullptr;
  }
  // With `active` false the root stays inactive, which lets a caller place it before waking it.
  if (active) root->SetActive(true);
  return root;
}

}  // namespace engine
