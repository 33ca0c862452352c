/*
 * Builds the opacity tweens shared by the raid's HUD elements. Each one reads and writes alpha
 * through a handle that is looked up on every call, so a target destroyed in mid-fade is skipped
 * instead of being reached through a stale pointer.
 */
#include "game/ui/raid/hud_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game {

engine::Tween FadeImage(engine::Handle<engine::Image> image, float alpha, float seconds) {
  return engine::Tween::To(
             [image] {
               const engine::Image* i = image.Get();
               return i != nullptr ? i->color.a : 0.f;
             },
             [image](float a) {
               // Writes alpha alone, so a colour set by the caller, such as the hit marker's red,
               // lasts through the fade.
               if (engine::Image* i = image.Get()) i->color.a = a;
             },
             alpha, seconds)
      .SetTarget(image);
}

engine::Tween FadeGroup(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds) {
  return engine::Tween::To(
             [group] {
               const engine::CanvasGroup* g = group.Get();
               return g != nullptr ? g->alpha : 0.f;
             },
             [group](float a) {
               if (engine::CanvasGroup* g = group.Get()) g->alpha = a;
             },
             alpha, seconds)
      .SetTarget(group);
}

}  // namespace game
