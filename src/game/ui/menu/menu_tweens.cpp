/*
 * Builds the tweens that animate the menu's fades, positions, colours and text. Each basic helper
 * hands the engine a getter and a setter that capture a handle and look the widget up on every
 * call, so a widget destroyed midway reads as zero or empty and its writes are dropped. Those
 * helpers set neither an owner nor unscaled time, which leaves both to the caller; FadePopup and
 * PlaySelectLook build on them and set both.
 */
#include "game/ui/menu/menu_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/menu/menu_widgets.h"

namespace game {

engine::Tween TweenFade(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds) {
  return engine::Tween::To(
      [group] {
        const engine::CanvasGroup* g = group.Get();
        return g != nullptr ? g->alpha : 0.f;
      },
      [group](float v) {
        if (engine::CanvasGroup* g = group.Get()) g->alpha = v;
      },
      alpha, seconds);
}

engine::Tween FadePopup(engine::Handle<engine::CanvasGroup> group, bool shown, float seconds,
                        engine::Handle<engine::Trackable> owner) {
  if (engine::CanvasGroup* g = group.Get()) {
    // Input switches before the fade starts, so a closing pop-up takes no more clicks while it is
    // still visible.
    g->blocksRaycasts = shown;
    g->interactable = shown;
    if (seconds <= 0.f) g->alpha = shown ? 1.f : 0.f;
  }
  // Alpha is already at its end value here, so an empty tween goes back, without owner or update
  // mode. An earlier fade of this group is not killed here; that is left to the caller.
  if (seconds <= 0.f) return engine::Tween();
  return TweenFade(group, shown ? 1.f : 0.f, seconds).SetUpdate(true).SetTarget(owner);
}

engine::Tween TweenAnchorPos(engine::Handle<engine::RectTransform> rect, glm::vec2 to,
                             float seconds) {
  return engine::Tween::To(
      [rect] {
        const engine::RectTransform* r = rect.Get();
        return r != nullptr ? r->anchoredPosition() : glm::vec2(0.f);
      },
      [rect](const glm::vec2& v) {
        if (engine::RectTransform* r = rect.Get()) r->SetAnchoredPosition(v);
      },
      to, seconds);
}

engine::Tween TweenAnchorPosY(engine::Handle<engine::RectTransform> rect, float y, float seconds) {
  return engine::Tween::To(
      [rect] {
        const engine::RectTransform* r = rect.Get();
        return r != nullptr ? r->anchoredPosition().y : 0.f;
      },
      [rect](float v) {
        if (engine::RectTransform* r = rect.Get()) {
          // Takes x afresh at each write, so a change made to x while this runs is kept.
          r->SetAnchoredPosition({r->anchoredPosition().x, v});
        }
      },
      y, seconds);
}

engine::Tween TweenColor(engine::Handle<engine::Graphic> graphic, glm::vec4 to, float seconds) {
  return engine::Tween::To(
      [graphic] {
        const engine::Graphic* g = graphic.Get();
        return g != nullptr ? g->color : glm::vec4(0.f);
      },
      [graphic](const glm::vec4& v) {
        if (engine::Graphic* g = graphic.Get()) g->color = v;
      },
      to, seconds);
}

engine::Tween TweenText(engine::Handle<engine::Text> label, std::string_view text, float seconds) {
  return engine::Tween::ToText(
      [label]() -> std::string_view {
        const engine::Text* t = label.Get();
        return t != nullptr ? std::string_view(t->text()) : std::string_view();
      },
      [label](std::string_view v) {
        if (engine::Text* t = label.Get()) t->SetText(v);
      },
      text, seconds);
}

engine::Sequence PlaySelectLook(engine::Handle<engine::Trackable> owner,
                                engine::Handle<engine::Image> mark,
                                const std::vector<engine::Handle<engine::Text>>& labels,
                                bool active) {
  constexpr float kLookSeconds = 0.2f;
  // The accent colour with zero alpha, so the mark fades without shifting hue.
  constexpr glm::vec4 kMarkOff{kMenuAccent.x, kMenuAccent.y, kMenuAccent.z, 0.f};
  // Menus work while the world is frozen, so their looks run on unscaled time.
  engine::Sequence look = engine::Sequence::Create();
  look.SetUpdate(true).SetTarget(owner);
  if (engine::Image* image = mark.Get()) {
    look.Join(TweenColor(engine::Handle<engine::Graphic>::From(image),
                         active ? kMenuAccent : kMarkOff, kLookSeconds));
  }
  for (const engine::Handle<engine::Text>& handle : labels) {
    // Dead handles are skipped, so a tab lacking a mark or some labels still gets a look for the
    // rest.
    if (engine::Text* label = handle.Get()) {
      look.Join(TweenColor(engine::Handle<engine::Graphic>::From(label),
                           active ? kMenuAccent : kMenuMuted, kLookSeconds));
    }
  }
  // Nothing here stops an earlier look; a caller that flips state within 0.2 s must end the
  // previous one first, or both write the same colours.
  return look;
}

}  // namespace game
