#pragma once

#include <string_view>

namespace engine {
class PrefabRegistry;
}

namespace game {

class BackpackUIOperator;

/// Lays out the raid's backpack screen on a canvas of its own above the raid's controls: the
/// header with the capacity and the close button, the carried guns on the left, the list of
/// stacks in the middle, the drop area on the right, and the drop panel over it all.
struct BackpackScreen {
  static constexpr std::string_view kTitleText = "背包";
  static constexpr std::string_view kCloseText = "关闭";
  static constexpr std::string_view kDropAreaText = "丢弃";
  static constexpr int kSortingOrder = 10;  // over the raid's controls, under its end screens

  /// Builds the screen, closed; nullptr without a running engine.
  static BackpackUIOperator* Build();
  /// Registers the pooled entry and gun slot the screen takes from its pools.
  static void Register(engine::PrefabRegistry& prefabs);
};

}  // namespace game
