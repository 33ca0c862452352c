/*
 * Tells whether an animator is in a named state and far enough through its cycle, comparing name
 * hashes cached in one shared map.
 */
#include "game/core/animator_util_custom.h"

#include <cmath>

#include "engine/anim/animator.h"

namespace game {

std::map<std::string, int, std::less<>>& AnimatorUtil_Custom::animatorHashDict() {
  static std::map<std::string, int, std::less<>> dict;
  return dict;
}

int AnimatorUtil_Custom::GetAnimHash(std::string_view varName) {
  auto& dict = animatorHashDict();
  if (auto found = dict.find(varName); found != dict.end()) return found->second;
  const int hash = engine::Animator::StringToHash(varName);
  dict.emplace(std::string(varName), hash);
  return hash;
}

bool AnimatorUtil_Custom::GetCurStatePassed(const engine::Animator* anim,
                                            std::string_view stateName, float threshold,
                                            int layer) {
  if (anim == nullptr || layer < 0 || layer >= anim->layerCount()) return false;
  const engine::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(layer);
  if (info.shortNameHash != GetAnimHash(stateName)) return false;
  const float cycles = info.normalizedTime;
  // Subtracting the floor drops finished loops: 2.25 leaves 0.25, so a threshold of 0.5 fails
  // until 2.5. Exactly 1.0 leaves 0, so a positive threshold fails there.
  return threshold <= cycles - std::floor(cycles);
}

}  // namespace game
