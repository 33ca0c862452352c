/*
 * Builds tweens that hold a handle and look the target up at each read and write, so one destroyed
 * midway turns the remaining writes into no-ops.
 */
#include "game/ui/opening/opening_tweens.h"

#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"

namespace game {

engine::Tween TweenGraphicAlpha(engine::Handle<engine::Graphic> graphic, float alpha,
                                float seconds) {
  return engine::Tween::To(
      [graphic] {
        const engine::Graphic* g = graphic.Get();
        return g != nullptr ? g->color.a : 0.f;
      },
      [graphic](float a) {
        if (engine::Graphic* g = graphic.Get()) g->color.a = a;
      },
      alpha, seconds);
}

engine::Tween TweenScale(engine::Handle<engine::Transform> transform, float scale, float seconds) {
  return engine::Tween::To(
      [transform] {
        const engine::Transform* t = transform.Get();
        // The x axis speaks for all three: (2, 1, 1) starts from 2 and turns uniform at the first
        // write.
        return t != nullptr ? t->localScale().x : 1.f;
      },
      [transform](float s) {
        if (engine::Transform* t = transform.Get()) t->SetLocalScale(glm::vec3(s));
      },
      scale, seconds);
}

}  // namespace game
