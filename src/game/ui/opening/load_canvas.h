#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class OpenCreditPanel;

/// The loading screen of every scene change, and the holder of the title screen: it shows the
/// title when the account flow opens it, slides its progress in on a load's start, counts the
/// percentages up, and after the load completes slides out and fades the whole screen away
/// (hiding the title with it). Runs on unscaled time.
class LoadCanvas final : public engine::Component {
 public:
  static constexpr float kContentInSeconds = 0.5f;
  static constexpr float kProgressTextSeconds = 0.3f;
  static constexpr float kCompleteTextSeconds = 0.5f;
  static constexpr float kContentOutAt = 1.5f;  // seconds after the load completed
  static constexpr float kContentOutSeconds = 0.5f;
  static constexpr float kScreenOutAt = 2.f;
  static constexpr float kScreenOutSeconds = 0.5f;

  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::CanvasGroup> loadContentCanG;
  engine::Handle<engine::CanvasGroup> sumCanG;
  engine::Handle<engine::RectTransform> contentRectT;
  engine::Handle<engine::Text> loadText;
  float yAxisAnimOffset = 60.f;  // interface units the content slides
  engine::Handle<OpenCreditPanel> openCreditPanel;

  void OpenOpenCreditPanel(bool showLogin);
  void OnSceneLoadStart();
  void OnSceneLoadProgressing(int percent);
  void OnSceneLoadComplete();

  int LoadProgress() const { return loadProgress; }

 protected:
  void Awake() override;
  void OnDestroy() override { m_Hubs.Clear(); }

 private:
  engine::Tween AnimateText(const char* text, float seconds);
  void ShowRoot();

  engine::Sequence Seq;
  engine::Tween m_TextTween;
  glm::vec2 oriRectTPos{0.f};
  int loadProgress = 0;
  HubSubscriptions m_Hubs;
};

}  // namespace game
