/*
 * Builds the combat HUD's object tree in code and returns handles to its widgets. Each builder
 * creates the objects, adds the widget component, fills its handles and tuning values, and stores
 * the widget in the CombatHud being assembled. The passive widgets go under one stretched root,
 * and the holster goes directly under the canvas. Creation order matters, because the hurt mask
 * has to lie beneath what follows it.
 */
#include "game/ui/raid/combat_hud.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/raid/combat_hud_tuning.h"
#include "game/ui/raid/cross_hair.h"
#include "game/ui/raid/health_bar.h"
#include "game/ui/raid/hit_cross.h"
#include "game/ui/raid/hurt_mask.h"
#include "game/ui/raid/kill_react.h"
#include "game/ui/raid/weapon_holster_tab.h"

namespace game {
namespace {

// Interface units of the 1920 x 1080 reference canvas.
constexpr float kArmLength = 18.f;
constexpr float kArmThickness = 3.f;
constexpr float kArmGap = 6.f;       // from the spread point to the arm's inner end
constexpr float kArmOutline = 1.5f;  // dark edge that keeps the arms visible on bright walls
constexpr glm::vec4 kArmColour{1.f, 1.f, 1.f, 0.9f};
constexpr glm::vec4 kArmOutlineColour{0.f, 0.f, 0.f, 0.45f};
constexpr glm::vec2 kHitCrossSize{56.f};
constexpr glm::vec2 kKillMarkSize{110.f};
constexpr glm::vec2 kHurtArrowSize{560.f};
// White leaves a sprite's own colours untinted, and zero alpha keeps the markers invisible from
// the start.
constexpr glm::vec4 kHiddenWhite{1.f, 1.f, 1.f, 0.f};
// Bottom centre: between the movement stick's corner and the reload button.
constexpr float kHealthBottom = 52.f;
constexpr glm::vec2 kHealthSegmentSize{78.f, 16.f};
constexpr float kHealthSegmentGap = 6.f;
constexpr float kHealthBorder = 3.f;
constexpr glm::vec4 kHealthBackColour{0.f, 0.f, 0.f, 0.5f};
constexpr glm::vec4 kHealthTrackColour{1.f, 1.f, 1.f, 0.18f};
constexpr glm::vec4 kHealthFillColour{0.93f, 0.95f, 0.9f, 0.95f};
// Above the health bar, still clear of the stick's corner and the reload button.
constexpr float kHolsterBottom = 92.f;
constexpr glm::vec2 kHolsterSlotSize{210.f, 64.f};
constexpr float kHolsterSlotGap = 12.f;
constexpr float kHolsterNameSize = 30.f;
constexpr float kHolsterPadding = 14.f;
constexpr glm::vec2 kHolsterIconSize{72.f, 40.f};
constexpr float kHolsterMarkHeight = 5.f;
constexpr glm::vec4 kHolsterBackColour{0.f, 0.f, 0.f, 0.45f};
constexpr glm::vec4 kHolsterNameColour{1.f, 1.f, 1.f, 0.95f};
constexpr glm::vec4 kHolsterMarkColour{1.f, 0.8f, 0.3f, 1.f};

// Left, right, up, down. Each entry has one non-zero component, which BuildCrossHair relies on to
// choose between a lying and a standing arm.
constexpr glm::vec3 kSideHairDirections[] = {
    {-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, -1.f, 0.f}};

// Makes a rect anchored to the middle of its parent, so position is an offset from the parent's
// centre.
engine::RectTransform* Node(engine::Transform& parent, const char* name, glm::vec2 size,
                            glm::vec2 position = glm::vec2(0.f)) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

// Makes a rect that fills its parent and follows the parent's size.
engine::RectTransform* Stretched(engine::Transform& parent, const char* name) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->StretchToParent();
  return rect;
}

// Adds an image that lets pointers through, so HUD art cannot swallow touches meant for the
// controls. Without a sprite name the image is left with its colour alone.
engine::Image* Paint(engine::RectTransform& rect, const glm::vec4& colour,
                     const char* sprite = nullptr) {
  auto* image = rect.gameObject()->AddComponent<engine::Image>();
  if (sprite != nullptr) image->SetSprite(sprite);
  image->color = colour;
  image->raycastTarget = false;
  return image;
}

// The mask object carries the HurtMask component and has two children: a vignette filling the
// screen and a centred arrow. Both start in the tuning's resting colour, which the component also
// receives.
void BuildHurtMask(engine::Transform& root, const CombatHudTuning& tuning, CombatHud& hud) {
  engine::GameObject* object = engine::GameObject::Create("HurtMask", &root);
  object->AddComponent<engine::RectTransform>()->StretchToParent();
  engine::RectTransform* vignette = Stretched(*object->transform(), "Vignette");
  engine::Image* mask = Paint(*vignette, tuning.hideCol, "HUD_Vignette");
  engine::RectTransform* arrow = Node(*object->transform(), "Direction", kHurtArrowSize);
  engine::Image* dirMask = Paint(*arrow, tuning.hideCol, "HUD_HurtArrow");
  auto* hurt = object->AddComponent<HurtMask>();
  hurt->mask = engine::Handle<engine::Image>::From(mask);
  hurt->dirMask = engine::Handle<engine::Image>::From(dirMask);
  hurt->dirMaskRectT = engine::Handle<engine::RectTransform>::From(arrow);
  hurt->hideCol = tuning.hideCol;
  // Comes after the handles and the resting colour are assigned, so it works on a fully wired
  // component.
  hurt->Hide();
  hud.hurtMask = engine::Handle<HurtMask>::From(hurt);
}

// Each side hair is a zero-sized node at the centre with its art offset outwards. CrossHair holds
// the node, so moving it carries the outline and the arm together.
void BuildCrossHair(engine::Transform& root, const CombatHudTuning& tuning, CombatHud& hud) {
  engine::RectTransform* centre = Node(root, "CrossHair", glm::vec2(0.f));
  engine::GameObject* object = centre->gameObject();
  auto* group = object->AddComponent<engine::CanvasGroup>();
  // The group is there for CrossHair to use; its input switches are off so the crosshair stays out
  // of the way of touches.
  group->interactable = false;
  group->blocksRaycasts = false;
  auto* cross = object->AddComponent<CrossHair>();
  cross->canvasGroup = engine::Handle<engine::CanvasGroup>::From(group);
  cross->offsetUnit = tuning.offsetUnit;
  cross->offsetLerpSpeed = tuning.offsetLerpSpeed;
  for (const glm::vec3& direction : kSideHairDirections) {
    engine::RectTransform* hair = Node(*object->transform(), "SideHair", glm::vec2(0.f));
    const glm::vec2 outward(direction);
    // A horizontal direction gets an 18 x 3 arm and a vertical one a 3 x 18 arm, so each arm
    // points away from the centre.
    const glm::vec2 along = direction.x != 0.f ? glm::vec2(kArmLength, kArmThickness)
                                               : glm::vec2(kArmThickness, kArmLength);
    // The art is placed by its middle: 6 + 18 / 2 = 15 units out, so the arm spans 6 to 24 units
    // from its node.
    const glm::vec2 middle = outward * (kArmGap + kArmLength * 0.5f);
    // The outline is made before the arm so it lies beneath. It adds 1.5 units on every side,
    // turning 18 x 3 into 21 x 6.
    Paint(*Node(*hair->transform(), "Outline", along + glm::vec2(2.f * kArmOutline), middle),
          kArmOutlineColour);
    Paint(*Node(*hair->transform(), "Arm", along, middle), kArmColour);
    // The direction is stored beside the handle, so CrossHair knows which way each hair belongs.
    cross->sideHairList.push_back({direction, engine::Handle<engine::RectTransform>::From(hair)});
  }
  hud.crossHair = engine::Handle<CrossHair>::From(cross);
}

// Both markers sit at the centre with fully transparent images. The hit cross takes its fade and
// shake from the tuning; the kill mark is given just its image and rect.
void BuildMarkers(engine::Transform& root, const CombatHudTuning& tuning, CombatHud& hud) {
  engine::RectTransform* hitRect = Node(root, "HitCross", kHitCrossSize);
  auto* hit = hitRect->gameObject()->AddComponent<HitCross>();
  hit->img = engine::Handle<engine::Image>::From(Paint(*hitRect, kHiddenWhite, "HUD_HitCross"));
  hit->rectT = engine::Handle<engine::RectTransform>::From(hitRect);
  hit->fadeTime = tuning.fadeTime;
  hit->shakeRotDir = tuning.shakeRotDir;
  hit->shakePosDir = tuning.shakePosDir;
  hit->shakeVibrato = tuning.shakeVibrato;
  hud.hitCross = engine::Handle<HitCross>::From(hit);

  engine::RectTransform* killRect = Node(root, "KillReact", kKillMarkSize);
  auto* kill = killRect->gameObject()->AddComponent<KillReact>();
  kill->img = engine::Handle<engine::Image>::From(Paint(*killRect, kHiddenWhite, "HUD_KillMark"));
  kill->rectT = engine::Handle<engine::RectTransform>::From(killRect);
  hud.killReact = engine::Handle<KillReact>::From(kill);
}

// Lays the segments out in a row over a rounded backing. Each segment is a faint track with a
// stretched fill that its own slider drives.
void BuildHealthBar(engine::Transform& root, CombatHud& hud) {
  // There is one gap fewer than there are segments: 5 * 78 + 4 * 6 = 414 units.
  const float width = CombatHud::kHealthSegments * kHealthSegmentSize.x +
                      (CombatHud::kHealthSegments - 1) * kHealthSegmentGap;
  engine::GameObject* object = engine::GameObject::Create("HealthBar", &root);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  // With the pivot on the bottom edge, kHealthBottom is the distance from the canvas's bottom to
  // the bar's bottom.
  rect->SetPivot({0.5f, 0.f});
  // The border is added on both sides, giving a backing of 420 x 22 units.
  rect->SetSizeDelta({width + 2.f * kHealthBorder, kHealthSegmentSize.y + 2.f * kHealthBorder});
  rect->SetAnchoredPosition({0.f, kHealthBottom});
  auto* back = Paint(*rect, kHealthBackColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = kHealthBorder * 2.f;
  auto* bar = object->AddComponent<HealthBar>();
  // Centre of the first segment: -207 + 39 = -168. With a step of 78 + 6 = 84 the five centres
  // fall at -168, -84, 0, 84 and 168, symmetric about the bar's middle.
  const float left = -width * 0.5f + kHealthSegmentSize.x * 0.5f;
  for (int i = 0; i < CombatHud::kHealthSegments; ++i) {
    const float x = left + static_cast<float>(i) * (kHealthSegmentSize.x + kHealthSegmentGap);
    engine::RectTransform* segment =
        Node(*object->transform(), "Segment", kHealthSegmentSize, {x, 0.f});
    Paint(*segment, kHealthTrackColour);
    engine::RectTransform* fill = Stretched(*segment->transform(), "Fill");
    Paint(*fill, kHealthFillColour);
    auto* slider = segment->gameObject()->AddComponent<engine::Slider>();
    // The slider serves as a gauge, so it must not react to dragging.
    slider->interactable = false;
    slider->fillRect = engine::Handle<engine::RectTransform>::From(fill);
    // Set after fillRect, so the slider already has its fill when the value arrives.
    slider->SetValue(1.f);
    // Pushed from left to right, so index 0 is the leftmost segment.
    bar->barList.push_back(engine::Handle<engine::Slider>::From(slider));
  }
  hud.healthBar = engine::Handle<HealthBar>::From(bar);
}

// Builds one tappable slot: name on the left, gun icon on the right, in-hand mark along the
// bottom. The children ignore pointers, so a tap on any of them reaches the slot's own image and
// button. index is what the button passes to the holster.
WeaponHolsterGrid* BuildHolsterSlot(engine::Transform& parent, WeaponHolsterTab& tab, int index,
                                    float x) {
  engine::GameObject* object = engine::GameObject::Create("WeaponHolsterGrid", &parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  rect->SetPivot({0.5f, 0.f});
  rect->SetSizeDelta(kHolsterSlotSize);
  rect->SetAnchoredPosition({x, 0.f});
  auto* back = object->AddComponent<engine::Image>();
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = kHolsterPadding * 0.5f;
  back->color = kHolsterBackColour;  // the slot's touch area

  engine::GameObject* label = engine::GameObject::Create("GunName", object->transform());
  auto* labelRect = label->AddComponent<engine::RectTransform>();
  labelRect->StretchToParent();
  // On a stretched rect the size delta is relative to the parent, so a negative width insets it:
  // 210 - 28 = 182 units, 14 free on each side.
  labelRect->SetSizeDelta({-2.f * kHolsterPadding, 0.f});
  auto* name = label->AddComponent<engine::Text>();
  name->SetFontSize(kHolsterNameSize);
  name->SetAlignment(engine::TextAlignment::MiddleLeft);
  name->SetWrap(false);
  name->color = kHolsterNameColour;
  name->raycastTarget = false;

  engine::GameObject* iconObject = engine::GameObject::Create("GunIcon", object->transform());
  auto* iconRect = iconObject->AddComponent<engine::RectTransform>();
  iconRect->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
  // The pivot is on the right edge like the anchor, so the negative x offset leaves 7 units
  // between the icon and the slot's edge.
  iconRect->SetPivot({1.f, 0.5f});
  iconRect->SetSizeDelta(kHolsterIconSize);
  iconRect->SetAnchoredPosition({-kHolsterPadding * 0.5f, 0.f});
  auto* icon = iconObject->AddComponent<engine::Image>();
  icon->raycastTarget = false;
  // No sprite has been set yet, so the image is kept off instead of drawing a plain block.
  icon->SetEnabled(false);

  engine::GameObject* mark = engine::GameObject::Create("InHand", object->transform());
  auto* markRect = mark->AddComponent<engine::RectTransform>();
  // Anchored across the whole bottom edge, so the width follows the slot less the padding, while
  // the height is a fixed 5 units.
  markRect->SetAnchors({0.f, 0.f}, {1.f, 0.f});
  markRect->SetPivot({0.5f, 0.f});
  markRect->SetSizeDelta({-2.f * kHolsterPadding, kHolsterMarkHeight});
  auto* markImage = mark->AddComponent<engine::Image>();
  markImage->color = kHolsterMarkColour;
  markImage->raycastTarget = false;
  auto* markGroup = mark->AddComponent<engine::CanvasGroup>();
  // The mark is hidden through its group's alpha, so the object stays active and the grid can
  // switch it by that one value.
  markGroup->alpha = 0.f;

  auto* button = object->AddComponent<engine::Button>();
  // The listener holds a handle instead of a reference, so a tap after the tab is gone does
  // nothing.
  const auto owner = engine::Handle<WeaponHolsterTab>::From(&tab);
  button->onClick.AddListener([owner, index] {
    if (WeaponHolsterTab* holster = owner.Get()) holster->RequestSwapGun(index);
  });
  auto* grid = object->AddComponent<WeaponHolsterGrid>();
  grid->gunNameText = engine::Handle<engine::Text>::From(name);
  grid->gunIcon = engine::Handle<engine::Image>::From(icon);
  grid->equipFlagCng = engine::Handle<engine::CanvasGroup>::From(markGroup);
  grid->gridBtn = engine::Handle<engine::Button>::From(button);
  // Hidden until the holster says which guns it carries.
  object->SetActive(false);
  return grid;
}

// The tab is wide enough for two slots and the gap, 2 * 210 + 12 = 432 units. Its bottom at 92
// leaves 18 units above the health bar, whose top is at 52 + 22 = 74.
void BuildHolster(engine::Transform& canvas, CombatHud& hud) {
  engine::GameObject* object = engine::GameObject::Create("WeaponHolsterTab", &canvas);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
  rect->SetPivot({0.5f, 0.f});
  rect->SetSizeDelta({2.f * kHolsterSlotSize.x + kHolsterSlotGap, kHolsterSlotSize.y});
  rect->SetAnchoredPosition({0.f, kHolsterBottom});
  auto* tab = object->AddComponent<WeaponHolsterTab>();
  // Half the distance between the slot centres: (210 + 12) / 2 = 111. The slots then span -216 to
  // -6 and 6 to 216.
  const float offset = (kHolsterSlotSize.x + kHolsterSlotGap) * 0.5f;
  for (int i = 0; i < WeaponHolsterTab::kSlotCount; ++i) {
    // Index 0 goes left and every other index right, so this layout fits two slots; a third would
    // land on the second.
    const float x = i == 0 ? -offset : offset;
    // List position and the index given to the button must agree, since that index is what
    // RequestSwapGun receives.
    tab->gridList.push_back(engine::Handle<WeaponHolsterGrid>::From(
        BuildHolsterSlot(*object->transform(), *tab, i, x)));
  }
  hud.weaponHolsterTab = engine::Handle<WeaponHolsterTab>::From(tab);
}

}  // namespace

CombatHud CombatHud::Build(engine::Transform& canvas, const CombatHudTuning& tuning) {
  CombatHud hud;
  engine::GameObject* root = engine::GameObject::Create("CombatHud", &canvas);
  // Without a root nothing else is built, and the caller gets a HUD whose handles are unset.
  if (root == nullptr) return hud;
  hud.root = engine::Handle<engine::GameObject>::From(root);
  root->AddComponent<engine::RectTransform>()->StretchToParent();
  // Built first so the full-screen vignette lies under the crosshair, the markers and the health
  // bar.
  BuildHurtMask(*root->transform(), tuning, hud);
  BuildCrossHair(*root->transform(), tuning, hud);
  BuildMarkers(*root->transform(), tuning, hud);
  BuildHealthBar(*root->transform(), hud);
  // Beside the passive widgets rather than under them, so a raid can keep its buttons above
  // the touch controls while the rest lies beneath.
  BuildHolster(canvas, hud);
  return hud;
}

}  // namespace game
