#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/ui/menu/base_ui_view.h"
#include "game/ui/menu/menu_types.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

/// One page of the menu. Shown, it slides down into place while fading in; hidden, it slides
/// on downwards while fading out and then switches its objects off.
class TabContent_MainMenu final : public BaseUIView {
 public:
  static constexpr float kSlideOffset = 100.f;   // interface units above and below the page
  static constexpr float kFadeShorterBy = 0.3f;  // seconds the fade ends before the slide

  engine::Handle<engine::GameObject> contentRoot;
  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::CanvasGroup> canG;
  ContentTabE representTabE = ContentTabE::Map;
  float seqDuration = 0.5f;  // seconds

  void ReceiveTabState(ContentTabE curActiveTabE);
  void DisplayTab();
  void HideTab();

 protected:
  void Awake() override;
  void EventRegister() override;

 private:
  void KillSequences();
  engine::Sequence displaySeq;
  engine::Sequence HideSeq;
};

}  // namespace game
