/*
 * Puts a small ammunition readout on a gun, with the magazine count on the left and the backpack
 * count after a slash on the right. Build creates the whole object tree under a mount and gives
 * the new component handles to its parts. The refresh methods then change a text only when its
 * count differs from the one shown, and ShowCanvas and HideCanvas fade the whole group. Handles
 * are checked at each use, so a destroyed label or group is simply skipped.
 */
#include "game/player/ammo_canvas.h"

#include <charconv>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {
namespace {

// Scaled by kMetresPerUnit, the 90 units of height come to about 2.2 cm.
constexpr glm::vec2 kCanvasSize{200.f, 90.f};  // interface units
constexpr float kMetresPerUnit = 0.00024f;  // 4.8 cm wide on the gun
constexpr float kCurAmmoFontSize = 70.f;       // interface units
constexpr float kReserveFontSize = 42.f;       // interface units
// Gives the magazine count 112 of the 200 units and leaves 88 for the reserve.
constexpr float kSplit = 0.56f;                // share of the width the magazine count takes
constexpr float kCornerRadius = 14.f;          // interface units
constexpr glm::vec4 kBackColour{0.f, 0.f, 0.f, 0.55f};
constexpr glm::vec4 kCurAmmoColour{1.f, 0.93f, 0.78f, 1.f};
constexpr glm::vec4 kReserveColour{0.72f, 0.72f, 0.72f, 1.f};
// Widest counts the display is warmed with, so the texts' buffers never grow later.
constexpr std::string_view kWidestCount = "88888";
constexpr std::string_view kWidestReserve = "/88888";

// With no size delta and no offset, the rect covers exactly the span between its anchors, which
// are fractions of the parent.
engine::RectTransform* Stretch(engine::GameObject& object, glm::vec2 anchorMin,
                               glm::vec2 anchorMax) {
  auto* rect = object.AddComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetSizeDelta(glm::vec2(0.f));
  rect->SetAnchoredPosition(glm::vec2(0.f));
  return rect;
}

engine::Text* Label(engine::Transform& parent, const char* name, glm::vec2 anchorMin,
                    glm::vec2 anchorMax, float size, engine::TextAlignment alignment,
                    const glm::vec4& colour, std::string_view warm) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  Stretch(*object, anchorMin, anchorMax);
  auto* text = object->AddComponent<engine::Text>();
  text->SetFontSize(size);
  text->SetAlignment(alignment);
  text->SetRichText(false);
  text->SetWrap(false);
  text->color = colour;
  text->SetText(warm);
  text->layout();
  return text;
}

// Writes `value` after `prefix` into `buffer`; the text is cut short rather than overrun.
std::string_view Format(char (&buffer)[16], std::string_view prefix, int value) {
  // Prefix "/" and value 120 give "/120". The longest int, -2147483648, takes 11 characters, so it
  // fits the 16 even with the slash. No terminator is written; the returned view carries the
  // length.
  std::size_t used = prefix.copy(buffer, sizeof buffer);
  const auto result = std::to_chars(buffer + used, buffer + sizeof buffer, value);
  // A number that does not fit leaves just the prefix.
  if (result.ec == std::errc()) used = static_cast<std::size_t>(result.ptr - buffer);
  return {buffer, used};
}

}  // namespace

AmmoCanvas* AmmoCanvas::Build(engine::Transform& mount) {
  engine::GameObject& node = *engine::GameObject::Create("AmmoCanvas", &mount);
  auto* canvas = node.AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
  if (auto* rect = node.GetComponent<engine::RectTransform>()) rect->SetSizeDelta(kCanvasSize);
  node.transform()->SetLocalScale(glm::vec3(kMetresPerUnit));
  auto* group = node.AddComponent<engine::CanvasGroup>();
  // The readout is for display only, so neither the group nor the backdrop takes part in input.
  group->interactable = false;
  group->blocksRaycasts = false;

  engine::GameObject* back = engine::GameObject::Create("Back", node.transform());
  Stretch(*back, glm::vec2(0.f), glm::vec2(1.f));
  auto* backImage = back->AddComponent<engine::Image>();
  backImage->shape = engine::SpriteShape::RoundedRect;
  backImage->cornerRadius = kCornerRadius;
  backImage->color = kBackColour;
  backImage->raycastTarget = false;

  engine::Transform& root = *node.transform();
  // Right-aligned against the split, with the reserve left-aligned from it, so the two read as one
  // figure such as 30/120.
  engine::Text* cur = Label(root, "CurAmmo", {0.f, 0.f}, {kSplit, 1.f}, kCurAmmoFontSize,
                            engine::TextAlignment::MiddleRight, kCurAmmoColour, kWidestCount);
  engine::Text* reserve = Label(root, "MaxAmmo", {kSplit, 0.f}, {1.f, 1.f}, kReserveFontSize,
                                engine::TextAlignment::MiddleLeft, kReserveColour, kWidestReserve);

  auto* display = node.AddComponent<AmmoCanvas>();
  display->canG = engine::Handle<engine::CanvasGroup>::From(group);
  display->curAmmoText = engine::Handle<engine::Text>::From(cur);
  display->maxAmmoText = engine::Handle<engine::Text>::From(reserve);
  display->RefreshCurAmmo(0);
  display->RefreshBackpackAmmo(0);
  return display;
}

void AmmoCanvas::RefreshCurAmmo(int curAmmo) {
  ShowCount(curAmmoText, {}, curAmmo, m_CurAmmo);
}

void AmmoCanvas::RefreshBackpackAmmo(int backpackAmmo) {
  ShowCount(maxAmmoText, "/", backpackAmmo, m_BackpackAmmo);
}

void AmmoCanvas::ShowCount(const engine::Handle<engine::Text>& label, std::string_view prefix,
                           int count, int& shown) {
  if (count == shown) return;
  engine::Text* text = label.Get();
  if (text == nullptr) return;
  // Set only after the label was found, so a count that never reached a text is not taken for
  // shown.
  shown = count;
  char buffer[16];
  text->SetText(Format(buffer, prefix, count));
}

void AmmoCanvas::ShowCanvas() {
  FadeTo(1.f);
}

void AmmoCanvas::HideCanvas() {
  FadeTo(0.f);
}

void AmmoCanvas::FadeTo(float alpha) {
  m_TargetAlpha = alpha;
  const auto self = engine::Handle<engine::Trackable>::From(this);
  // A fade still running for this display would write the same alpha as the new one, so it is
  // ended first; SetTarget below is what lets the next call find this one.
  engine::TweenManager::Kill(self);
  if (canG.Get() == nullptr) return;
  // The callbacks hold a copy of the handle and not the display itself, so they stay valid if the
  // display goes away mid-fade.
  const engine::Handle<engine::CanvasGroup> group = canG;
  engine::Tween::To(
      [group] {
        const engine::CanvasGroup* g = group.Get();
        return g != nullptr ? g->alpha : 0.f;
      },
      [group](float v) {
        if (engine::CanvasGroup* g = group.Get()) g->alpha = v;
      },
      alpha, kFadeSeconds)
      .SetTarget(self);
}

}  // namespace game
