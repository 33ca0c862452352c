/*
 * Builds a backpack entry in code and fills it with whichever stack it is to show. Build() runs
 * once per pooled object, creating the parts and storing handles to them; Init() and SetSelected()
 * then run many times on the same object. Two independent switches govern the buttons: selection
 * shows or hides the whole row, while the item's type decides which buttons in it are visible.
 * Presses are sent out through the UI hub, and the list that hears them calls back into
 * SetSelected().
 */
#include "game/ui/raid/item_stack.h"

#include "engine/base/json.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_registry.h"
#include "engine/ui/text.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/items/item_data_so.h"
#include "game/resources/poolable_object.h"
#include "game/ui/raid/backpack_widgets.h"

namespace game {
namespace {

using namespace raid_panel;

// Interface units inside the entry; the top row keeps its place when the entry grows.
constexpr float kPadding = 20.f;
// Equals the resting height in normalSize, so the top row fills an unselected entry exactly.
constexpr float kRowHeight = 120.f;
constexpr glm::vec2 kIconSize{96.f, 96.f};
constexpr float kNameFontSize = 36.f;
constexpr float kHighlightWidth = 8.f;
constexpr glm::vec2 kActionSize{180.f, 48.f};
constexpr float kActionGap = 16.f;
constexpr glm::vec4 kMissingIconColour{0.25f, 0.27f, 0.3f, 1.f};
constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kTopRight{1.f, 1.f};

// Makes a button on the row's right edge, x units from it, and hides it through a CanvasGroup of
// its own. Init() later shows the ones the item allows. The button and label come back through the
// out parameters.
engine::CanvasGroup* ActionButton(const char* name, engine::Transform& row, float x,
                                  const glm::vec4& colour, engine::Button** button,
                                  engine::Text** label) {
  *button = backpack_widget::MakeButton(name, row, {1.f, 0.5f}, {1.f, 0.5f}, {x, 0.f}, kActionSize,
                                        colour, "", label);
  auto* group = (*button)->gameObject()->AddComponent<engine::CanvasGroup>();
  backpack_widget::SetGroupShown(group, false);
  return group;
}

}  // namespace

// Creates the parts first and wires the handles last. It takes no parameters, so the list of known
// keys is empty.
bool ItemStack::Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({});
  auto* rect = root.AddComponent<engine::RectTransform>();
  auto* stack = root.AddComponent<ItemStack>();
  rect->SetAnchors(kTopLeft, kTopLeft);
  // With the pivot on the top edge, a change of height extends the entry downwards and leaves its
  // top where it was.
  rect->SetPivot({0.5f, 1.f});
  rect->SetSizeDelta(stack->normalSize);
  // The whole entry takes the press that selects it.
  engine::Image* back = AddImage(*rect, "", backpack_widget::kRowColour);
  back->shape = engine::SpriteShape::RoundedRect;
  back->cornerRadius = 10.f;
  back->raycastTarget = true;

  engine::RectTransform* bar = MakeRect("HighLight", *root.transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                        {0.f, 0.f}, {kHighlightWidth, 0.f});
  // Anchored to the full height with no extra height of its own, the bar stretches with the entry
  // from 120 to 180 units.
  bar->SetAnchors({0.f, 0.f}, {0.f, 1.f});
  bar->SetSizeDelta({kHighlightWidth, 0.f});
  bar->SetAnchoredPosition({kHighlightWidth * 0.5f, 0.f});
  glm::vec4 lit = kAccentColour;
  // Starts unlit. SetSelected() changes only the alpha, so the accent colour set here is kept.
  lit.a = 0.f;
  engine::Image* highlight = AddImage(*bar, "", lit);

  // The icon sits 20 + 8 = 28 units from the left and (120 - 96) / 2 = 12 from the top, which
  // centres it in the top row.
  engine::Image* icon = AddImage(
      *MakeRect("ItemIcon", *root.transform(), kTopLeft, kTopLeft,
                {kPadding + kHighlightWidth, -(kRowHeight - kIconSize.y) * 0.5f}, kIconSize),
      "", kMissingIconColour);
  icon->shape = engine::SpriteShape::RoundedRect;
  icon->cornerRadius = 8.f;
  // 40 + 8 + 96 = 144, so the name begins one padding after the icon and gets 640 - 144 - 160 =
  // 336 units of width.
  const float nameLeft = kPadding * 2.f + kHighlightWidth + kIconSize.x;
  engine::Text* name =
      AddText(*MakeRect("ItemName", *root.transform(), kTopLeft, kTopLeft, {nameLeft, 0.f},
                        {stack->normalSize.x - nameLeft - 160.f, kRowHeight}),
              kNameFontSize, engine::TextAlignment::MiddleLeft);
  name->SetWrap(false);
  engine::Text* count =
      AddText(*MakeRect("ItemCount", *root.transform(), kTopRight, kTopRight,
                        {-kPadding * 1.5f, 0.f}, {140.f, kRowHeight}),
              kNameFontSize, engine::TextAlignment::MiddleRight, backpack_widget::kGreyText);
  count->SetWrap(false);

  // The row starts 116 units below the top and is 48 high, so it ends at 164, inside the expanded
  // 180 but beyond the resting 120. That is why it is active only while selected.
  engine::RectTransform* row = MakeRect("ActionRow", *root.transform(), {0.5f, 1.f}, {0.5f, 1.f},
                                        {0.f, -kRowHeight + 4.f}, {0.f, kActionSize.y});
  row->SetAnchors({0.f, 1.f}, {1.f, 1.f});
  row->SetSizeDelta({0.f, kActionSize.y});
  engine::Button* use = nullptr;
  engine::Button* drop = nullptr;
  engine::Text* useLabel = nullptr;
  engine::Text* dropLabel = nullptr;
  // Offsets run from the right edge: the drop button spans 30 to 210 units and the use button
  // starts at 30 + 180 + 16 = 226, leaving the gap of 16 between them.
  engine::CanvasGroup* useGroup =
      ActionButton("UseButton", *row->transform(), -(kPadding * 1.5f + kActionSize.x + kActionGap),
                   backpack_widget::kConfirmColour, &use, &useLabel);
  engine::CanvasGroup* dropGroup = ActionButton("DropButton", *row->transform(), -kPadding * 1.5f,
                                                backpack_widget::kDropColour, &drop, &dropLabel);
  dropLabel->SetText(kDropText);
  row->gameObject()->SetActive(false);

  auto* po = root.AddComponent<PoolableObject>();
  // ItemScroll casts this component back to ItemStack when it requests an entry, and returns the
  // entry through poComp, so both links are needed.
  po->SetMonoComp(stack);
  stack->poComp = engine::Handle<PoolableObject>::From(po);
  stack->rectTransform = engine::Handle<engine::RectTransform>::From(rect);
  stack->itemIcon = engine::Handle<engine::Image>::From(icon);
  stack->itemNameText = engine::Handle<engine::Text>::From(name);
  stack->itemCountText = engine::Handle<engine::Text>::From(count);
  stack->useButtonCng = engine::Handle<engine::CanvasGroup>::From(useGroup);
  stack->useButtonText = engine::Handle<engine::Text>::From(useLabel);
  stack->dropButtonCng = engine::Handle<engine::CanvasGroup>::From(dropGroup);
  stack->dropButtonText = engine::Handle<engine::Text>::From(dropLabel);
  stack->highLight = engine::Handle<engine::Image>::From(highlight);
  stack->actionRow = engine::Handle<engine::GameObject>::From(row->gameObject());
  stack->useButton = engine::Handle<engine::Button>::From(use);
  stack->dropButton = engine::Handle<engine::Button>::From(drop);
  // The listeners hold a handle rather than a raw pointer and do nothing if it no longer yields an
  // entry.
  const auto self = engine::Handle<ItemStack>::From(stack);
  use->onClick.AddListener([self] {
    if (ItemStack* entry = self.Get()) entry->OnLeftBtnPressed();
  });
  drop->onClick.AddListener([self] {
    if (ItemStack* entry = self.Get()) entry->OpenDropDetailPanel();
  });
  return true;
}

engine::RectTransform* ItemStack::RectTransform() const {
  return rectTransform.Get();
}

const std::string& ItemStack::ItemIconSprite() const {
  // The function returns a reference, so the empty fallback has to outlive the call.
  static const std::string kNone;
  const engine::Image* icon = itemIcon.Get();
  return icon != nullptr ? icon->sprite() : kNone;
}

// Rewrites the entry for a new stack and may be called any number of times. Selection is left
// alone: a selected entry stays expanded when its contents change.
void ItemStack::Init(const ItemStackInfo& info) {
  representItemStackInfo = info;
  representCount = info.representCount;
  const ItemDataSO* data = info.itemData;
  representDisplayName = data != nullptr ? data->ItemDisplayName() : std::string();
  if (data != nullptr) represenItemName = data->ItemName();
  if (engine::Image* icon = itemIcon.Get()) {
    // An item drawn without an icon of its own keeps a plain tile, so the names stay aligned.
    const bool drawn = data != nullptr && engine::SpriteRegistry::Find(data->ItemIcon()) != nullptr;
    // The empty sprite set here is also what tells ItemScroll to tint its drag icon as a plain
    // tile.
    icon->SetSprite(drawn ? std::string_view(data->ItemIcon()) : std::string_view());
    icon->color = drawn ? glm::vec4(1.f) : kMissingIconColour;
  }
  if (engine::Text* name = itemNameText.Get()) name->SetText(representDisplayName);
  if (engine::Text* count = itemCountText.Get()) {
    const bool stackable = data != nullptr && data->IsStackable();
    // A stackable item with 30 units shows "30"; one that can't stack shows no number.
    count->SetText(stackable ? m_Count.Fill(kCountPattern, {representCount}) : std::string_view());
    count->SetEnabled(stackable);
  }
  // A reused entry must not keep the buttons of the kind it showed before.
  backpack_widget::SetGroupShown(useButtonCng.Get(), false);
  backpack_widget::SetGroupShown(dropButtonCng.Get(), false);
  // Without item data the entry keeps both buttons hidden.
  if (data == nullptr) return;
  const char* useText = nullptr;
  bool useShown = false;
  // Gun parts get equip and drop, medical items use and drop, and ammunition drop alone.
  switch (data->ItemType()) {
    case ItemTypeE::GunParts:
      useText = kEquipText;
      useShown = true;
      break;
    case ItemTypeE::Medic:
      useText = kUseText;
      useShown = true;
      break;
    case ItemTypeE::Ammo:
      useText = "";
      break;
    case ItemTypeE::Weapon:
    case ItemTypeE::MissionObj:
      // Returning before the groups are shown leaves these kinds with neither button.
      return;
  }
  if (engine::Text* label = useButtonText.Get()) label->SetText(useText);
  backpack_widget::SetGroupShown(useButtonCng.Get(), useShown);
  backpack_widget::SetGroupShown(dropButtonCng.Get(), true);
}

// Changes only this entry. It neither informs the hub nor refreshes the layout, so a caller in a
// list must mark the layout dirty, as ItemScroll::OnItemStackSelected() does.
void ItemStack::SetSelected(bool selected) {
  m_Selected = selected;
  if (engine::RectTransform* rect = rectTransform.Get()) {
    rect->SetSizeDelta(selected ? expandedSize : normalSize);
  }
  if (engine::Image* bar = highLight.Get()) bar->color.a = selected ? 1.f : 0.f;
  if (engine::GameObject* row = actionRow.Get()) row->SetActive(selected);
}

// Doesn't select itself: the list has to deselect the previous entry first, then calls
// SetSelected() on this one.
void ItemStack::OnPointerDown(engine::PointerEventData&) {
  UIMessageHub_Ingame::OnItemStackSelected.Invoke(this);
}

void ItemStack::OnLeftBtnPressed() {
  const ItemDataSO* data = representItemStackInfo.itemData;
  if (data == nullptr || data->ItemType() != ItemTypeE::Medic) return;
  // The screen is turned off only when the message returns true; otherwise the backpack stays
  // open.
  if (UIMessageHub_Ingame::OnItemConsumeBtnPressed.Invoke(data, 1)) {
    UIMessageHub_Ingame::ForceTurnOffScreenUI.Invoke();
  }
}

void ItemStack::OpenDropDetailPanel() {
  UIMessageHub_Ingame::OpenDropDetailPanel.Invoke(this);
}

}  // namespace game
