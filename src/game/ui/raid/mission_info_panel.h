#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/base/random.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween.h"
#include "game/core/hub_subscriptions.h"
#include "game/raid/raid_types.h"
#include "game/ui/raid/raid_panel_widgets.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace game {

/// The mission card in the top-left corner: what to do, how many targets are cracked and the
/// bounty so far, a proximity text with a glow ring around the guide button that turns toward
/// the nearest target, and, below the card, the progress of a crack under way. It folds away by
/// itself a while into the raid; the guide button opens and folds it.
class MissionInfoPanel final : public engine::Component {
 public:
  static constexpr std::string_view kToggleOpenInfo = "ToggleOpenInfo";
  static constexpr float kAutoFoldSeconds = 15.f;
  static constexpr int kTargetsShown = 4;       // the card always counts out of four
  static constexpr float kAngleEpsilon = 0.1f;  // degrees the ring ignores

  static constexpr std::string_view kTitleText = "任务目标";
  static constexpr std::string_view kVeryCloseText = "<color=#FF5858>目标就在附近</color>";
  static constexpr std::string_view kSomethingAroundText = "<color=#33FFDD>已经接近目标</color>";
  static constexpr std::string_view kSpareText = "找到并破解<color=#33FFDD>目标</color>";
  static constexpr std::string_view kCrackedCountText =
      "已破解<color=#33FFDD>{0}/{1}</color>个目标";
  static constexpr std::string_view kCrackBountyText =
      "破解赏金<sprite name=\"0\"><color=#33FFDD>{0}</color>";
  static constexpr std::string_view kKillBountyText =
      "击杀赏金<sprite name=\"0\"><color=#33FFDD>{0}</color>";
  static constexpr std::string_view kCrackingText = "破解中...";
  static constexpr std::string_view kCrackStoppedText = "<color=#FF5858>破解中断</color>";
  static constexpr std::string_view kCrackSucceededText = "<color=#33FFDD>破解成功</color>";
  static constexpr std::string_view kGlowState = "Glow";
  static constexpr std::string_view kRestState = "Rest";
  static constexpr std::string_view kRingController = "anim/glow_ring.json";

  /// Builds the panel under `parent` (a rectangle covering the safe area).
  static MissionInfoPanel* Build(engine::Transform& parent);

  engine::Handle<engine::CanvasGroup> missionInfoCanG;
  engine::Handle<engine::RectTransform> missionInfoRectT;
  engine::Handle<engine::CanvasGroup> missionProgressCanG;
  engine::Handle<engine::RectTransform> missionProgressRectT;
  engine::Handle<engine::Text> missionNotifyText;
  engine::Handle<engine::Text> crackedObjCountText;
  engine::Handle<engine::Text> crackBountyText;
  engine::Handle<engine::Text> crackProgressText;
  engine::Handle<engine::Text> killBountyText;
  engine::Handle<engine::Slider> crackProgressSlider;
  engine::Handle<engine::RectTransform> guideBtnRingRectT;
  engine::Handle<engine::Animator> ringAnim;
  engine::Handle<engine::Transform> glowRingTransform;
  float animOffset = 60.f;  // interface units

  bool MissionInfoFlag() const { return missionInfoFlag; }
  bool MissionProgressFlag() const { return missionProgressFlag; }
  MissionNotifyState CurNotifyState() const { return curNotifyState; }
  float CurRelativeAngle() const { return curRelativeAngle; }

  void RefreshNotifyText(MissionNotifyState state, float angle);
  void RefreshCrackedObjCountText(int count);
  void RefreshMissionBounty(int bounty);
  void RefreshKillBounty(int bounty);
  void OnCrackStart(float crackSeconds);
  void OnCrackProcess(float elapsedSeconds);
  void OnCrackStopped();
  void OnCrackEnd();
  /// The guide button: folds the card when it is open, opens it when folded.
  void OnGuidBtnPressed() { ToggleOpenInfo(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void ToggleOpenInfo();
  void ShowMissionInfo();
  void HideMissionInfo();
  void PlayInfo(float fromAlpha, const glm::vec2& from, float toAlpha, const glm::vec2& to,
                float ringDegrees);
  void ShowMissionProgress();
  void HideMissionProgress();
  // The card's and the block's folded places lie off toward the screen's corner.
  glm::vec2 InfoFoldedPos() const;
  glm::vec2 ProgressFoldedPos() const;
  void SetRing(std::string_view state, float speed);
  void EndCrackReveal(std::string_view text);

  bool missionInfoFlag = false;
  bool missionProgressFlag = false;
  glm::vec2 missionInfoRectTOriPos{0.f};
  glm::vec2 missionProgressRectTOriPos{0.f};
  engine::Sequence infoSeq;
  engine::Sequence progressSeq;
  MissionNotifyState curNotifyState = MissionNotifyState::Spare;
  float curRelativeAngle = 0.f;

  engine::Handle<engine::Image> m_GlowImage;
  engine::Random m_ScrambleRng;
  raid_panel::FilledText m_CountText;
  raid_panel::FilledText m_CrackBountyText;
  raid_panel::FilledText m_KillBountyText;
  HubSubscriptions m_Subscriptions;  // last: undone before the rest is torn down
};

}  // namespace game
