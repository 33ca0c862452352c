/*
 * Builds the backpack screen's object tree in code and joins its components through handles. Build
 * makes an inactive canvas, calls one builder for each section and switches the canvas on at the
 * end. The list is made before the drop area and the overlay, because those two fill in its hint
 * and drag icon handles. The overlay and the drop panel likewise give BackpackFocus its frame and
 * slider. The order of creation is also the order of drawing among siblings, so later sections lie
 * over earlier ones.
 */
#include "game/ui/raid/backpack_screen.h"

#include "engine/assets/prefab_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/raid/backpack_focus.h"
#include "game/ui/raid/backpack_ui_operator.h"
#include "game/ui/raid/backpack_widgets.h"
#include "game/ui/raid/capacity_display.h"
#include "game/ui/raid/drop_detail_panel.h"
#include "game/ui/raid/drop_rect.h"
#include "game/ui/raid/gun_grid.h"
#include "game/ui/raid/gun_tab.h"
#include "game/ui/raid/item_scroll.h"
#include "game/ui/raid/item_stack.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace game {
namespace {

using namespace raid_panel;
using backpack_widget::MakeButton;

// Interface units. The body is centred and narrow enough for a 4:3 screen; it stretches down
// to the bottom, so a 21:9 screen's short height still shows five rows.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr float kBodyWidth = 1580.f;
constexpr float kBodyInset = 36.f;  // from the safe area's top and bottom
constexpr float kHeaderHeight = 110.f;
// Leaves a gap of 20 under the header's 110.
constexpr float kColumnsTop = 130.f;  // from the body's top
// The three columns fill the body from 0 to 460, 500 to 1180 and 1220 to 1580, with gaps of 40.
// Widening one means moving the left edges after it and keeping the last end at kBodyWidth.
constexpr float kGunTabWidth = 460.f;
constexpr float kListLeft = 500.f;
constexpr float kListWidth = 680.f;
constexpr float kDropLeft = 1220.f;
constexpr float kDropWidth = 360.f;
constexpr float kListPadding = 20.f;
constexpr float kListSpacing = 12.f;
constexpr glm::vec2 kCloseSize{200.f, 84.f};
constexpr glm::vec2 kCapacityBarSize{260.f, 12.f};
constexpr glm::vec2 kDragIconSize{110.f, 110.f};
constexpr glm::vec2 kDropCardSize{760.f, 440.f};
constexpr glm::vec2 kDropSliderSize{600.f, 64.f};
constexpr float kSliderTrackHeight = 14.f;
constexpr float kSliderHandleSide = 44.f;
constexpr glm::vec2 kDropButtonSize{240.f, 84.f};
// Colours blend in linear light, so a dim that must hide the raid's controls is nearly opaque.
constexpr glm::vec4 kDimColour{0.01f, 0.012f, 0.015f, 0.96f};
constexpr glm::vec4 kListColour{0.03f, 0.035f, 0.04f, 1.f};
constexpr glm::vec4 kDropAreaColour{0.12f, 0.04f, 0.04f, 1.f};
constexpr glm::vec4 kDropHintColour{0.5f, 0.1f, 0.08f, 1.f};
constexpr glm::vec4 kDropLabelColour{1.f, 0.55f, 0.5f, 1.f};
constexpr glm::vec4 kFrameColour{0.2f, 1.f, 0.867f, 0.35f};
constexpr glm::vec4 kWeightIconColour{1.f, 1.f, 1.f, 1.f};

// A rectangle spanning its parent's height below `top`, starting `left` from its left edge.
engine::RectTransform* Column(const char* name, engine::Transform& body, float left, float width,
                              float top) {
  engine::RectTransform* rect =
      MakeRect(name, body, kTopLeft, kTopLeft, {left, -top}, {width, 0.f});
  // Position and size are measured against the anchors, so both are set again once the anchors
  // span the parent's height.
  rect->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  // On a stretched axis the size is a difference from the parent: with top at 130, a body 1000
  // high gives a column of 870. Moved down by the same 130, its lower edge meets the body's.
  rect->SetSizeDelta({width, -top});
  rect->SetAnchoredPosition({left, -top});
  return rect;
}

engine::RectTransform* Stretch(const char* name, engine::Transform& parent) {
  engine::RectTransform* rect = MakeRect(name, parent, kCentre, kCentre, {0.f, 0.f}, {0.f, 0.f});
  rect->StretchToParent();
  return rect;
}

CapacityDisplay* BuildHeader(engine::Transform& body, BackpackUIOperator& screen) {
  engine::RectTransform* header =
      MakeRect("Header", body, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {kBodyWidth, kHeaderHeight});
  AddText(*MakeRect("Title", *header->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f},
                    {200.f, kHeaderHeight}),
          56.f, engine::TextAlignment::MiddleLeft, kAccentColour)
      ->SetText(BackpackScreen::kTitleText);
  AddImage(*MakeRect("WeightIcon", *header->transform(), {0.f, 0.5f}, {0.f, 0.5f}, {200.f, 10.f},
                     {44.f, 44.f}),
           "2", kWeightIconColour);
  engine::Text* capacityText = AddText(*MakeRect("CapacityText", *header->transform(), {0.f, 0.5f},
                                                 {0.f, 0.5f}, {256.f, 12.f}, {320.f, 60.f}),
                                       42.f, engine::TextAlignment::MiddleLeft);
  // Keeps a long figure on one line, clear of the bar below it.
  capacityText->SetWrap(false);
  // The position is the bar's middle: 256 plus half of 260 is 386, so its left edge lines up with
  // the text at 256.
  engine::Slider* bar =
      MakeProgressBar("CapacityBar", *header->transform(), {0.f, 0.5f},
                      {256.f + kCapacityBarSize.x * 0.5f, -36.f}, kCapacityBarSize, kAccentColour);
  auto* capacity = header->gameObject()->AddComponent<CapacityDisplay>();
  capacity->text = engine::Handle<engine::Text>::From(capacityText);
  capacity->slider = engine::Handle<engine::Slider>::From(bar);

  // Anchored and pivoted at the right, so it stays flush with the body's edge whatever its width.
  engine::Button* close =
      MakeButton("CloseButton", *header->transform(), {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f},
                 kCloseSize, backpack_widget::kButtonColour, BackpackScreen::kCloseText);
  // The listener holds a handle and not the reference, which could dangle if the button outlived
  // the screen component. It takes the same way out as Escape in BackpackFocus.
  close->onClick.AddListener([self = engine::Handle<BackpackUIOperator>::From(&screen)] {
    if (BackpackUIOperator* shown = self.Get()) shown->TurnOffBtnPressed();
  });
  return capacity;
}

ItemScroll* BuildList(engine::Transform& body) {
  engine::RectTransform* panel = Column("ItemList", body, kListLeft, kListWidth, kColumnsTop);
  engine::Image* back = AddImage(*panel, "", kListColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 14.f;
  // The list's own area: it clips its entries and takes every drag that starts in it.
  engine::RectTransform* viewport = Stretch("Viewport", *panel->transform());
  viewport->gameObject()->AddComponent<engine::RectMask>();
  // Alpha 0 keeps the image unseen, yet it can still be hit, so a drag may also begin in the gaps
  // between rows.
  AddImage(*viewport, "", glm::vec4(0.f))->raycastTarget = true;
  engine::RectTransform* content =
      MakeRect("Content", *viewport->transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
  // Anchored along the viewport's top edge and pivoted there, the content takes the viewport's
  // width and grows downwards as rows are added.
  content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  content->SetSizeDelta({0.f, 0.f});
  auto* layout = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  layout->padding = {kListPadding, kListPadding, kListPadding, kListPadding};
  layout->spacing = kListSpacing;
  layout->childAlignment = engine::TextAlignment::UpperCenter;
  // The height set to 0 above is replaced by what the rows need. Three rows of 100 would give 20 +
  // 300 + 2 * 12 + 20 = 364.
  layout->fitContent = true;
  // The list decides first whether a drag lifts an entry, and switches the scrolling off
  // before it hears of that drag.
  auto* list = viewport->gameObject()->AddComponent<ItemScroll>();
  auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->content = engine::Handle<engine::RectTransform>::From(content);
  scroll->viewport = engine::Handle<engine::RectTransform>::From(viewport);
  list->rectTransform = engine::Handle<engine::RectTransform>::From(viewport);
  // BackpackFocus moves contentRoot for the wheel and then clamps through scrollRect, so this must
  // be the same content the ScrollRect was given.
  list->contentRoot = engine::Handle<engine::RectTransform>::From(content);
  list->scrollRect = engine::Handle<engine::ScrollRect>::From(scroll);
  return list;
}

void BuildDropArea(engine::Transform& body, ItemScroll& list) {
  engine::RectTransform* area = Column("DropArea", body, kDropLeft, kDropWidth, kColumnsTop);
  engine::Image* back = AddImage(*area, "", kDropAreaColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 14.f;
  back->raycastTarget = true;  // the drop lands where the finger lets go
  area->gameObject()->AddComponent<DropRect>();
  // Made between the background and the label, so when lit it covers the red area but not the
  // text.
  engine::RectTransform* hint = Stretch("DropHint", *area->transform());
  engine::Image* lit = AddImage(*hint, "", kDropHintColour);
  lit->shape = engine::SpriteShape::RoundedRect;
  lit->cornerRadius = 14.f;
  auto* hintGroup = hint->gameObject()->AddComponent<engine::CanvasGroup>();
  // Starts invisible but active. The list receives the group below and can light the hint through
  // its alpha alone.
  hintGroup->alpha = 0.f;
  // The hint spans the whole area, so even when lit it must leave the pointer to the area's own
  // image.
  hintGroup->blocksRaycasts = false;
  AddText(*Stretch("Label", *area->transform()), 52.f, engine::TextAlignment::MiddleCenter,
          kDropLabelColour)
      ->SetText(BackpackScreen::kDropAreaText);
  list.dropHint = engine::Handle<engine::CanvasGroup>::From(hintGroup);
}

// Makes a bare rectangle for the tab, with no background. Unlike the other two columns it has a
// fixed height of 400 and doesn't stretch to the body's bottom.
GunTab* BuildGunTab(engine::Transform& body) {
  engine::RectTransform* rect =
      MakeRect("GunTab", body, kTopLeft, kTopLeft, {0.f, -kColumnsTop}, {kGunTabWidth, 400.f});
  auto* tab = rect->gameObject()->AddComponent<GunTab>();
  tab->rectTransform = engine::Handle<engine::RectTransform>::From(rect);
  return tab;
}

engine::Slider* BuildDropSlider(engine::Transform& card) {
  engine::RectTransform* rect =
      MakeRect("Slider", card, kCentre, kCentre, {0.f, -10.f}, kDropSliderSize);
  // The whole strip catches presses, so a finger need not hit the thin track.
  AddImage(*rect, "", glm::vec4(0.f))->raycastTarget = true;
  // The track is drawn 14 high in the middle of a strip 64 high, and half its height as corner
  // radius gives it round ends.
  engine::RectTransform* track = MakeRect("Track", *rect->transform(), kCentre, kCentre, {0.f, 0.f},
                                          {kDropSliderSize.x, kSliderTrackHeight});
  engine::Image* trackImage = AddImage(*track, "", kTrackColour);
  trackImage->shape = engine::SpriteShape::RoundedRect;
  trackImage->cornerRadius = kSliderTrackHeight * 0.5f;
  engine::RectTransform* fill = Stretch("Fill", *track->transform());
  AddImage(*fill, "", backpack_widget::kDropColour);
  // A sibling of the track that spans the full strip, so the handle is sized against the strip's
  // 64 and not the track's 14. Being created later, it is drawn over the track and its fill.
  engine::RectTransform* handleArea = Stretch("HandleArea", *rect->transform());
  engine::RectTransform* handle = MakeRect("Handle", *handleArea->transform(), kCentre, kCentre,
                                           {0.f, 0.f}, glm::vec2(kSliderHandleSide));
  // Anchored across the strip's height by the slider; the offset keeps it round.
  handle->SetSizeDelta({kSliderHandleSide, kSliderHandleSide - kDropSliderSize.y});
  AddImage(*handle, "", kTextColour)->shape = engine::SpriteShape::Circle;
  auto* slider = rect->gameObject()->AddComponent<engine::Slider>();
  slider->fillRect = engine::Handle<engine::RectTransform>::From(fill);
  slider->handleRect = engine::Handle<engine::RectTransform>::From(handle);
  // The slider picks a number of items, so it must not rest between two of them. StepSlider moves
  // it in whole units as well.
  slider->SetWholeNumbers(true);
  return slider;
}

// Hangs the panel on the canvas itself, beside the backpack content and not inside it. It has to
// be built after the content so that its dim lies over the body and the overlay.
DropDetailPanel* BuildDropPanel(engine::Transform& canvas, BackpackFocus& focus) {
  engine::RectTransform* root = Stretch("DropDetailPanel", canvas);
  // Sits on the panel's root, so the dim and the card follow this one group together.
  auto* group = root->gameObject()->AddComponent<engine::CanvasGroup>();
  // While open it covers the screen, so a tap beside it reaches nothing underneath.
  AddImage(*Stretch("Dim", *root->transform()), "", {0.f, 0.f, 0.f, 0.5f})->raycastTarget = true;
  engine::RectTransform* card =
      MakeRect("Card", *root->transform(), kCentre, kCentre, {0.f, 0.f}, kDropCardSize);
  engine::Image* back = AddImage(*card, "", backpack_widget::kPanelColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 18.f;
  // A tap on the card between its buttons stops at the card.
  back->raycastTarget = true;
  AddText(*MakeRect("Title", *card->transform(), kCentre, kCentre, {0.f, 165.f}, {700.f, 70.f}),
          46.f, engine::TextAlignment::MiddleCenter, kAccentColour)
      ->SetText(DropDetailPanel::kTitleText);
  engine::Text* name = AddText(
      *MakeRect("ItemName", *card->transform(), kCentre, kCentre, {0.f, 105.f}, {700.f, 50.f}),
      34.f, engine::TextAlignment::MiddleCenter, backpack_widget::kGreyText);
  engine::Text* count =
      AddText(*MakeRect("Count", *card->transform(), kCentre, kCentre, {0.f, 50.f}, {700.f, 60.f}),
              44.f, engine::TextAlignment::MiddleCenter);
  engine::Slider* slider = BuildDropSlider(*card->transform());
  // Centres at -150 and 150 with a width of 240 leave 60 between the two buttons. Their lower
  // edges lie at -140 - 42 = -182, inside the card's -220.
  engine::Button* close =
      MakeButton("CancelButton", *card->transform(), kCentre, kCentre, {-150.f, -140.f},
                 kDropButtonSize, backpack_widget::kButtonColour, BackpackScreen::kCloseText);
  engine::Button* confirm =
      MakeButton("ConfirmButton", *card->transform(), kCentre, kCentre, {150.f, -140.f},
                 kDropButtonSize, backpack_widget::kDropColour, DropDetailPanel::kConfirmText);

  auto* panel = root->gameObject()->AddComponent<DropDetailPanel>();
  panel->slider = engine::Handle<engine::Slider>::From(slider);
  panel->countText = engine::Handle<engine::Text>::From(count);
  panel->canvasGroup = engine::Handle<engine::CanvasGroup>::From(group);
  panel->itemNameText = engine::Handle<engine::Text>::From(name);
  const auto self = engine::Handle<DropDetailPanel>::From(panel);
  // Both buttons call the same methods as the submit and back keys in BackpackFocus, so a change
  // to either action reaches pointer and keys alike.
  confirm->onClick.AddListener([self] {
    if (DropDetailPanel* shown = self.Get()) shown->ConfirmDropItem();
  });
  close->onClick.AddListener([self] {
    if (DropDetailPanel* shown = self.Get()) shown->ClosePanel();
  });
  // The frame goes round the whole strip of 600 by 64, not round the moving handle.
  focus.dropPanelSlider =
      engine::Handle<engine::RectTransform>::From(slider->GetComponent<engine::RectTransform>());
  return panel;
}

// The layer over the body where the dragged icon and the focus frame are drawn; it takes no
// pointers.
void BuildOverlay(engine::Transform& content, ItemScroll& list, BackpackFocus& focus) {
  // Lies outside the list's viewport, so its mask doesn't cut off an icon dragged towards the drop
  // area. Stretch also gives it a centred pivot, which PlaceFrame counts on when it uses local
  // points as anchored positions.
  engine::RectTransform* overlay = Stretch("Overlay", content);
  auto* group = overlay->gameObject()->AddComponent<engine::CanvasGroup>();
  // The dragged icon travels with the pointer and would otherwise be the topmost hit, hiding the
  // drop area beneath it.
  group->blocksRaycasts = false;
  group->interactable = false;
  engine::RectTransform* frame =
      MakeRect("FocusFrame", *overlay->transform(), kCentre, kCentre, {0.f, 0.f}, {0.f, 0.f});
  engine::Image* frameImage = AddImage(*frame, "", kFrameColour);
  frameImage->shape = engine::SpriteShape::RoundedRect;
  frameImage->cornerRadius = 12.f;
  // Zero-sized until PlaceFrame fits it to a widget, which also switches it on.
  frame->gameObject()->SetActive(false);
  engine::RectTransform* icon =
      MakeRect("DragIcon", *overlay->transform(), kCentre, kCentre, {0.f, 0.f}, kDragIconSize);
  // Hidden by alpha 0 while its object stays active, unlike the frame above.
  engine::Image* iconImage = AddImage(*icon, "", glm::vec4(1.f, 1.f, 1.f, 0.f));
  iconImage->shape = engine::SpriteShape::RoundedRect;
  iconImage->cornerRadius = 10.f;
  list.dragIcon = engine::Handle<engine::Image>::From(iconImage);
  list.dragIconT = engine::Handle<engine::RectTransform>::From(icon);
  focus.focusFrame = engine::Handle<engine::RectTransform>::From(frame);
}

}  // namespace

// Returns null if the canvas object can't be created. Otherwise the result is a component of the
// new canvas object, which owns it, so the caller must not delete it.
BackpackUIOperator* BackpackScreen::Build() {
  engine::GameObject* canvasObject = engine::GameObject::Create("BackpackCanvas");
  if (canvasObject == nullptr) return nullptr;
  // Filled while inactive, so every piece is in place before any of them wakes.
  canvasObject->SetActive(false);
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  engine::Transform& canvas = *canvasObject->transform();
  // Both components sit on the canvas object, above the content and the drop panel. Covered relies
  // on this: it probes the middle of its own object's rectangle and takes any hit below that
  // object as its own.
  auto* screen = canvasObject->AddComponent<BackpackUIOperator>();
  auto* focus = canvasObject->AddComponent<BackpackFocus>();

  engine::RectTransform* content = Stretch("BackpackContent", canvas);
  // Covers the whole screen and takes every touch, so nothing of the raid reacts beneath it.
  AddImage(*Stretch("Dim", *content->transform()), "", kDimColour)->raycastTarget = true;
  // The dim stays outside the safe area and reaches the screen's edges, while the body keeps
  // within it.
  engine::RectTransform* safe = Stretch("SafeArea", *content->transform());
  safe->gameObject()->AddComponent<engine::SafeArea>();
  engine::RectTransform* body =
      MakeRect("Body", *safe->transform(), kCentre, kCentre, {0.f, 0.f}, {kBodyWidth, 0.f});
  body->SetAnchors({0.5f, 0.f}, {0.5f, 1.f});
  // The width is fixed between anchors that meet at the centre, and the height is the safe area's
  // less 72. A safe area 1080 high gives a body of 1008 and columns of 878.
  body->SetSizeDelta({kBodyWidth, -2.f * kBodyInset});
  CapacityDisplay* capacity = BuildHeader(*body->transform(), *screen);
  GunTab* guns = BuildGunTab(*body->transform());
  ItemScroll* list = BuildList(*body->transform());
  BuildDropArea(*body->transform(), *list);
  // Goes under the content after the safe area, so the frame and the icon are drawn over the whole
  // body.
  BuildOverlay(*content->transform(), *list, *focus);
  DropDetailPanel* panel = BuildDropPanel(canvas, *focus);

  screen->backPackContentGo = engine::Handle<engine::GameObject>::From(content->gameObject());
  screen->capacityDisplay = engine::Handle<CapacityDisplay>::From(capacity);
  screen->itemScroll = engine::Handle<ItemScroll>::From(list);
  screen->gunTab = engine::Handle<GunTab>::From(guns);
  // LateUpdate treats a missing screen handle as a closed backpack, so without this line no key
  // would be handled.
  focus->screen = engine::Handle<BackpackUIOperator>::From(screen);
  focus->list = engine::Handle<ItemScroll>::From(list);
  focus->dropPanel = engine::Handle<DropDetailPanel>::From(panel);
  // Has to stay last: components that wake here find their handles already set.
  canvasObject->SetActive(true);
  return screen;
}

// Build makes neither of these pieces. The registry gets a builder for each under its name, and
// the strings must match those used to spawn them.
void BackpackScreen::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register("UI_ItemStack", ItemStack::Build);
  prefabs.Register("UI_GunGrid", GunGrid::Build);
}

}  // namespace game
