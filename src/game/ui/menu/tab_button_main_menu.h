#pragma once

#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"
#include "game/ui/menu/base_ui_view.h"
#include "game/ui/menu/menu_types.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// One of the menu's page tabs. A press asks for its page; the page swap switches it.
///
/// Its animation is a highlight: the "Active" look lights the underline and the label in the
/// accent colour, the "Inactive" look dims them.
class TabButton_MainMenu final : public BaseUIView, public engine::IPointerDownHandler {
 public:
  static constexpr float kAnimSeconds = 0.2f;

  std::vector<engine::Handle<engine::Text>> tabTextList;
  std::vector<engine::Handle<engine::Image>> iconList;
  engine::Handle<engine::Image> anim;  // the underline the triggers light and dim
  std::string tabTextContent;
  std::string iconSprite;
  ContentTabE representContentTab = ContentTabE::Map;

  using BaseUIView::ToggleActive;
  /// Trigger "Active" / "Inactive".
  void ToggleActive();
  void ToggleInactive();
  void OnContentTabSwap(ContentTabE curActiveTabE);
  void OnPointerDown(engine::PointerEventData& eventData) override;

 protected:
  void EventRegister() override;

 private:
  void PlayLook(bool active);
  engine::Tween m_Anim;
};

}  // namespace game
