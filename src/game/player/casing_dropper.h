#pragma once

#include <string>
#include <string_view>

#include "engine/base/random.h"
#include "engine/loop/engine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Transform;
}

namespace game {

/// Throws a spent casing out of the gun's ejection port on every shot, from the casing pool the
/// gun's definition names.
class CasingDropper final : public engine::Component {
 public:
  engine::Handle<engine::Transform> m_Transform;  // the ejection port
  float force = 200.f;                // newtons over one physics step, along the port's right
  float forceRandomThreshold = 50.f;  // newtons either side of `force`
  std::string casingAssetRef;         // catalogue name or GUID of the casing

  /// Takes the casing asset; a name is looked up in the catalogue once, here.
  void Init(std::string_view casingAsset);
  /// One casing out of the port; nothing when the pool or its casing is missing.
  void DropCasing();

 private:
  std::string m_PoolGuid;
  bool m_WarnedMissing = false;
  engine::Random m_ForceRng = engine::Random::Derive(engine::Engine::RunSeed(), "CasingForce");
};

}  // namespace game
