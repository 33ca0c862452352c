#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

class SettingPanel;

/// The pause screen over the frozen world: the sound and look settings, resume and leave.
/// Animates on unscaled time.
class PauseCanvas final : public engine::Component {
 public:
  static constexpr std::string_view kTitleText = "暂停";
  static constexpr std::string_view kResumeText = "继续游戏";
  static constexpr std::string_view kExitText = "离开战局";
  static constexpr int kSortingOrder = 30;  // over the raid, under the exit question
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kSettingRowHeight = 96.f;  // interface units

  /// Builds the canvas with the screen and its settings panel, hidden; nullptr without a
  /// running engine.
  static PauseCanvas* Build();

  engine::Handle<engine::GameObject> pauseRootGo;
  engine::Handle<engine::CanvasGroup> bgCanG;
  engine::Handle<engine::CanvasGroup> contentCanG;
  engine::Handle<engine::RectTransform> contentRectT;
  float animOffset = 80.f;  // interface units the content drops in from
  engine::Handle<SettingPanel> settingPanel;
  glm::vec2 contentRectOriPos{0.f, 0.f};  // the content's resting place

  bool ToggleFlag() const { return toggleFlag; }
  /// Shown, and not since this very frame: the key that opened it must not also close it.
  bool OpenBeforeThisFrame() const;

  void ShowPauseCanvas();
  void HidePauseCanvas();
  void ResumeBtnPressed();
  void ExitBtnPressed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool toggleFlag = false;
  engine::Sequence toggleSeq;
  std::int64_t m_OpenedFrame = -1;   // the frame the screen last opened in
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
