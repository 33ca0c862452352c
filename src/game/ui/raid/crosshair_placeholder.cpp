/*
 * Builds a static cross from four image bars around the centre of a canvas. A stretched root
 * object holds the bars, and each is anchored to the middle of that root, so the cross stays
 * centred at any screen size.
 */
#include "game/ui/raid/crosshair_placeholder.h"

#include <glm/vec2.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

constexpr glm::vec4 kCrossColour{1.f, 1.f, 1.f, 0.85f};

void Piece(engine::Transform& parent, const char* name, const glm::vec2& offset,
           const glm::vec2& size) {
  engine::GameObject* piece = engine::GameObject::Create(name, &parent);
  auto* rect = piece->AddComponent<engine::RectTransform>();
  rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  auto* image = piece->AddComponent<engine::Image>();
  image->color = kCrossColour;
  image->raycastTarget = false;
}

}  // namespace

void CrosshairPlaceholder::Build(engine::Transform& canvas) {
  engine::GameObject* root = engine::GameObject::Create("Crosshair", &canvas);
  auto* rect = root->AddComponent<engine::RectTransform>();
  rect->StretchToParent();
  engine::Transform& cross = *root->transform();
  // Distance from the centre to the middle of an arm: 7 + 18 * 0.5 = 16, so an arm covers 7 to 25
  // units.
  const float reach = kGap + kArmLength * 0.5f;
  const glm::vec2 across{kArmLength, kArmThickness};
  const glm::vec2 upright{kArmThickness, kArmLength};
  Piece(cross, "Left", {-reach, 0.f}, across);
  Piece(cross, "Right", {reach, 0.f}, across);
  Piece(cross, "Up", {0.f, reach}, upright);
  Piece(cross, "Down", {0.f, -reach}, upright);
}

}  // namespace game
