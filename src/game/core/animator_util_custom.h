#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Animator;
}

namespace game {

/// Animator name hashes, computed once per name, and the test whether an animator's current
/// state has got far enough through its clip.
class AnimatorUtil_Custom {
 public:
  /// The animator's hash of `varName`; a name seen before is answered from the cache without
  /// allocating.
  static int GetAnimHash(std::string_view varName);
  /// The current state on `layer` is `stateName` and the fraction of its current cycle is at
  /// least `threshold`, so a looping state passes again in each later loop. False without an
  /// animator or such a layer.
  static bool GetCurStatePassed(const engine::Animator* anim, std::string_view stateName,
                                float threshold, int layer = 0);

 private:
  static std::map<std::string, int, std::less<>>& animatorHashDict();
};

}  // namespace game
