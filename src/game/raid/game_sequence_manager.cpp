/*
 * Runs a raid from hub messages and two timed polls. Targets and points register themselves; one
 * poll follows the nearest uncracked target and the other watches whether the player stands in an
 * extraction zone. A retreat that runs its full time freezes the world and opens the settlement,
 * and closing that pays the bounties. EndRaid is the single gate for ending, so the raid finishes
 * once, as extracted or exited. Death does not end it, which leaves room for a revive.
 */
#include "game/raid/game_sequence_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/crack_obj_mission.h"
#include "game/raid/extraction_point_mission.h"
#include "game/services/analytics_manager.h"
#include "game/services/event_id_define.h"

namespace game {
namespace {

constexpr float kParallelEpsilon = 1e-15f;
constexpr float kRadiansToDegrees = 57.29577951308232f;

// Left squared to spare a root, so callers must compare it with a squared range.
float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 offset = a - b;
  return glm::dot(offset, offset);
}

bool Build(engine::GameObject& root, const engine::JsonValue& params) {
  params.WarnUnknownKeys({"midNotifyRange", "closeNotifyRange", "crackObjBounty", "extractionRange",
                          "extractionTime"});
  // The root is still inactive, so the values are in before the manager wakes.
  auto* manager = root.AddComponent<GameSequenceManager>();
  const auto positive = engine::JsonRange::GreaterThan(0);
  manager->midNotifyRange = params.GetFloat("midNotifyRange", manager->midNotifyRange, positive);
  manager->closeNotifyRange =
      params.GetFloat("closeNotifyRange", manager->closeNotifyRange, positive);
  if (manager->closeNotifyRange >= manager->midNotifyRange) {
    // VeryClose needs both ranges, so a close range past the middle one would never show.
    params["closeNotifyRange"].Warning("should be below midNotifyRange");
  }
  manager->crackObjBounty =
      params.GetInt("crackObjBounty", manager->crackObjBounty, engine::JsonRange::AtLeast(0));
  manager->extractionRange = params.GetFloat("extractionRange", manager->extractionRange, positive);
  manager->extractionTime = params.GetFloat("extractionTime", manager->extractionTime, positive);
  return true;
}

}  // namespace

void GameSequenceManager::Register(engine::PrefabRegistry& prefabs) {
  prefabs.Register(std::string(kPrefab), &Build);
}

// Measures the angle in the plane across up, so height differences do not count, and gives it a
// sign from the cross product. With up (0,1,0), forward (0,0,1) and a target along (1,0,0), the
// cross product is (0,1,0) and the result is -90; a target along (-1,0,0) gives 90.
float GameSequenceManager::AngleToTarget(const glm::vec3& player, const glm::vec3& up,
                                         const glm::vec3& forward, const glm::vec3& target) {
  glm::vec3 toTarget = target - player;
  const float upSqr = glm::dot(up, up);
  // Removes the part of the offset that lies along up. Dividing by the squared length means up
  // need not be a unit vector, and a near-zero up skips the step and its division.
  if (upSqr >= std::numeric_limits<float>::epsilon()) {
    toTarget -= up * (glm::dot(toTarget, up) / upSqr);
  }
  const float lengths = std::sqrt(glm::dot(toTarget, toTarget) * glm::dot(forward, forward));
  float alpha = 0.f;
  // A target straight above or below has no offset left after the projection; the angle then stays
  // 0 instead of coming from a division by zero.
  if (lengths >= kParallelEpsilon) {
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(toTarget, forward) / lengths, -1.f, 1.f);
    alpha = std::acos(cosine) * kRadiansToDegrees;
  }
  return glm::dot(up, glm::cross(forward, toTarget)) >= 0.f ? -alpha : alpha;
}

CrackObj_Mission* GameSequenceManager::CurTracingCrackObj() const {
  return curTracingCrackObj.Get();
}

RaidOutcome GameSequenceManager::Outcome() const {
  RaidOutcome outcome;
  outcome.result = m_Result;
  // Death is reported only while the raid is still running: a revive turns the outcome back to
  // running, and leaving after death reports exited.
  if (m_Result == RaidResultE::running && m_PlayerDead) outcome.result = RaidResultE::dead;
  outcome.cracked = crackedCount;
  outcome.killBounty = currentKillBounty;
  outcome.crackBounty = CurCrackBounty();
  outcome.coinsGained = m_CoinsGained;
  outcome.revivesUsed = reviveTimeUsedCount;
  // A negative end time means the raid has not ended, so the duration is measured up to now.
  const float end = m_EndTime >= 0.f ? m_EndTime : engine::Time::time();
  outcome.seconds = std::max(0.f, end - m_StartTime);
  return outcome;
}

namespace {

// Stands for whichever manager is registered when the system speaks; the pause goes through
// the hub, so with no raid running nobody acts on it.
char g_LifecycleToken;

// A raid left running behind another app would be lost by the time the player is back.
void PauseOnLeavingTheScreen(void*, engine::AppLifecycleEvent event) {
  // Only going to the background acts here; PauseTheGame itself ignores the request if the raid is
  // already paused, settled or over.
  if (event == engine::AppLifecycleEvent::Background) IngameMessageHub::RequestPauseGame.Invoke();
}

}  // namespace

void GameSequenceManager::OnInit() {
  // Only the registered manager runs the mission; a stray second one must not pay twice.
  if (Instance() != this) return;
  // Registered before any target or point announces itself on its first frame.
  crackObjList.reserve(8);
  extractionPointList.reserve(4);
  using Ui = UIMessageHub_Ingame;
  using In = IngameMessageHub;
  using M = GameSequenceManager;
  HubSubscriptions& hubs = m_Subscriptions;
  hubs.Listen(Ui::OnRetreatBtnPressed, {this, &M::FetchRetreatBtnPressed});
  hubs.Listen(Ui::OnSettlementEnd, {this, &M::OnSettlementEnd});
  hubs.Listen(In::BroadcastPlayerTransform, {this, &M::FetchPlayerTransform});
  hubs.Listen(In::RegisterCrackObj, {this, &M::FetchCrackObj});
  hubs.Listen(In::OnObjectiveCracked, {this, &M::OnObjectiveCracked});
  hubs.Listen(In::RequestPauseGame, {this, &M::PauseTheGame});
  hubs.Listen(In::RequestResumeGame, {this, &M::ResumeTheGame});
  hubs.Listen(In::OnPlayerDie, {this, &M::OnPlayerDie});
  hubs.Listen(In::RegisterExtractionPoint, {this, &M::FetchExtractionPoint});
  hubs.Listen(In::RequestForceExitGame, {this, &M::OnForceExitGame});
  hubs.Listen(In::OnKillBountyGet, {this, &M::OnHeadCountBountyGet});
  hubs.Listen(Ui::RequestReviveByConsumingCredit, {this, &M::OnPlayerReviveByCredit});
  hubs.Listen(Ui::RequestReviveByAd, {this, &M::OnPlayerReviveByAd});
  // These two are queries with a return value, so they are answered rather than listened to; the
  // revives left this raid are kept here.
  hubs.Answer(In::CheckIfAdReviveTimeRest, {this, &M::SendAdReviveRestTime});
  hubs.Answer(In::CheckIfCreditReviveTimeRest, {this, &M::SendCreditReviveRestTime});
  engine::AppLifecycle::Listen(&g_LifecycleToken, &PauseOnLeavingTheScreen);
}

void GameSequenceManager::OnDestroyIns() {
  // The lifecycle listener stays registered. It holds no pointer to this manager and speaks only
  // through the hub, where nothing of this manager listens any more.
  m_Subscriptions.Clear();
}

void GameSequenceManager::Start() {
  if (Instance() != this) return;
  isInsideExtractionZone = false;
  isRetreating = false;
  m_RetreatComplete = false;
  // The starting values are also sent out, so the display begins from this raid's state and not
  // from whatever it showed before.
  ChangeMissionNotifyState(MissionNotifyState::Spare);
  ChangeCrackedCount(0);
  currentKillBounty = 0;
  UIMessageHub_Ingame::SyncKillBounty.Invoke(0);
  reviveTimeUsedCount = 0;
  // The credit and advert allowances are separate and count down with each revive granted; using
  // up one leaves the other untouched.
  maxReviveCreditUseTime = kCreditRevivesPerRaid;
  maxReviveAdUseTime = kAdRevivesPerRaid;
  m_StartTime = engine::Time::time();
  Invoke(kGuidedByTheGrace, kGuideDelaySeconds, [this] { GuidedByTheGrace(); });
}

void GameSequenceManager::Update() {
  if (Instance() != this) return;
  CrackTargetDetectUpdate();
  ExtractionDetectUpdate();
}

void GameSequenceManager::FetchPlayerTransform(engine::Handle<engine::Transform> player) {
  playerTransform = player;
}

void GameSequenceManager::FetchCrackObj(CrackObj_Mission* target) {
  // Held as a handle, not a pointer, so a target destroyed during the raid reads as null and is
  // dropped by the next poll.
  if (target != nullptr) crackObjList.push_back(engine::Handle<CrackObj_Mission>::From(target));
}

void GameSequenceManager::FetchExtractionPoint(ExtractionPoint_Mission* point) {
  if (point != nullptr) {
    extractionPointList.push_back(engine::Handle<ExtractionPoint_Mission>::From(point));
  }
}

void GameSequenceManager::GuidedByTheGrace() {
  GlobalMessageHub::ShowInGameNotify.Invoke(
      MessageInfo(std::string(kGuideCrackText), kGuideNoticeSeconds));
  GlobalMessageHub::ShowInGameNotify.Invoke(
      MessageInfo(std::string(kGuideRetreatText), kGuideNoticeSeconds));
}

void GameSequenceManager::CrackTargetDetectUpdate() {
  crackObjDetectCounter += engine::Time::deltaTime();
  if (crackObjDetectCounter <= kCrackPollSeconds) return;
  crackObjDetectCounter = 0.f;
  // The distance function below dereferences handles without a check, so dead ones must be gone
  // before the sort.
  std::erase_if(crackObjList, [](const auto& target) { return target.Get() == nullptr; });
  const engine::Transform* player = playerTransform.Get();
  // Cracked targets leave the list, so this also clears the marker once the last one is done. The
  // traced target is emptied before the state is sent.
  if (player == nullptr || crackObjList.empty()) {
    curTracingCrackObj = {};
    ChangeMissionNotifyState(MissionNotifyState::Spare);
    return;
  }
  const glm::vec3 from = player->position();
  auto distance = [&from](const engine::Handle<CrackObj_Mission>& target) {
    return SquaredDistance(target.Get()->TargetPosition(), from);
  };
  // A stable sort keeps targets at equal distance in their previous order, so the marker does not
  // jump between them from poll to poll.
  std::stable_sort(crackObjList.begin(), crackObjList.end(),
                   [&distance](const auto& a, const auto& b) { return distance(a) < distance(b); });
  curTracingCrackObj = crackObjList.front();
  const float d2 = distance(curTracingCrackObj);
  // With a close range of 10 and a middle one of 30, a target 20 away has a squared distance of
  // 400: not below 100 but below 900, so it counts as SomethingAround.
  if (d2 < closeNotifyRange * closeNotifyRange && d2 < midNotifyRange * midNotifyRange) {
    ChangeMissionNotifyState(MissionNotifyState::VeryClose);
  } else if (d2 < midNotifyRange * midNotifyRange) {
    ChangeMissionNotifyState(MissionNotifyState::SomethingAround);
  } else {
    ChangeMissionNotifyState(MissionNotifyState::Spare);
  }
}

void GameSequenceManager::ChangeMissionNotifyState(MissionNotifyState state) {
  curNotifyState = state;
  float angle = 0.f;
  const CrackObj_Mission* target = curTracingCrackObj.Get();
  const engine::Transform* player = playerTransform.Get();
  // Without a target in range there is no direction to show and the angle stays 0. The message
  // goes out even when the state is unchanged, because the angle changes as the player turns.
  if (state != MissionNotifyState::Spare && target != nullptr && player != nullptr) {
    angle = AngleToTarget(player->position(), player->Up(), player->Forward(),
                          target->TargetPosition());
  }
  UIMessageHub_Ingame::SyncMissionNotifyState.Invoke(state, angle);
}

void GameSequenceManager::ChangeCrackedCount(int count) {
  crackedCount = count;
  UIMessageHub_Ingame::SyncMissionObjectiveCracked.Invoke(count);
  UIMessageHub_Ingame::SyncMissionBounty.Invoke(CurCrackBounty());
}

void GameSequenceManager::OnObjectiveCracked(CrackObj_Mission* target) {
  // A target counts once, however often it reports.
  const auto handle = engine::Handle<CrackObj_Mission>::From(target);
  auto found = std::find(crackObjList.begin(), crackObjList.end(), handle);
  if (target == nullptr || found == crackObjList.end() || m_RaidEnded) return;
  // Leaving the list is what makes a repeated report miss, and it also takes the target out of the
  // next search for the nearest one.
  crackObjList.erase(found);
  ++crackedCount;
  UIMessageHub_Ingame::SyncMissionObjectiveCracked.Invoke(crackedCount);
  UIMessageHub_Ingame::SyncMissionBounty.Invoke(CurCrackBounty());
  UIMessageHub_Ingame::PerformCrackBounty.Invoke(crackObjBounty);
  AudioMessageHub::PlayCrackedSfx.Invoke();
}

void GameSequenceManager::OnHeadCountBountyGet(int bounty) {
  // Kills after the end are not paid; a negative bounty would take back coins already shown.
  if (bounty <= 0 || m_RaidEnded) return;
  currentKillBounty += bounty;
  UIMessageHub_Ingame::SyncKillBounty.Invoke(currentKillBounty);
  UIMessageHub_Ingame::PerformKillBountyText.Invoke(bounty);
}

void GameSequenceManager::ExtractionDetectUpdate() {
  extractionDetectCounter += engine::Time::deltaTime();
  if (extractionDetectCounter <= kExtractionPollSeconds) return;
  extractionDetectCounter = 0.f;
  std::erase_if(extractionPointList, [](const auto& point) { return point.Get() == nullptr; });
  const engine::Transform* player = playerTransform.Get();
  if (player == nullptr || extractionPointList.empty()) return;
  const glm::vec3 from = player->position();
  float nearest = std::numeric_limits<float>::infinity();
  // Only the nearest point matters, so overlapping zones act as one and walking from one into the
  // other does not close the canvas.
  for (const auto& point : extractionPointList) {
    nearest = std::min(nearest, SquaredDistance(point.Get()->PointPosition(), from));
  }
  const float range2 = extractionRange * extractionRange;
  // Messages go out only when the border is crossed, not on each poll. With a range of 5, a
  // squared distance of 24 is inside and exactly 25 is outside.
  if (nearest < range2 && !isInsideExtractionZone) {
    isInsideExtractionZone = true;
    UIMessageHub_Ingame::OpenRetreatCanvas.Invoke();
  } else if (nearest >= range2 && isInsideExtractionZone) {
    isInsideExtractionZone = false;
    UIMessageHub_Ingame::CloseRetreatCanvas.Invoke();
  }
}

void GameSequenceManager::FetchRetreatBtnPressed() {
  // One button both starts and stops the retreat, and outside the zone it does nothing.
  if (!isInsideExtractionZone) return;
  if (isRetreating) {
    StopExtraction();
  } else {
    StartExtraction();
  }
}

void GameSequenceManager::StartExtraction() {
  // A dead player cannot walk out, and a finished raid has nothing left to retreat from.
  if (!isInsideExtractionZone || isRetreating || m_PlayerDead || m_RaidEnded) return;
  StopRoutine(extractionRoutine);
  extractionRoutine = StartRoutine(kExtractionSeq, ExtractionSeq());
}

void GameSequenceManager::StopExtraction() {
  // A completed retreat has frozen the world for settlement; it cannot be taken back.
  if (!isRetreating || m_RetreatComplete) return;
  StopRoutine(extractionRoutine);
  extractionRoutine = {};
  isRetreating = false;
  UIMessageHub_Ingame::OnRetreatStop.Invoke();
}

// Counts the retreat in frame time and looks at the zone flag at intervals. The flag is refreshed
// by ExtractionDetectUpdate, so leaving the zone is noticed after that poll and this check have
// both come round.
engine::Routine GameSequenceManager::ExtractionSeq() {
  float elapsed = 0.f;
  float checkTimer = 0.f;
  isRetreating = true;
  UIMessageHub_Ingame::OnRetreatStart.Invoke(extractionTime);
  while (elapsed < extractionTime) {
    const float dt = engine::Time::deltaTime();
    elapsed += dt;
    checkTimer += dt;
    if (checkTimer > kRetreatCheckSeconds) {
      checkTimer = 0.f;
      if (!isInsideExtractionZone) {
        // The routine clears its own state and returns instead of calling StopExtraction, which
        // would stop the routine from inside itself.
        isRetreating = false;
        extractionRoutine = {};
        UIMessageHub_Ingame::OnRetreatStop.Invoke();
        co_return;
      }
    }
    UIMessageHub_Ingame::OnRetreatProcessing.Invoke(elapsed);
    co_await engine::NextFrame();
  }
  // From here StopExtraction and PauseTheGame refuse to act. isRetreating stays true on purpose of
  // the button's path: another press leads to StopExtraction, which returns at once, and not to a
  // second retreat.
  m_RetreatComplete = true;
  extractionRoutine = {};
  engine::Time::SetTimeScale(0.f);
  UIMessageHub_Ingame::OnRetreatEnd.Invoke();
  // Shows the sums without paying them. The raid is still open at this point and ends when
  // OnSettlementEnd is called.
  UIMessageHub_Ingame::OpenSettlementCanvas.Invoke(currentKillBounty, CurCrackBounty(),
                                                   CurSumBounty());
}

// The first caller fixes the result and the end time; later callers get false and must do nothing,
// which keeps settlement and forced exit from both taking effect.
bool GameSequenceManager::EndRaid(RaidResultE result) {
  if (m_RaidEnded) return false;
  m_RaidEnded = true;
  m_Result = result;
  m_EndTime = engine::Time::time();
  return true;
}

void GameSequenceManager::OnSettlementEnd() {
  // Only a completed retreat is paid, and only once: a second tap would pay again and put the
  // magazines' cartridges back into the backpack twice.
  if (!m_RetreatComplete || m_PlayerDead || !EndRaid(RaidResultE::extracted)) return;
  // The time scale is global, so the freeze from the retreat would otherwise carry over into the
  // main menu.
  engine::Time::SetTimeScale(1.f);
  m_Paused = false;
  CheckExperience();
  // Cleaning the weapons puts their cartridges back into the backpack, so it has to come before
  // the save request below.
  ItemOperationMessageHub::CleanTheWeaponOnExit.Invoke();
  // The sum is kept as well as paid, so that Outcome can report it later; after a forced exit it
  // is left as it was.
  m_CoinsGained = CurSumBounty();
  GlobalMessageHub::OnPlayerGainCoin.Invoke(m_CoinsGained);
  GlobalMessageHub::RequestSaveBackPackItemData.Invoke();
  GlobalMessageHub::RequestReturn2MainMenu.Invoke();
  ReportSettlement();
}

void GameSequenceManager::OnForceExitGame() {
  // A forced exit pays no bounty and requests neither the weapon clean-up nor a backpack save, but
  // it still counts as having experienced the game.
  if (!EndRaid(RaidResultE::exited)) return;
  engine::Time::SetTimeScale(1.f);
  m_Paused = false;
  CheckExperience();
  GlobalMessageHub::RequestReturn2MainMenu.Invoke();
  ReportSettlement();
}

void GameSequenceManager::CheckExperience() {
  if (!GlobalMessageHub::CheckIfPlayerExperienceGame.Invoke()) {
    GlobalMessageHub::OnPlayerHasExperiencedTheGame.Invoke();
  }
}

void GameSequenceManager::ReportSettlement() {
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  // Reporting is optional: without an analytics manager the raid ends in the same way.
  if (analytics == nullptr) return;
  EventData data;
  data.Add(EventAttributeIdDefine::crackCountId, crackedCount)
      .Add(EventAttributeIdDefine::bountyId, currentKillBounty)
      .Add(EventAttributeIdDefine::reviveTimeId, reviveTimeUsedCount);
  analytics->Report(EventIdDefine::settlementEventId, data);
}

void GameSequenceManager::PauseTheGame() {
  // Once the retreat completed the world stays frozen for settlement, and a second pause
  // must not open the canvas again.
  if (m_RetreatComplete || m_RaidEnded || m_Paused) return;
  m_Paused = true;
  engine::Time::SetTimeScale(0.f);
  UIMessageHub_Ingame::OpenPauseCanvas.Invoke();
}

void GameSequenceManager::ResumeTheGame() {
  // Only a pause is undone: resuming during settlement must not unfreeze the world.
  if (!m_Paused) return;
  // The flag is cleared with the time scale, so the next pause request is accepted again.
  m_Paused = false;
  engine::Time::SetTimeScale(1.f);
  UIMessageHub_Ingame::ClosePauseCanvas.Invoke();
}

void GameSequenceManager::OnPlayerDie() {
  if (m_PlayerDead) return;
  // Set before the retreat is stopped, so that a listener answering the stop cannot start a new
  // one for a dead player.
  m_PlayerDead = true;
  // A dead player is never paid: the retreat under way ends with the death.
  StopExtraction();
  InputMessageHub::OnScreenUIOpen.Invoke();
  UIMessageHub_Ingame::OpenDeathCanvas.Invoke();
}

void GameSequenceManager::OnPlayerReviveByCredit() {
  // The allowance is tested before a credit is requested, so a revive refused here costs nothing.
  // It is reduced only after the credit has really been taken.
  if (!m_PlayerDead || m_RaidEnded || maxReviveCreditUseTime <= 0) return;
  if (!GlobalMessageHub::RequestConsumeReviveCredit.Invoke()) return;
  --maxReviveCreditUseTime;
  GrantRevive();
}

void GameSequenceManager::OnPlayerReviveByAd() {
  // Unlike the credit path, nothing is consumed here beyond the allowance: the request itself is
  // enough to grant the revive.
  if (!m_PlayerDead || m_RaidEnded || maxReviveAdUseTime <= 0) return;
  --maxReviveAdUseTime;
  GrantRevive();
}

void GameSequenceManager::GrantRevive() {
  ++reviveTimeUsedCount;
  // Cleared before the messages go out, so a second revive request is refused from here on and a
  // new death can be registered.
  m_PlayerDead = false;
  IngameMessageHub::CallPlayerRevive.Invoke();
  InputMessageHub::OnScreenUIClose.Invoke();
  UIMessageHub_Ingame::CloseDeathCanvas.Invoke();
}

}  // namespace game
