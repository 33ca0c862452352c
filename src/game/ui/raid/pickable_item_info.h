#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/items/item_types.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ItemPickable;

/// The panel beside the crosshair that names the thing in sight and carries the touch pick
/// button; it shows only while something can be seen, and its button takes input only when the
/// thing can be picked up or cracked.
class PickableItemInfo final : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr const char* kPickText = "拾取";
  static constexpr const char* kCrackText = "破解";
  static constexpr const char* kRepeatingText = "<color=#FF5858>已有该枪</color>";
  static constexpr const char* kOverWeightText = "<color=#FF5858>背包已满</color>";
  static constexpr const char* kCrackingText = "正在破解";
  static constexpr const char* kCrackedText = "<color=#FF5858>已破解</color>";

  engine::Handle<engine::CanvasGroup> canvasGroup;
  engine::Handle<engine::Text> itemLabelText;
  engine::Handle<engine::Text> buttonText;
  engine::Handle<engine::Text> detailText;
  engine::Handle<engine::Button> pickButton;

  /// Builds the panel under the raid canvas, hidden.
  static PickableItemInfo* Build(engine::Transform& canvas);

  bool DisplayFlag() const { return displayFlag; }
  void RefreshInfo(PickStateE state, const ItemPickable* item);
  /// The pick button: asks the sight pick to act on the thing in sight.
  void GoingPick();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show();
  void Hide();
  void FadeTo(float alpha);

  bool displayFlag = true;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
