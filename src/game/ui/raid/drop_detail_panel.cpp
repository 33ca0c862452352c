/*
 * Lets the player pick how much of a stack to drop. OpenPanel records the stack and its item name
 * and sets the slider to run from zero to the stack's count; slider moves rewrite the count text;
 * ConfirmDropItem sends the name and the chosen number to the item hub, then closes. Closing keeps
 * the stack handle, so m_Open is what tells whether a drop may be sent.
 */
#include "game/ui/raid/drop_detail_panel.h"

#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/backpack_widgets.h"
#include "game/ui/raid/item_stack.h"

namespace game {

void DropDetailPanel::Awake() {
  m_Subscriptions.Listen(UIMessageHub_Ingame::OpenDropDetailPanel,
                         {this, &DropDetailPanel::OpenPanel});
  m_Subscriptions.Listen(UIMessageHub_Ingame::CloseDropDetailPanel,
                         {this, &DropDetailPanel::ClosePanel});
  if (engine::Slider* s = slider.Get()) {
    s->SetWholeNumbers(true);
    s->onValueChanged.AddListener(
        [self = engine::Handle<DropDetailPanel>::From(this)](float value) {
          if (DropDetailPanel* panel = self.Get()) panel->OnSliderValueChanged(value);
        });
  }
  ClosePanel();
}

void DropDetailPanel::OnDestroy() {
  m_Subscriptions.Clear();
}

void DropDetailPanel::OpenPanel(ItemStack* itemStack) {
  if (itemStack == nullptr) return;
  curItemStack = engine::Handle<ItemStack>::From(itemStack);
  m_ItemName = itemStack->RepresenItemName();
  if (engine::Slider* s = slider.Get()) {
    s->SetMinValue(0.f);
    s->SetMaxValue(static_cast<float>(itemStack->RepresentCount()));
    s->SetValue(0.f);
  }
  if (engine::Text* name = itemNameText.Get()) name->SetText(itemStack->RepresentDisplayName());
  RefreshCountText();
  m_Open = true;
  backpack_widget::SetGroupShown(canvasGroup.Get(), true);
}

void DropDetailPanel::ClosePanel() {
  m_Open = false;
  backpack_widget::SetGroupShown(canvasGroup.Get(), false);
}

void DropDetailPanel::OnSliderValueChanged(float) {
  RefreshCountText();
}

void DropDetailPanel::ConfirmDropItem() {
  const engine::Slider* s = slider.Get();
  if (m_Open && curItemStack.Get() != nullptr && s != nullptr) {
    // Rounds just as RefreshCountText does, so the number dropped is the number displayed; a plain
    // cast would turn 2.9999 into 2.
    ItemOperationMessageHub::DropItem.Invoke(m_ItemName, static_cast<int>(std::lround(s->value())));
  }
  ClosePanel();
}

void DropDetailPanel::StepSlider(int units) {
  engine::Slider* s = slider.Get();
  if (!m_Open || s == nullptr) return;
  const float before = s->value();
  s->SetValue(before + static_cast<float>(units));
  // The event is raised by hand, and only if the value moved. A step that leaves it in place, as
  // at the end of the range, stays silent.
  if (s->value() != before) s->onValueChanged.Invoke(s->value());
}

void DropDetailPanel::RefreshCountText() {
  const engine::Slider* s = slider.Get();
  engine::Text* text = countText.Get();
  if (s == nullptr || text == nullptr) return;
  text->SetText(m_Count.Fill(kCountPattern, {static_cast<int>(std::lround(s->value())),
                                             static_cast<int>(std::lround(s->maxValue()))}));
}

}  // namespace game
