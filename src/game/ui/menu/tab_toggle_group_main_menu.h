#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"
#include "game/ui/menu/base_ui_view.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// A button of a toggle group inside a page (a gun of the gunsmith, a section of a panel). A
/// press raises `clickEvent` with itself; the group decides.
class TabToggleButton_MainMenu final : public BaseUIView, public engine::IPointerDownHandler {
 public:
  std::vector<engine::Handle<engine::Text>> textList;
  std::vector<engine::Handle<engine::Image>> iconList;
  std::vector<engine::Handle<engine::Text>> descriptionList;
  engine::Handle<engine::Image> anim;  // the mark the "Active" look lights
  std::string buttonText;
  std::string descriptionText;
  std::string buttonIcon;
  engine::UiEvent<TabToggleButton_MainMenu*> clickEvent;

  void ToggleButtonState(bool flag) { ToggleActive(flag); }
  /// Writes `title`, `description` and `icon` (a sprite name) into every text and image.
  void RefreshUI(std::string_view title, std::string_view description, std::string_view icon);
  void OnPointerDown(engine::PointerEventData& eventData) override;

 protected:
  void EventRegister() override;

 private:
  // Triggers "Active" and "Inactive".
  void ToggleActiveLook() { ShowLook(true); }
  void ToggleInactiveLook() { ShowLook(false); }
  void ShowLook(bool active);
  engine::Tween m_Anim;
};

/// What one toggle button shows. It comes in from `oppositeOffSet` while fading in and leaves
/// towards the other side.
class TabToggleContent_MainMenu final : public BaseUIView {
 public:
  static constexpr float kFadeShorterBy = 0.3f;  // seconds the fade ends before the move

  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::CanvasGroup> canG;
  glm::vec2 oppositeOffSet{0.f, -60.f};  // interface units
  float seqDuration = 0.5f;              // seconds
  glm::vec2 oriAnchorPos{0.f};

  void ShowContent();
  void HideContent();

 protected:
  void Awake() override;
  void EventRegister() override;

 private:
  void KillSequences();
  engine::Sequence showSeq;
  engine::Sequence HideSeq;
};

/// One of a group of buttons is selected and its content shown. Enabling the group returns it
/// to its default button.
class TabToggleGroup_MainMenu final : public BaseUIView {
 public:
  using Pair = std::pair<engine::Handle<TabToggleButton_MainMenu>,
                         engine::Handle<TabToggleContent_MainMenu>>;

  /// Button to content, in the order given; each button's `clickEvent` is bound to the group.
  std::vector<Pair> toggleDict;
  engine::Handle<TabToggleButton_MainMenu> defaultActiveBtn;
  engine::Handle<TabToggleButton_MainMenu> curActiveBtn;

  void Add(TabToggleButton_MainMenu* button, TabToggleContent_MainMenu* content);
  void Init();
  void ReceiveToggleButtonDown(TabToggleButton_MainMenu* triggeredBtn);

 protected:
  void OnEnable() override { Init(); }

 private:
  void Switch(const engine::Handle<TabToggleButton_MainMenu>& button, bool flag);
};

}  // namespace game
