/*
 * Builds a sample of the raid's interface from fixed texts and looping tweens, with no game state
 * behind it. BuildRaidHud passes one canvas to five builders, which add their own nodes below it
 * and share nothing else. The tweens go on running after the builders have returned, so their
 * callbacks reach the widgets through handles and test for null each time. A tween reads its
 * starting value from the widget, which is why the values set just before a tween matter.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/gallery_panels.h"
#include "app/gallery_widgets.h"
#include "engine/base/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace app::gallery {
namespace {

void BuildCrosshairs(Transform* canvas, std::uint64_t seed) {
  // Crosshair: four side hairs breathing in and out around the centre.
  GameObject* cross = Node("CrossHair", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  const glm::vec2 kDirections[] = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}};
  for (glm::vec2 d : kDirections) {
    // `d` gives both side and orientation: {-1, 0} puts the hair at (-22, 0), and its long side of
    // 26 lies along x because d.x isn't 0.
    GameObject* hair = Node("SideHair", cross->transform(), glm::vec2(0.5f), d * 22.f,
                            d.x != 0.f ? glm::vec2(26.f, 4.f) : glm::vec2(4.f, 26.f));
    AddShape(hair, engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.9f});
    // The target lies on the same line, (-44, 0) for the left hair, so all four move outwards by
    // the same 22.
    Loop(MoveTween(hair->GetComponent<RectTransform>(), d * 44.f, 0.9f), hair);
  }
  // The hit cross: two bars turned a quarter-turn apart, shaken now and then.
  GameObject* hit = Node("HitCross", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {60.f, 60.f});
  for (float angle : {45.f, -45.f}) {
    GameObject* bar = Node("Bar", hit->transform(), glm::vec2(0.5f), {0.f, 0.f}, {56.f, 5.f});
    bar->transform()->SetLocalEulerAngles({0.f, 0.f, angle});
    AddShape(bar, engine::SpriteShape::Rect, kWarn);
  }
  engine::Random rng(engine::Random::Derive(seed, "gallery.hitcross"));
  // Shakes the parent's angles, so the two bars turn as one and keep their own 45 and -45 degrees.
  // Strength is given for z alone, which keeps the cross flat on the screen.
  Loop(engine::Tween::Shake(
           [t = Handle<Transform>::From(hit->transform())] {
             const Transform* x = t.Get();
             return x != nullptr ? x->localEulerAngles() : glm::vec3(0.f);
           },
           [t = Handle<Transform>::From(hit->transform())](const glm::vec3& v) {
             if (Transform* x = t.Get()) x->SetLocalEulerAngles(v);
           },
           1.2f, {0.f, 0.f, 15.f}, rng, 10),
       hit);
}

void BuildHealthAndHolster(Transform* canvas) {
  // Health: five fifths, the last one draining and refilling.
  GameObject* health = Node("HealthBar", canvas, {0.5f, 0.f}, {0.f, 150.f}, {520.f, 26.f});
  auto* bars = health->AddComponent<engine::HorizontalLayoutGroup>();
  // The row fits exactly: five fifths of 97.6 make 488, and four gaps of 8 bring it to the 520 of
  // the bar. A change to one of these numbers needs the others adjusted.
  bars->spacing = 8.f;
  bars->controlChildHeight = true;
  for (int i = 0; i < 5; ++i) {
    GameObject* fifth =
        Node("Fifth", health->transform(), glm::vec2(0.5f), {0.f, 0.f}, {97.6f, 26.f});
    AddShape(fifth, engine::SpriteShape::Rect, {1.f, 1.f, 1.f, 0.18f});
    // Lies over the faint fifth at the same size, so the drained part shows the faint shape
    // underneath.
    GameObject* level =
        Node("Fill", fifth->transform(), glm::vec2(0.5f), {0.f, 0.f}, {97.6f, 26.f});
    Image* bar = AddShape(level, engine::SpriteShape::Rect, {0.45f, 0.95f, 0.55f, 1.f});
    bar->fillMethod = engine::ImageFillMethod::Horizontal;
    if (i == 4) {
      // The starting level has to be set before the tween is made; the last fifth then moves
      // between 0.6 and 0.05 in 2 seconds per pass.
      bar->SetFillAmount(0.6f);
      Loop(FillTween(bar, 0.05f, 2.f), level);
    }
  }
  // Holster: two gun slots.
  for (int i = 0; i < 2; ++i) {
    // The slots stand at x = -130 and x = 130. Their centres are 260 apart and each is 240 wide,
    // which leaves a gap of 20.
    GameObject* slot =
        Node("GunSlot", canvas, {0.5f, 0.f}, {-130.f + 260.f * i, 70.f}, {240.f, 80.f});
    AddImage(slot, "UI_Button", i == 0 ? glm::vec4(1.f) : glm::vec4(0.7f, 0.7f, 0.7f, 1.f), true);
    AddLabel(slot->transform(),
             i == 0 ? "AKM  30/<color=#808080>90</color>" : "M1911  7/<color=#808080>60</color>",
             28.f, glm::vec2(0.5f), {0.f, 0.f}, {230.f, 70.f}, TextAlignment::MiddleCenter);
  }
}

void BuildCrackRing(Transform* canvas) {
  // The crack progress ring and its typed-in caption.
  ProgressRing("CrackRing", canvas, {0.5f, 0.f}, {0.f, 300.f}, 110.f, kAccent, 0.05f, 0.95f, 4.f);
  // Starts empty because the tween below types from the current text towards its target.
  Text* caption = AddLabel(canvas, "", 30.f, {0.5f, 0.f}, {0.f, 220.f}, {300.f, 44.f},
                           TextAlignment::MiddleCenter, kAccent);
  Handle<Text> captionHandle = Handle<Text>::From(caption);
  Loop(engine::Tween::ToText(
           [captionHandle]() -> std::string_view {
             const Text* t = captionHandle.Get();
             return t != nullptr ? std::string_view(t->text()) : std::string_view();
           },
           [captionHandle](std::string_view v) {
             if (Text* t = captionHandle.Get()) t->SetText(v);
           },
           "破解中...", 1.5f)
           .SetEase(engine::Ease::Linear),
       caption->gameObject());
}

void BuildRetreatAndLoader(Transform* canvas) {
  // The retreat tag, turned a little, and a spinning loader with its counter.
  GameObject* retreat = Node("RetreatTag", canvas, {0.5f, 1.f}, {-170.f, -220.f}, {200.f, 64.f});
  retreat->transform()->SetLocalEulerAngles({0.f, 0.f, 8.f});
  AddShape(retreat, engine::SpriteShape::RoundedRect, {0.12f, 0.5f, 0.2f, 0.9f})->cornerRadius =
      12.f;
  // A child of the tag, so it takes on the tag's turn of 8 degrees.
  AddLabel(retreat->transform(), "撤退", 36.f, glm::vec2(0.5f), {0.f, 0.f}, {200.f, 64.f},
           TextAlignment::MiddleCenter);
  GameObject* spinner = Node("Loader", canvas, {0.5f, 1.f}, {170.f, -220.f}, {70.f, 70.f});
  Image* arc = AddImage(spinner, "UI_Ring", kAccent);
  arc->fillMethod = engine::ImageFillMethod::Radial360;
  arc->SetFillAmount(0.3f);
  Handle<Transform> spin = Handle<Transform>::From(spinner->transform());
  // One turn of -360 degrees in 1.6 seconds is a steady 225 degrees a second. Incremental loops
  // carry on from where the last turn ended, and the linear ease avoids a slowdown at each seam.
  engine::Tween::To(
      [spin] {
        const Transform* t = spin.Get();
        return t != nullptr ? t->localEulerAngles().z : 0.f;
      },
      [spin](float z) {
        if (Transform* t = spin.Get()) t->SetLocalEulerAngles({0.f, 0.f, z});
      },
      -360.f, 1.6f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental)
      .SetTarget(Handle<engine::Trackable>::From(spinner));
  Text* loading = AddLabel(canvas, "LOADING...0%", 28.f, {0.5f, 1.f}, {170.f, -290.f},
                           {300.f, 40.f}, TextAlignment::MiddleCenter, kMuted);
  Handle<Text> loadingHandle = Handle<Text>::From(loading);
  // The count is kept apart from the label, so the displayed text never has to be read back as a
  // number. Both callbacks share ownership, since this function's locals are gone by the time they
  // run.
  auto percent = std::make_shared<float>(0.f);
  // Climbs from 0 to 100 in 5 seconds, 20 points a second, and then starts over from 0.
  engine::Tween::To([percent] { return *percent; },
                    [percent, loadingHandle](float v) {
                      *percent = v;
                      if (Text* t = loadingHandle.Get()) {
                        char line[32];
                        // Rounds to the nearest whole number, so 41.6 shows as 42. The longest
                        // text, "LOADING...100%", has 14 characters and fits the buffer with room
                        // to spare.
                        std::snprintf(line, sizeof line, "LOADING...%d%%",
                                      static_cast<int>(std::lround(v)));
                        t->SetText(line);
                      }
                    },
                    100.f, 5.f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .SetTarget(Handle<engine::Trackable>::From(loading->gameObject()));
}

void BuildNoticeAndPause(Transform* canvas) {
  // The in-game notice slides down and fades in and out on a loop.
  GameObject* notice = Node("GlobalMessage", canvas, {0.5f, 1.f}, {0.f, -90.f}, {760.f, 70.f});
  AddShape(notice, engine::SpriteShape::RoundedRect, {0.f, 0.f, 0.f, 0.55f})->cornerRadius = 14.f;
  AddLabel(notice->transform(), "找到并破解目标以获得赏金", 34.f, glm::vec2(0.5f), {0.f, 0.f},
           {740.f, 60.f}, TextAlignment::MiddleCenter);
  // Fading a group on the notice lets the background and the label fade together without touching
  // their own colours.
  auto* fade = notice->AddComponent<engine::CanvasGroup>();
  // The low end of the fade; the tween runs from here up to 1.
  fade->alpha = 0.35f;
  Handle<engine::CanvasGroup> fadeHandle = Handle<engine::CanvasGroup>::From(fade);
  Loop(engine::Tween::To(
           [fadeHandle] {
             const engine::CanvasGroup* g = fadeHandle.Get();
             return g != nullptr ? g->alpha : 0.f;
           },
           [fadeHandle](float v) {
             if (engine::CanvasGroup* g = fadeHandle.Get()) g->alpha = v;
           },
           1.f, 1.2f)
           .SetEase(engine::Ease::OutSine),
       notice);
  // Repeats the notice's own x of 0 and y of -90, so the move is purely vertical, down to -130. It
  // has the same 1.2 seconds and ease as the fade, which keeps the two in step; change them
  // together.
  Loop(MoveTween(notice->GetComponent<RectTransform>(), {0.f, -90.f - 40.f}, 1.2f)  // animOffset 40
           .SetEase(engine::Ease::OutSine),
       notice);

  // The pause button in its corner.
  GameObject* pause = Node("PauseButton", canvas, {0.f, 0.f}, {70.f, 1010.f}, {96.f, 96.f});
  // The anchor is the lower left corner and y grows upwards, so the 1010 is counted from the
  // bottom of the canvas, not from the top.
  AddImage(pause, "Icon_Pause", glm::vec4(1.f), true);
  pause->AddComponent<engine::Button>();
}

}  // namespace

// Only the crosshairs take the seed, for the shake of the hit cross; the other builders use no
// randomness.
void BuildRaidHud(Transform* canvas, std::uint64_t seed) {
  BuildCrosshairs(canvas, seed);
  BuildHealthAndHolster(canvas);
  BuildCrackRing(canvas);
  BuildRetreatAndLoader(canvas);
  BuildNoticeAndPause(canvas);
}

}  // namespace app::gallery
