#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The retreat button and its progress bar at the bottom of the screen, shown while the player
/// stands in an extraction zone. The button only asks the mission to start or stop the retreat;
/// the bar and the label follow what the mission reports.
class RetreatCanvas final : public engine::Component {
 public:
  static constexpr std::string_view kRetreatText = "撤退";
  static constexpr std::string_view kRetreatingText = "正在撤退...";
  static constexpr std::string_view kRetreatStoppedText = "<color=#FF5858>撤退终止</color>";
  // Reference units from the bottom centre of the safe area; a tap on the middle of the screen
  // a little above the bottom edge lands on the button.
  static constexpr glm::vec2 kButtonCenter{0.f, 300.f};
  static constexpr glm::vec2 kButtonSize{260.f, 90.f};

  /// Builds the panel, hidden, under `parent` (a rectangle covering the safe area).
  static RetreatCanvas* Build(engine::Transform& parent);

  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::CanvasGroup> canG;
  engine::Handle<engine::RectTransform> rectT;
  engine::Handle<engine::Text> buttonText;
  engine::Handle<engine::Slider> slider;
  float offset = 80.f;  // interface units the panel rises by when it shows

  bool ToggleFlag() const { return toggleFlag; }

  void ShowRetreatCanvas();
  void HideRetreatCanvas();
  void OnRetreatStart(float retreatSeconds);
  void OnRetreatProcessing(float elapsedSeconds);
  void OnRetreatStop();
  void OnRetreatEnd();
  /// The retreat button: the mission decides whether it starts or stops a retreat.
  void OnRetreatBtnPressed();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetTouchable(bool touchable);

  bool toggleFlag = false;
  glm::vec2 rectOriPos{0.f};
  engine::Sequence seq;
  engine::Random m_ScrambleRng;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
