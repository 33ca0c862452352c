/*
 * Creates the raid panels' rectangles, images, labels and bars, animates them, and formats numbers
 * into a fixed buffer. The tween helpers share one pattern: stop what the widget is playing, then
 * tween from its present value with the widget as target. Their callbacks hold handles and look
 * them up on each step, so a widget destroyed midway is skipped. Because tweens are stopped per
 * widget, a fade on a group and a slide on a rectangle can run side by side, which SlideFade uses.
 */
#include "game/ui/raid/raid_panel_widgets.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game::raid_panel {

// One point serves as both anchors, so size is the real size and does not follow the parent's.
// With anchor and pivot at {1, 1} and position {-20, -20}, the rectangle's top-right corner lies
// 20 units in from the parent's.
engine::RectTransform* MakeRect(const char* name, engine::Transform& parent,
                                const glm::vec2& anchor, const glm::vec2& pivot,
                                const glm::vec2& position, const glm::vec2& size) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

engine::Image* AddImage(engine::RectTransform& rect, std::string_view sprite,
                        const glm::vec4& colour) {
  auto* image = rect.gameObject()->AddComponent<engine::Image>();
  // Without a sprite name the image is left as a plain area of colour, as the bars and plates use
  // it.
  if (!sprite.empty()) image->SetSprite(sprite);
  image->color = colour;
  image->raycastTarget = false;
  return image;
}

engine::Text* AddText(engine::RectTransform& rect, float fontSize, engine::TextAlignment alignment,
                      const glm::vec4& colour) {
  auto* text = rect.gameObject()->AddComponent<engine::Text>();
  text->SetFontSize(fontSize);
  text->SetAlignment(alignment);
  text->color = colour;
  text->raycastTarget = false;
  return text;
}

engine::Slider* MakeProgressBar(const char* name, engine::Transform& parent,
                                const glm::vec2& anchor, const glm::vec2& position,
                                const glm::vec2& size, const glm::vec4& fill) {
  engine::RectTransform* track = MakeRect(name, parent, anchor, {0.5f, 0.5f}, position, size);
  AddImage(*track, "", kTrackColour);
  engine::RectTransform* fillRect =
      MakeRect("Fill", *track->transform(), {0.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, size);
  // Stretching replaces the size given just above, so the fill takes its extent from the track.
  fillRect->StretchToParent();
  AddImage(*fillRect, "", fill);
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  // Progress is shown, never set by a finger: the bar must not swallow a touch on the view.
  slider->interactable = false;
  slider->fillRect = engine::Handle<engine::RectTransform>::From(fillRect);
  slider->SetValue(0.f);
  return slider;
}

// Matches by target, so it ends whatever tween is bound to this widget, not just one of the same
// kind.
void StopTweens(const engine::Trackable* widget) {
  engine::TweenManager::Kill(engine::Handle<engine::Trackable>::From(widget));
}

// Starts from the alpha the group has now, so a fade that interrupts another carries on without a
// jump. The returned tween is already bound to its target, and the caller can still set its ease
// or put it in a sequence.
engine::Tween FadeGroup(engine::Handle<engine::CanvasGroup> group, float alpha, float seconds) {
  StopTweens(group.Get());
  return engine::Tween::To(
             [group] {
               const engine::CanvasGroup* g = group.Get();
               return g != nullptr ? g->alpha : 0.f;
             },
             [group](float v) {
               if (engine::CanvasGroup* g = group.Get()) g->alpha = v;
             },
             alpha, seconds)
      .SetTarget(group);
}

// Stops any tween bound to this rectangle, so two moves of the same rectangle cannot overlap; the
// later one wins.
engine::Tween MoveAnchored(engine::Handle<engine::RectTransform> rect, const glm::vec2& to,
                           float seconds) {
  StopTweens(rect.Get());
  return engine::Tween::To(
             [rect] {
               const engine::RectTransform* r = rect.Get();
               return r != nullptr ? r->anchoredPosition() : glm::vec2(0.f);
             },
             [rect](const glm::vec2& v) {
               if (engine::RectTransform* r = rect.Get()) r->SetAnchoredPosition(v);
             },
             to, seconds)
      .SetTarget(rect);
}

// Runs from the value now shown: a bar interrupted at 0.3 on its way to 0.5 and sent to 0.8 moves
// from 0.3 to 0.8.
engine::Tween SliderTo(engine::Handle<engine::Slider> slider, float value, float seconds) {
  StopTweens(slider.Get());
  return engine::Tween::To(
             [slider] {
               const engine::Slider* s = slider.Get();
               return s != nullptr ? s->value() : 0.f;
             },
             [slider](float v) {
               if (engine::Slider* s = slider.Get()) s->SetValue(v);
             },
             value, seconds)
      .SetTarget(slider);
}

engine::Sequence SlideFade(engine::Handle<engine::CanvasGroup> group,
                           engine::Handle<engine::RectTransform> rect, float fromAlpha,
                           const glm::vec2& from, float toAlpha, const glm::vec2& to,
                           float fadeSeconds, float slideSeconds) {
  // The start values are written before the tweens are made, as those begin from what the widgets
  // hold. Tweens from an earlier call are stopped in FadeGroup and MoveAnchored below, before they
  // can overwrite these values.
  if (engine::CanvasGroup* g = group.Get()) g->alpha = fromAlpha;
  if (engine::RectTransform* r = rect.Get()) r->SetAnchoredPosition(from);
  engine::Sequence sequence = engine::Sequence::Create();
  // Join sets the slide beside the fade instead of after it. The two have different targets, so
  // starting the slide does not stop the fade.
  sequence.Append(FadeGroup(group, toAlpha, fadeSeconds))
      .Join(MoveAnchored(rect, to, slideSeconds).SetEase(engine::Ease::OutCirc));
  return sequence;
}

engine::Tween RevealText(engine::Handle<engine::Text> label, std::string_view text, float seconds,
                         engine::Random* scramble) {
  StopTweens(label.Get());
  engine::Tween reveal =
      engine::Tween::ToText(
          [label]() -> std::string_view {
            const engine::Text* t = label.Get();
            return t != nullptr ? std::string_view(t->text()) : std::string_view();
          },
          [label](std::string_view v) {
            if (engine::Text* t = label.Get()) t->SetText(v);
          },
          text, seconds)
          .SetEase(engine::Ease::Linear)
          .SetTarget(label);
  if (scramble != nullptr) reveal.SetScramble(engine::ScrambleMode::All, *scramble);
  return reveal;
}

// Copies plain runs and numbers in turn: "{0}/{1}" with 3 and 12 puts "3", then "/", then "12",
// giving "3/12". A placeholder is one digit in braces; one whose index has no value stays in the
// text as written. The returned view points into this object's buffer, so the next Fill overwrites
// it, and the pattern must not be a view of that same buffer.
std::string_view FilledText::Fill(std::string_view pattern, std::initializer_list<int> values) {
  m_Length = 0;
  auto put = [this](std::string_view part) {
    std::size_t room = kCapacity - m_Length;
    if (part.size() > room) {
      // Never leave half a UTF-8 character at the cut.
      while (room > 0 && (static_cast<unsigned char>(part[room]) & 0xC0) == 0x80) --room;
      part = part.substr(0, room);
    }
    std::copy(part.begin(), part.end(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Length));
    m_Length += part.size();
  };
  std::size_t literal = 0;  // start of the plain run not yet copied
  // Written as i + 2 < size so that a pattern shorter than three bytes, even an empty one, skips
  // the loop without an unsigned wrap.
  for (std::size_t i = 0; i + 2 < pattern.size(); ++i) {
    if (pattern[i] != '{' || pattern[i + 2] != '}' || pattern[i + 1] < '0' || pattern[i + 1] > '9')
      continue;
    const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
    if (index >= values.size()) continue;
    put(pattern.substr(literal, i - literal));
    // A 32-bit int needs at most 11 characters, sign included, so to_chars cannot run out of room
    // here.
    std::array<char, 16> digits{};
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), values.begin()[index]);
    put({digits.data(), static_cast<std::size_t>(result.ptr - digits.data())});
    literal = i + 3;
    // Together with the loop's own ++i this steps over all three bytes of the placeholder.
    i += 2;
  }
  put(pattern.substr(literal));
  return view();
}

}  // namespace game::raid_panel
