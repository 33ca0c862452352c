#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/routine.h"
#include "engine/scene/handle.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/manager_singleton.h"
#include "game/raid/raid_types.h"

namespace engine {
class PrefabRegistry;
class Transform;
}  // namespace engine

namespace game {

class CrackObj_Mission;
class ExtractionPoint_Mission;

/// The raid scene's mission: tracks the crack targets and tells the interface how near the
/// nearest one is and where; adds up crack and kill bounties; watches the extraction zones and
/// runs the timed retreat; pauses and resumes; grants revives within the raid's limits; and at
/// the end pays the bounty, has the backpack saved, reports the settlement and returns to the
/// menu. It talks to everything else through the hubs.
///
/// A raid ends once: the first of settlement and forced exit wins, settlement is accepted only
/// after a completed retreat, and a dead player is never paid.
class GameSequenceManager final : public ManagerSingleton<GameSequenceManager> {
 public:
  static constexpr std::string_view kPrefab = "GameSequenceManager";
  static constexpr std::string_view kGuidedByTheGrace = "GuidedByTheGrace";
  static constexpr std::string_view kExtractionSeq = "ExtractionSeq";
  static constexpr float kGuideDelaySeconds = 3.f;
  static constexpr float kGuideNoticeSeconds = 3.f;
  static constexpr float kCrackPollSeconds = 0.25f;
  static constexpr float kExtractionPollSeconds = 0.3f;
  static constexpr float kRetreatCheckSeconds = 0.1f;
  static constexpr int kCreditRevivesPerRaid = 2;
  static constexpr int kAdRevivesPerRaid = 1;

  static constexpr std::string_view kGuideCrackText = "找到并破解目标以获得赏金";
  static constexpr std::string_view kGuideRetreatText = "在绿色信号弹烟雾处可以安全撤退";

  // Authored on the level's manager.
  float midNotifyRange = 40.f;    // metres
  float closeNotifyRange = 12.f;  // metres; VeryClose needs both ranges
  int crackObjBounty = 300;       // coins per cracked target
  float extractionRange = 6.f;    // metres around an extraction point
  float extractionTime = 10.f;    // seconds of retreat

  /// Reads the authored values from the level's parameters (each checked, file and key named).
  static void Register(engine::PrefabRegistry& prefabs);

  int CurCrackBounty() const { return crackedCount * crackObjBounty; }
  int CurSumBounty() const { return currentKillBounty + CurCrackBounty(); }
  MissionNotifyState CurNotifyState() const { return curNotifyState; }
  CrackObj_Mission* CurTracingCrackObj() const;
  int CrackedCount() const { return crackedCount; }
  int CurrentKillBounty() const { return currentKillBounty; }
  bool IsInsideExtractionZone() const { return isInsideExtractionZone; }
  bool IsRetreating() const { return isRetreating; }
  bool IsRetreatComplete() const { return m_RetreatComplete; }
  bool IsRaidEnded() const { return m_RaidEnded; }
  bool IsPaused() const { return m_Paused; }
  int MaxReviveCreditUseTime() const { return maxReviveCreditUseTime; }
  int MaxReviveAdUseTime() const { return maxReviveAdUseTime; }
  int ReviveTimeUsedCount() const { return reviveTimeUsedCount; }
  /// The mission so far, or how it ended.
  RaidOutcome Outcome() const;

  /// The notice angle for a target at `target` seen by a player at `player` with axes `up`
  /// and `forward`: 0 ahead, negative on the right, positive on the left, in [-180, 180].
  static float AngleToTarget(const glm::vec3& player, const glm::vec3& up, const glm::vec3& forward,
                             const glm::vec3& target);

 protected:
  void OnInit() override;
  void OnDestroyIns() override;
  void Start() override;
  void Update() override;

 private:
  void FetchPlayerTransform(engine::Handle<engine::Transform> player);
  void FetchCrackObj(CrackObj_Mission* target);
  void FetchExtractionPoint(ExtractionPoint_Mission* point);
  void OnObjectiveCracked(CrackObj_Mission* target);
  void OnHeadCountBountyGet(int bounty);

  void GuidedByTheGrace();
  void CrackTargetDetectUpdate();
  void ExtractionDetectUpdate();
  void ChangeMissionNotifyState(MissionNotifyState state);
  void ChangeCrackedCount(int count);

  void FetchRetreatBtnPressed();
  void StartExtraction();
  void StopExtraction();
  engine::Routine ExtractionSeq();

  void OnSettlementEnd();
  void OnForceExitGame();
  void CheckExperience();
  void ReportSettlement();
  void PauseTheGame();
  void ResumeTheGame();
  void OnPlayerDie();
  void OnPlayerReviveByCredit();
  void OnPlayerReviveByAd();
  void GrantRevive();
  int SendCreditReviveRestTime() { return maxReviveCreditUseTime; }
  int SendAdReviveRestTime() { return maxReviveAdUseTime; }
  // Marks the raid as over; false when it already was.
  bool EndRaid(RaidResultE result);

  std::vector<engine::Handle<CrackObj_Mission>> crackObjList;
  std::vector<engine::Handle<ExtractionPoint_Mission>> extractionPointList;
  engine::Handle<engine::Transform> playerTransform;
  MissionNotifyState curNotifyState = MissionNotifyState::Spare;
  engine::Handle<CrackObj_Mission> curTracingCrackObj;
  float crackObjDetectCounter = 0.f;  // seconds
  int crackedCount = 0;
  float extractionDetectCounter = 0.f;  // seconds
  bool isInsideExtractionZone = false;
  bool isRetreating = false;  // stays true once the retreat completed
  engine::RoutineHandle extractionRoutine;
  int currentKillBounty = 0;
  int maxReviveCreditUseTime = kCreditRevivesPerRaid;
  int maxReviveAdUseTime = kAdRevivesPerRaid;
  int reviveTimeUsedCount = 0;

  bool m_RetreatComplete = false;
  bool m_RaidEnded = false;
  bool m_Paused = false;
  bool m_PlayerDead = false;
  RaidResultE m_Result = RaidResultE::running;
  int m_CoinsGained = 0;
  float m_StartTime = 0.f;  // game seconds
  float m_EndTime = -1.f;   // game seconds; negative while running
  HubSubscriptions m_Subscriptions;
};

}  // namespace game
