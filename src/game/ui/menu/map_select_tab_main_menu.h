#pragma once

#include "engine/scene/component.h"

namespace game {

/// The map page: each map button starts a raid in its level.
class MapSelectTab_MainMenu final : public engine::Component {
 public:
  void RequestLoadMap(int idx);
};

}  // namespace game
