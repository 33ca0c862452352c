#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine

namespace game {

class ItemStack;

/// The panel that drops part of a stack: a slider from none to the whole stack, the count it
/// stands at, and a confirmation.
class DropDetailPanel final : public engine::Component {
 public:
  static constexpr std::string_view kTitleText = "丢弃数量";
  static constexpr std::string_view kConfirmText = "确认";
  static constexpr std::string_view kCountPattern = "{0}/<color=#808080>{1}</color>";

  engine::Handle<engine::Slider> slider;
  engine::Handle<engine::Text> countText;
  engine::Handle<engine::CanvasGroup> canvasGroup;
  engine::Handle<ItemStack> curItemStack;
  /// Names what is being dropped (optional).
  engine::Handle<engine::Text> itemNameText;

  bool IsOpen() const { return m_Open; }

  void OpenPanel(ItemStack* itemStack);
  void ClosePanel();
  void OnSliderValueChanged(float value);
  void ConfirmDropItem();
  /// Moves the slider by `units`, as a key or the d-pad does.
  void StepSlider(int units);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void RefreshCountText();

  bool m_Open = false;
  // What the panel was opened for. The list may hand the entry to another stack while the
  // panel is open (a reload takes rounds), and a drop must not land on that other stack.
  ItemNameE m_ItemName = ItemNameE::AmmoPack_45ACP;
  raid_panel::FilledText m_Count;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
