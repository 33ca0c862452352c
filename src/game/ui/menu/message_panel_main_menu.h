#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/ui/menu/base_ui_view.h"
#include "game/ui/menu/menu_types.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class ItemDataSO;

/// The quantity dialog behind every transfer, sale and purchase: a slider from 0 to the most
/// the caller allows, the count chosen and what it weighs or costs. Confirming raises the
/// request once; a count of 0 only closes it.
class MessagePanel_MainMenu final : public BaseUIView {
 public:
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr int kReviveCreditPrice = 1000;  // coins per credit

  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> countText;
  engine::Handle<engine::Text> infoResultText;
  engine::Handle<engine::Image> infoIcon;  // the item's icon
  engine::Handle<engine::Slider> opSlider;
  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::GameObject> coinIcon;
  engine::Handle<engine::GameObject> weightIcon;
  int opCount = 0;
  int maxOpCount = 0;
  int unitFactor = 0;                      // weight units or coins per unit
  const ItemDataSO* opItemData = nullptr;  // borrowed from the item registry
  UIItemOperationType curOpType = UIItemOperationType::Transfer2BackPack;

  void OpenPanel(const ItemDataSO* itemData, UIItemOperationType opType, int maxCount);
  void OnSliderValueChange(float value);
  void ConfirmBtnPressed();
  void CancelBtnPressed() { ToggleActive(false); }

 protected:
  void Awake() override;
  void EventRegister() override;

 private:
  void Fade(bool shown);
  void ShowUnit(bool coins, const char* title, int factor);

  engine::Tween m_Fade;
};

}  // namespace game
