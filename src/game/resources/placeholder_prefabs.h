#pragma once

#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class PrefabRegistry;
}

namespace game {

/// Stands in as the main component of a pooled prefab whose real behaviour comes later (sound
/// units, interface pieces, gun models, casings, markers), so the loading groups and pools run
/// end to end meanwhile.
class PrefabPlaceholder final : public engine::Component {};

/// A pooled effect that gives itself back to its pool after a delay. Effects never destroy
/// themselves: that would leave their pool with a dead copy.
class PooledEffect final : public engine::Component {
 public:
  float returnSeconds = 1.5f;  // scaled seconds after being handed out

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRequested();
};

/// Registers the game's prefab factories: the pooled pieces of the loading groups, the
/// pickable items, and the level's greybox geometry and markers. Markers keep their authored
/// parameters on their prefab instance for the components that will read them.
struct GamePrefabs {
  static constexpr std::string_view kPickable = "ItemPickable";
  static constexpr std::string_view kGreyboxBox = "Greybox_Box";

  static void Register(engine::PrefabRegistry& prefabs);
};

}  // namespace game
