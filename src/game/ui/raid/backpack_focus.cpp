/*
 * Steers the open backpack screen once a frame, after the updates. Presses go either to the open
 * drop panel or to the list, where they move the selection, switch between a row's two buttons or
 * press one. The selected stack belongs to ItemScroll and is asked for again at each use, while
 * the chosen column is kept here. FocusedButton joins the two into a button, or null when it can't
 * be used. The frame is placed last, so it shows the outcome of the same frame's input.
 */
#include "game/ui/raid/backpack_focus.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/ui/raid/backpack_ui_operator.h"
#include "game/ui/raid/drop_detail_panel.h"
#include "game/ui/raid/item_scroll.h"
#include "game/ui/raid/item_stack.h"

namespace game {
namespace {

bool Pressed(const engine::InputSystem& input, const char* key, const char* pad) {
  return input.GetKeyDown(key) || input.GetGamepadButtonDown(pad);
}

// A button that is hidden, disabled or inside a group that lets pointers through counts as absent,
// so keys can't press what a tap couldn't.
bool Usable(const engine::Button* button) {
  return button != nullptr && button->gameObject()->activeInHierarchy() &&
         button->IsInteractable() &&
         engine::CanvasGroup::Effective(*button->gameObject()).blocksRaycasts;
}

}  // namespace

void BackpackFocus::LateUpdate() {
  const BackpackUIOperator* open = screen.Get();
  const engine::InputSystem* input = engine::InputSystem::Current();
  if (open == nullptr || !open->OpenFlag() || input == nullptr) {
    // Forgetting the flag makes the next opening start without a frame until a key is used.
    m_FrameShown = false;
    PlaceFrame(nullptr);
    return;
  }
  // The frame after a screen over this one went away still belongs to it: the key that closed
  // it is read here too.
  const bool covered = Covered();
  const bool wasCovered = m_CoveredLastFrame;
  m_CoveredLastFrame = covered;
  // If the other screen is last seen in frame 10, frame 11 is still skipped and keys count again
  // from frame 12.
  if (covered || wasCovered) {
    PlaceFrame(nullptr);
    return;
  }
  const bool up = Pressed(*input, "Up", "dpup");
  const bool down = Pressed(*input, "Down", "dpdown");
  const bool left = Pressed(*input, "Left", "dpleft");
  const bool right = Pressed(*input, "Right", "dpright");
  const bool submit = input->GetKeyDown("Return") || input->GetKeyDown("Keypad Enter") ||
                      input->GetGamepadButtonDown("a");
  const bool back = Pressed(*input, "Escape", "b");
  if (up || down || left || right || submit || back) m_FrameShown = true;
  if (input->mouseScrollDelta().y != 0.f) Scroll(input->mouseScrollDelta().y);

  DropDetailPanel* panel = dropPanel.Get();
  // An open panel takes the whole press. The return below keeps an Escape that closes the panel
  // from closing the backpack too.
  if (panel != nullptr && panel->IsOpen()) {
    if (left || right) panel->StepSlider(right ? 1 : -1);
    if (up || down) panel->StepSlider(up ? kSliderBigStep : -kSliderBigStep);
    if (submit) {
      panel->ConfirmDropItem();
    } else if (back) {
      panel->ClosePanel();
    }
    // Asked again because the confirm or close above may just have shut the panel.
    PlaceFrame(panel->IsOpen() ? dropPanelSlider.Get() : nullptr);
    return;
  }
  if (up || down) MoveSelection(up ? -1 : 1);
  if (left || right) MoveColumn();
  // Submit wins over back when both arrive in one frame.
  if (submit) {
    PressFocused();
  } else if (back) {
    if (BackpackUIOperator* shown = screen.Get()) shown->TurnOffBtnPressed();
  }
  // Looked up after the moves above. Without a usable button the frame goes round the whole row,
  // and without a selection it is hidden.
  const engine::Button* focused = FocusedButton();
  const ItemScroll* scroll = list.Get();
  const ItemStack* selected = scroll != nullptr ? scroll->CurSelectedItemStack() : nullptr;
  PlaceFrame(focused != nullptr ? focused->rectTransform()
                                : (selected != nullptr ? selected->RectTransform() : nullptr));
}

bool BackpackFocus::Covered() const {
  // A screen opened over this one (pause, death) owns the keys: Escape there must not also
  // close the backpack and hand the locked controls back.
  const engine::EventSystem* events = engine::EventSystem::current();
  const auto* canvas = GetComponent<engine::RectTransform>();
  if (events == nullptr || canvas == nullptr) return false;
  const auto corners = canvas->GetWorldCorners();
  const glm::vec2 middle{(corners[0].x + corners[2].x) * 0.5f,
                         (corners[0].y + corners[2].y) * 0.5f};
  // The topmost hit at the canvas's middle decides. A hit on a descendant, the drop panel
  // included, is this screen's own, and no hit counts as uncovered.
  const engine::GameObject* top = events->Raycast(middle);
  return top != nullptr && !top->transform()->IsChildOf(*transform());
}

void BackpackFocus::MoveSelection(int step) {
  ItemScroll* scroll = list.Get();
  if (scroll == nullptr || scroll->curItemStacks.empty()) return;
  const auto& entries = scroll->curItemStacks;
  const ItemStack* selected = scroll->CurSelectedItemStack();
  // Stays -1 when nothing is selected or the selected stack is no longer in the list.
  int index = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Get() == selected) index = static_cast<int>(i);
  }
  // The first press lands on the first stack rather than skipping it.
  const int next =
      index < 0 ? 0 : std::clamp(index + step, 0, static_cast<int>(entries.size()) - 1);
  // With five stacks, index 4 and step 1 clamp to 4, so the selection stops at the ends instead of
  // wrapping round.
  ItemStack* entry = entries[static_cast<std::size_t>(next)].Get();
  if (entry == nullptr) return;
  // At either end the entry is the selected one already, so no event is sent and the column is
  // kept.
  if (entry != selected) {
    UIMessageHub_Ingame::OnItemStackSelected.Invoke(entry);
    // A new row starts on its first button.
    m_Column = Column::Use;
  }
  // FocusedButton goes by the list's current selection, so this check has to follow the event. A
  // row whose use button is unusable gets its drop button focused, if that one is usable.
  if (!Usable(FocusedButton())) MoveColumn();
  scroll->ScrollIntoView(*entry);
}

// With two columns Left and Right do the same: switch to the other button, or stay put if it can't
// be used.
void BackpackFocus::MoveColumn() {
  const ItemScroll* scroll = list.Get();
  const ItemStack* selected = scroll != nullptr ? scroll->CurSelectedItemStack() : nullptr;
  if (selected == nullptr) return;
  const Column other = m_Column == Column::Use ? Column::Drop : Column::Use;
  const engine::Button* target =
      (other == Column::Use ? selected->useButton : selected->dropButton).Get();
  if (Usable(target)) m_Column = other;
}

engine::Button* BackpackFocus::FocusedButton() const {
  const ItemScroll* scroll = list.Get();
  const ItemStack* selected = scroll != nullptr ? scroll->CurSelectedItemStack() : nullptr;
  if (selected == nullptr) return nullptr;
  engine::Button* button =
      (m_Column == Column::Use ? selected->useButton : selected->dropButton).Get();
  return Usable(button) ? button : nullptr;
}

void BackpackFocus::PressFocused() {
  const ItemScroll* scroll = list.Get();
  ItemStack* selected = scroll != nullptr ? scroll->CurSelectedItemStack() : nullptr;
  if (selected == nullptr || FocusedButton() == nullptr) {
    // Step 0 selects the first stack when none is selected, and otherwise keeps the row and tries
    // its other button. This press triggers nothing yet.
    MoveSelection(0);
    return;
  }
  if (m_Column == Column::Use) {
    selected->OnLeftBtnPressed();
  } else {
    selected->OpenDropDetailPanel();
  }
}

void BackpackFocus::Scroll(float notches) {
  ItemScroll* scroll = list.Get();
  engine::RectTransform* content = scroll != nullptr ? scroll->contentRoot.Get() : nullptr;
  engine::ScrollRect* view = scroll != nullptr ? scroll->scrollRect.Get() : nullptr;
  // A drag in progress keeps the content to itself, so the wheel doesn't pull against it.
  if (content == nullptr || view == nullptr || view->isDragging()) return;
  // A notch away from the user shows what lies above.
  content->SetAnchoredPosition(content->anchoredPosition() + glm::vec2(0.f, -notches * kWheelStep));
  // One notch shifts the content by 90 units and may overshoot the list's end, so the clamp comes
  // after the move.
  view->Clamp();
}

void BackpackFocus::PlaceFrame(const engine::RectTransform* around) {
  engine::RectTransform* frame = focusFrame.Get();
  if (frame == nullptr) return;
  const bool show = m_FrameShown && around != nullptr;
  if (frame->gameObject()->activeSelf() != show) frame->gameObject()->SetActive(show);
  const engine::RectTransform* parent = frame->parentRect();
  if (!show || parent == nullptr) return;
  const auto corners = around->GetWorldCorners();
  // Going through world space lets the frame fit a widget anywhere in the tree, such as a button
  // in the scrolled content.
  const glm::vec3 low = parent->transform()->InverseTransformPoint(corners[0]);
  const glm::vec3 high = parent->transform()->InverseTransformPoint(corners[2]);
  // The frame's parent is centred on its pivot, so local points are anchored places.
  frame->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
  frame->SetAnchoredPosition((glm::vec2(low) + glm::vec2(high)) * 0.5f);
  // The padding counts on both sides: a button of 200 by 80 gets a frame of 216 by 96.
  frame->SetSizeDelta(glm::vec2(high) - glm::vec2(low) + glm::vec2(2.f * kFramePadding));
}

}  // namespace game
