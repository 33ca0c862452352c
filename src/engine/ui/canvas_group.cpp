/*
 * Combines group settings by walking from an object up its ancestors, multiplying alphas and
 * and-ing flags.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/transform.h"

namespace engine {

CanvasGroup::State CanvasGroup::Effective(const GameObject& object) {
  State state;
  for (const Transform* t = object.transform(); t != nullptr; t = t->parent()) {
    const CanvasGroup* group = t->gameObject()->GetComponent<CanvasGroup>();
    if (group == nullptr || !group->enabled()) continue;
    state.alpha *= group->alpha;
    state.interactable = state.interactable && group->interactable;
    state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    // Stops after this group's own values are applied: 0.5 under a parent's 0.5 stays 0.5.
    if (group->ignoreParentGroups) break;
  }
  return state;
}

}  // namespace engine
