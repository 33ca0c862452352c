#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AnimatorController;
class AnimatorOverrideController;
}  // namespace engine

namespace game {

/// The one state machine that the player's arms and every gun model play, and the per-gun sets
/// of clips that replace its own (each gun names its hands' set and its model's set).
class ArmsAnimators {
 public:
  static constexpr std::string_view kControllerFile = "anim/arms.json";
  static constexpr std::string_view kOverrideFolder = "anim/arms";  // one set per file, by name

  struct LoadResult {
    std::shared_ptr<const ArmsAnimators> animators;  // null when anything was wrong
    int errorCount = 0;
  };

  /// Reads the controller and every set of the override folder under `dataFolder`. The
  /// controller must have the states and parameters the equipment code plays and sets, and each
  /// set may only replace clips the controller has; every problem is logged with file, key and
  /// problem.
  static LoadResult Load(const std::filesystem::path& dataFolder);

  const std::shared_ptr<const engine::AnimatorController>& Controller() const {
    return m_Controller;
  }
  /// The set of that name, or null.
  std::shared_ptr<const engine::AnimatorOverrideController> Override(std::string_view name) const;

 private:
  std::shared_ptr<const engine::AnimatorController> m_Controller;
  std::map<std::string, std::shared_ptr<const engine::AnimatorOverrideController>, std::less<>>
      m_Overrides;
};

}  // namespace game
