#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/delegate.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// Asks "are you sure?" before a purchase. The action it was opened with runs at most once per
/// opening: a second tap on confirm while the panel closes, or a confirm that reopens the panel,
/// never repeats a charge.
class OpConfirmPanel_Mainmenu final : public engine::Component {
 public:
  static constexpr float kShowSeconds = 0.2f;  // the "Show" and "Hide" looks
  static constexpr float kHideSeconds = 0.2f;  // until the panel's objects switch off

  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> descriptionText;
  engine::Handle<engine::CanvasGroup> anim;       // faded by "Show" and "Hide"
  engine::Handle<engine::RectTransform> dialogT;  // grows in on "Show"

  void OpenThePanel(std::string_view title, std::string_view description,
                    Delegate<void()> _confirmCb);
  void OnConfirmBtnPressed();
  void OnCancelBtnPressed();
  bool IsOpen() const { return m_Open; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  void ClosePanel();
  void Play(bool show);

  Delegate<void()> confirmCb;
  engine::Tween m_Look;
  bool m_Open = false;
  HubSubscriptions m_Hubs;
};

}  // namespace game
