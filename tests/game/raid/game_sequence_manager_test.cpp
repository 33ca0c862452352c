/*
 * Plays whole raids against a GameSequenceManager by invoking hub messages and ticking the engine,
 * then compares what came out with an expected line of text. The fixture answers the questions the
 * manager asks and notes the messages it listens to in one journal string, so the order of the
 * words is the order of the events. Tests clear the journal just before the stretch they judge.
 * The journal, the credits and the player handle live at file level because the captureless
 * callbacks need them, and the fixture sets them up again for each test.
 */
#include "game/raid/game_sequence_manager.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/prefab_registry.h"
#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/ingame_message_hub.h"
#include "game/core/hubs/item_operation_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/crack_obj_mission.h"
#include "game/raid/extraction_point_mission.h"
#include "game/services/analytics_manager.h"
#include "support/log_capture.h"

namespace {

using game::GameSequenceManager;
using game::GlobalMessageHub;
using game::IngameMessageHub;
using game::MissionNotifyState;
using game::UIMessageHub_Ingame;

// Points at the running fixture's journal and is null between tests. Note dereferences it
// unchecked, so a callback that notes something may run only while a GameSequenceTest lives.
std::string* g_Journal = nullptr;
int g_Credits = 0;  // revive credits the fake save data still holds
// Read by the distance answer at the moment of asking, so moving the player's transform is enough
// to change the next answer.
engine::Handle<engine::Transform> g_Player;

// Puts the space before a line and not after it, so the journal has no leading or trailing blank
// and can be compared whole: "pause" then "resume" reads "pause resume".
void Note(const std::string& line) {
  if (!g_Journal->empty()) *g_Journal += ' ';
  *g_Journal += line;
}

std::string Int(int value) {
  return std::to_string(value);
}

// Analytics lines in the order they were reported.
class RecordingPlatform final : public game::IGamePlatform {
 public:
  // Joins name and properties with nothing between them, which is why the expected journals read
  // #settlement{...} as a single word.
  void TrackEvent(std::string_view name, std::string_view properties) override {
    Note(std::string(name) + std::string(properties));
  }
};

/// A raid's mission with the level's values, a player at the origin facing +z, and a journal of
/// what the mission raises. The save data, the battle manager's distance query and analytics
/// are stand-ins.
class GameSequenceTest : public testing::Test {
 protected:
  GameSequenceTest() {
    // The globals come first, before any object is created, because Note and the credit answer
    // depend on them.
    g_Journal = &journal;
    g_Credits = 5;
    engine::GameObject::Create("AnalyticsManager")
        ->AddComponent<game::AnalyticsManager>()
        ->SetPlatform(std::make_unique<RecordingPlatform>());
    engine::GameObject* root = engine::GameObject::Create("GameSequenceManager");
    // The component is added while its root is inactive, so manager already points at it by the
    // time the root is switched on.
    root->SetActive(false);
    manager = root->AddComponent<GameSequenceManager>();
    root->SetActive(true);
    player = engine::GameObject::Create("Player")->transform();
    g_Player = player->handle();
    Listen();
  }
  ~GameSequenceTest() override {
    g_Journal = nullptr;
    g_Player = {};
  }

  // Answer supplies the return value of a query the manager makes, while Listen just notes that a
  // message was raised. A message without an entry here leaves no trace in the journal.
  void Listen() {
    using Ui = UIMessageHub_Ingame;
    using G = GlobalMessageHub;
    hubs.Answer(IngameMessageHub::CheckDistanceFromPlayer,
                [](engine::Handle<engine::Transform> target) {
                  // Answers the squared distance: a target 12 m away gives 144. Whatever range
                  // this is compared with has to be squared too.
                  const glm::vec3 d = target.Get()->position() - g_Player.Get()->position();
                  return glm::dot(d, d);
                });
    // Takes a credit only when one is left. With 1 credit the first test passes, the second
    // compares the old value 1 and leaves 0, so the answer is true; with 0 the && stops early, the
    // answer is false and the count never drops below zero.
    hubs.Answer(G::RequestConsumeReviveCredit, [] { return g_Credits > 0 && g_Credits-- > 0; });
    hubs.Answer(G::CheckIfPlayerExperienceGame, [] { return false; });
    hubs.Listen(G::OnPlayerHasExperiencedTheGame, [] { Note("experienced"); });
    hubs.Listen(G::ShowInGameNotify, [](const game::MessageInfo& m) {
      Note("notify(" + m.Content + "," + Int(static_cast<int>(m.Duration)) + ")");
    });
    hubs.Listen(Ui::SyncMissionObjectiveCracked, [](int n) { Note("cracked(" + Int(n) + ")"); });
    hubs.Listen(Ui::SyncMissionBounty, [](int n) { Note("crackBounty(" + Int(n) + ")"); });
    hubs.Listen(Ui::PerformCrackBounty, [](int n) { Note("+crack(" + Int(n) + ")"); });
    hubs.Listen(Ui::SyncKillBounty, [](int n) { Note("killBounty(" + Int(n) + ")"); });
    hubs.Listen(Ui::PerformKillBountyText, [](int n) { Note("+kill(" + Int(n) + ")"); });
    hubs.Listen(Ui::OpenRetreatCanvas, [] { Note("openRetreat"); });
    hubs.Listen(Ui::CloseRetreatCanvas, [] { Note("closeRetreat"); });
    // The cast cuts the fraction, so a countdown of 10.0 seconds is noted as 10.
    hubs.Listen(Ui::OnRetreatStart,
                [](float s) { Note("retreat(" + Int(static_cast<int>(s)) + ")"); });
    hubs.Listen(Ui::OnRetreatStop, [] { Note("retreatStop"); });
    // The time scale goes into the note itself, which proves the world was already stopped when
    // this message was raised and not merely some time later. The cast turns any scale between 0
    // and 1 into 0.
    hubs.Listen(Ui::OnRetreatEnd, [] {
      Note("retreatEnd(scale " + Int(static_cast<int>(engine::Time::timeScale())) + ")");
    });
    hubs.Listen(Ui::OpenSettlementCanvas, [](int kill, int crack, int sum) {
      Note("settlement(" + Int(kill) + "," + Int(crack) + "," + Int(sum) + ")");
    });
    hubs.Listen(Ui::OpenPauseCanvas, [] { Note("pause"); });
    hubs.Listen(Ui::ClosePauseCanvas, [] { Note("resume"); });
    hubs.Listen(Ui::OpenDeathCanvas, [] { Note("deathCanvas"); });
    hubs.Listen(Ui::CloseDeathCanvas, [] { Note("closeDeath"); });
    hubs.Listen(IngameMessageHub::CallPlayerRevive, [] { Note("revive"); });
    hubs.Listen(game::ItemOperationMessageHub::CleanTheWeaponOnExit, [] { Note("clean"); });
    hubs.Listen(G::OnPlayerGainCoin, [](int coins) { Note("coins(" + Int(coins) + ")"); });
    hubs.Listen(G::RequestSaveBackPackItemData, [] { Note("saveBackpack"); });
    hubs.Listen(G::RequestReturn2MainMenu, [] { Note("menu"); });
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick();
  }
  // Rounds up to whole frames, so the wait is not shorter than asked: with a step of 1/60 s, 0.41
  // s would be 24.6 steps and become 25 ticks. Tests therefore keep a margin on both sides of a
  // moment they check.
  void TickSeconds(float seconds) {
    Tick(static_cast<int>(std::ceil(seconds / engine::Engine::kDefaultFixedStep)));
  }

  // The raid's first frame, with the player known to the mission.
  void BeginRaid() {
    Tick();
    IngameMessageHub::BroadcastPlayerTransform.Invoke(g_Player);
  }

  // The crack time is overwritten once the component exists and before any test calls
  // StartCracking. Tests that finish a crack pass 1 s or 0.5 s, so that a short wait covers it.
  game::CrackObj_Mission* AddTarget(glm::vec3 at, float crackTime = 12.f) {
    engine::GameObject* object = engine::GameObject::Create("Target");
    object->transform()->SetPosition(at);
    auto* target = object->AddComponent<game::CrackObj_Mission>();
    target->crackTime = crackTime;
    return target;
  }

  void AddExtractionPoint(glm::vec3 at) {
    engine::GameObject* object = engine::GameObject::Create("Extraction");
    object->transform()->SetPosition(at);
    object->AddComponent<game::ExtractionPoint_Mission>();
  }

  // A raid with one cracked target, a kill of 40 and the player standing in a zone.
  void ReachTheZone() {
    // The 1.2 s wait covers the 1 s crack, which earns 300. With the kill of 40 that makes the 340
    // the settlement tests expect.
    game::CrackObj_Mission* target = AddTarget({2.f, 0.f, 0.f}, 1.f);
    AddExtractionPoint({0.f, 0.f, 3.f});
    BeginRaid();
    target->StartCracking();
    TickSeconds(1.2f);
    IngameMessageHub::OnKillBountyGet.Invoke(40);
    // 1.2 s and 2 s add up to 3.2 s, beyond the 3 s after which the two notices appear, so neither
    // can slip into a journal judged later.
    TickSeconds(2.f);  // past the raid-start notices
    // A failing ASSERT leaves this helper but not the test that called it; the journal is then not
    // cleared either.
    ASSERT_TRUE(manager->IsInsideExtractionZone());
    ASSERT_EQ(manager->CrackedCount(), 1);
    journal.clear();
  }

  void CompleteRetreat() {
    // The button is a toggle, so this helper needs a player inside a zone and no retreat under
    // way; a running one would be stopped by the press. The extra 0.1 s puts the check safely past
    // the end of the countdown.
    UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
    TickSeconds(manager->extractionTime + 0.1f);
    ASSERT_TRUE(manager->IsRetreatComplete());
  }

  static void Die() { IngameMessageHub::OnPlayerDie.Invoke(); }

  // Members are built in this order and destroyed in reverse. The engine comes first so that it
  // exists before the constructor creates game objects and outlives the rest; hubs, declared last,
  // goes first.
  engine::Engine engine;
  std::string journal;
  GameSequenceManager* manager = nullptr;
  engine::Transform* player = nullptr;
  game::HubSubscriptions hubs;
};

TEST(GameSequenceAngle, TheNoticeAngleIsNegativeOnTheRightAndPositiveOnTheLeft) {
  struct Case {
    glm::vec3 target;
    float angle;  // degrees
  };
  // Forward (0,0,1) crossed with a target on the right (1,0,0) gives (0,1,0), along up, and that
  // side reads as negative. The last target flattens to (5,0,5), which lies 45 degrees to the
  // right, hence -45.
  const Case cases[] = {
      {{0.f, 0.f, 10.f}, 0.f},     {{10.f, 0.f, 0.f}, -90.f}, {{-10.f, 0.f, 0.f}, 90.f},
      {{0.f, 0.f, -10.f}, -180.f},  // the cross product is zero: the non-negative side
      {{5.f, 30.f, 5.f}, -45.f},    // height above the player does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(GameSequenceManager::AngleToTarget(glm::vec3(0.f), {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f},
                                                   c.target),
                c.angle, 1e-3f);
  }
}

// The level's values are read with each bad one named by file and key, keeping its default.
TEST(GameSequencePrefab, AuthoredValuesAreCheckedOnLoad) {
  struct Case {
    const char* params;
    const char* namedKey;  // nullptr: no complaint
    // What the manager must hold after the load. A key that is missing from the text leaves its
    // default, 12 and 10 here.
    float closeRange, extractionTime;
  };
  // A bad value is not always replaced. The zero time falls back to 10, but a close range of 50,
  // wider than the default middle range of 40, is reported and still kept at 50. The misspelt
  // extractionTimer sets nothing and is reported as well.
  const Case cases[] = {
      {R"({"midNotifyRange": 40, "closeNotifyRange": 12, "crackObjBounty": 300,
           "extractionRange": 6, "extractionTime": 10})",
       nullptr, 12.f, 10.f},
      {R"({"extractionTime": 0})", "level.json: extractionTime", 12.f, 10.f},
      {R"({"closeNotifyRange": 50})", "level.json: closeNotifyRange", 50.f, 10.f},
      {R"({"crackObjBounty": -1})", "level.json: crackObjBounty", 12.f, 10.f},
      {R"({"extractionTimer": 3})", "extractionTimer", 12.f, 10.f},
  };
  engine::Engine engine;
  engine::PrefabRegistry prefabs;
  GameSequenceManager::Register(prefabs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // A fresh capture for each case, so a complaint from an earlier case cannot satisfy this one.
    testing_support::LogCapture log;
    auto document = std::make_shared<engine::JsonDocument>();
    ASSERT_TRUE(document->Parse(c.params, "level.json"));
    engine::GameObject* built =
        prefabs.Instantiate(GameSequenceManager::kPrefab, {document, document->Root()});
    ASSERT_NE(built, nullptr);
    const auto* manager = built->GetComponent<GameSequenceManager>();
    EXPECT_FLOAT_EQ(manager->closeNotifyRange, c.closeRange);
    EXPECT_FLOAT_EQ(manager->extractionTime, c.extractionTime);
    // The table has no column for the bounty, so this is where the -1 case shows that a negative
    // value does not reach the manager.
    EXPECT_GE(manager->crackObjBounty, 0);
    bool named = false;
    for (const auto& line : log.Lines()) {
      // The null test comes first because std::string::find must not be given a null pointer.
      named |= c.namedKey != nullptr && line.text.find(c.namedKey) != std::string::npos;
    }
    EXPECT_EQ(named, c.namedKey != nullptr);
    engine::GameObject::Destroy(built);
    engine.Tick();
  }
}

// The 3 s delay is bracketed: nothing by 2.9 s, both notices by 3.1 s. The 3 inside each notice is
// something else, the duration it asks to stay on screen.
TEST_F(GameSequenceTest, RaidStartSyncsZerosAndTheTwoNoticesFollowThreeSecondsLater) {
  Tick();
  EXPECT_EQ(journal, "cracked(0) crackBounty(0) killBounty(0)");
  journal.clear();
  TickSeconds(2.9f);
  EXPECT_EQ(journal, "");
  TickSeconds(0.2f);
  EXPECT_EQ(journal, "notify(找到并破解目标以获得赏金,3) notify(在绿色信号弹烟雾处可以安全撤退,3)");
}

TEST_F(GameSequenceTest, TheNearestTargetDecidesTheNoticeStateWithStrictRanges) {
  struct Case {
    float distance;  // metres, straight ahead
    MissionNotifyState state;
  };
  // Each limit itself belongs to the outer state. In the squared distances the fixture answers,
  // 11.9 m gives 141.61, below 144, while 12 m gives exactly 144 and is no longer very close; 40 m
  // likewise counts as Spare.
  const Case cases[] = {{11.9f, MissionNotifyState::VeryClose},
                        {12.f, MissionNotifyState::SomethingAround},
                        {39.9f, MissionNotifyState::SomethingAround},
                        {40.f, MissionNotifyState::Spare}};
  // The far target stays at 100 m and the near one never goes beyond 40 m, so near must be traced
  // in every case, even when the state is Spare.
  game::CrackObj_Mission* near = AddTarget({0.f, 0.f, 0.f});
  game::CrackObj_Mission* far = AddTarget({0.f, 0.f, 100.f});
  BeginRaid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    near->transform()->SetPosition({0.f, 0.f, c.distance});
    // The manager needs some frames to take in a new position, so state and target are read after
    // a wait and not right after the move.
    TickSeconds(0.3f);
    EXPECT_EQ(manager->CurNotifyState(), c.state);
    EXPECT_EQ(manager->CurTracingCrackObj(), near);
  }
  // The traced target goes: the next one is traced; with none left the state is Spare.
  engine::GameObject::Destroy(near->gameObject());
  TickSeconds(0.3f);
  EXPECT_EQ(manager->CurTracingCrackObj(), far);
  engine::GameObject::Destroy(far->gameObject());
  TickSeconds(0.3f);
  EXPECT_EQ(manager->CurTracingCrackObj(), nullptr);
  EXPECT_EQ(manager->CurNotifyState(), MissionNotifyState::Spare);
}

TEST_F(GameSequenceTest, CracksAndKillsAddUpTheirBounties) {
  game::CrackObj_Mission* target = AddTarget({1.f, 0.f, 0.f}, 0.5f);
  BeginRaid();
  journal.clear();
  target->StartCracking();
  TickSeconds(0.6f);
  EXPECT_EQ(journal, "cracked(1) crackBounty(300) +crack(300)");
  journal.clear();
  IngameMessageHub::OnKillBountyGet.Invoke(30);
  // A kill worth nothing raises neither the new total nor the gain, which is why the journal holds
  // the 30 alone.
  IngameMessageHub::OnKillBountyGet.Invoke(0);
  EXPECT_EQ(journal, "killBounty(30) +kill(30)");
  // 300 for the target and 30 for the kill.
  EXPECT_EQ(manager->CurSumBounty(), 330);
  // A target reporting again is not paid again.
  IngameMessageHub::OnObjectiveCracked.Invoke(target);
  EXPECT_EQ(manager->CrackedCount(), 1);
}

TEST_F(GameSequenceTest, TheRetreatButtonTogglesOnlyInsideAZone) {
  AddExtractionPoint({0.f, 0.f, 20.f});
  BeginRaid();
  journal.clear();
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  TickSeconds(0.4f);
  EXPECT_EQ(journal, "") << "outside the zone the button does nothing";

  // 5 m from the zone's centre, which counts as inside; the start at the origin was 20 m away.
  player->SetPosition({0.f, 0.f, 15.f});
  TickSeconds(0.4f);
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  TickSeconds(1.f);
  // The second press comes 1 s into the countdown and stops it, which is what makes the button a
  // toggle.
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  EXPECT_EQ(journal, "openRetreat retreat(10) retreatStop");

  journal.clear();
  // Starts from the full 10 s again; the second that ran before the stop is not carried over.
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  player->SetPosition({0.f, 0.f, 0.f});
  TickSeconds(0.5f);
  EXPECT_EQ(journal, "retreat(10) closeRetreat retreatStop") << "leaving the zone stops it";
  journal.clear();
  player->SetPosition({0.f, 0.f, 15.f});
  TickSeconds(0.5f);
  EXPECT_EQ(journal, "openRetreat") << "coming back does not restart it";
  EXPECT_FALSE(manager->IsRetreating());
}

TEST_F(GameSequenceTest, SettlementFreezesThenPaysSavesReportsAndReturnsInOrder) {
  ReachTheZone();
  CompleteRetreat();
  EXPECT_EQ(journal, "retreat(10) retreatEnd(scale 0) settlement(40,300,340)");
  EXPECT_EQ(engine::Time::timeScale(), 0.f);

  journal.clear();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // Clean comes before saveBackpack, so the cartridges it puts back are part of the saved pack.
  // Coins are the full 340, while the report's #bounty is the kill bounty alone, 40.
  EXPECT_EQ(journal,
            "experienced clean coins(340) saveBackpack menu "
            "#settlement{\"#crackCount\":1,\"#bounty\":40,\"#reviveTime\":0}");
  const game::RaidOutcome outcome = manager->Outcome();
  EXPECT_EQ(outcome.result, game::RaidResultE::extracted);
  EXPECT_EQ(outcome.coinsGained, 340);
}

// Whichever end comes first wins; settlement needs a completed retreat, and a double tap must
// never pay twice or put the magazines' cartridges back twice.
TEST_F(GameSequenceTest, ARaidEndsOnceWhicheverEndComesFirst) {
  ReachTheZone();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  EXPECT_EQ(journal, "") << "no settlement before the retreat completed";

  // The early press was ignored and not remembered: had it been kept, the raid would already be
  // settled and the presses below would note nothing.
  CompleteRetreat();
  journal.clear();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  IngameMessageHub::RequestForceExitGame.Invoke();
  EXPECT_EQ(journal,
            "experienced clean coins(340) saveBackpack menu "
            "#settlement{\"#crackCount\":1,\"#bounty\":40,\"#reviveTime\":0}");
}

// The exit wins although the retreat had completed: no coins, no clean and no saved backpack, and
// the result is exited. The player is still marked as experienced, the report is still sent, and
// the frozen time scale goes back to 1.
TEST_F(GameSequenceTest, AForcedExitPaysNothingAndBlocksALaterSettlement) {
  ReachTheZone();
  CompleteRetreat();
  journal.clear();
  IngameMessageHub::RequestForceExitGame.Invoke();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  IngameMessageHub::RequestForceExitGame.Invoke();
  EXPECT_EQ(journal,
            "experienced menu #settlement{\"#crackCount\":1,\"#bounty\":40,\"#reviveTime\":0}");
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(manager->Outcome().result, game::RaidResultE::exited);
}

TEST_F(GameSequenceTest, DeathStopsTheRetreatAndADeadPlayerIsNeverPaid) {
  ReachTheZone();
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  TickSeconds(5.f);
  journal.clear();
  Die();
  // Death came 5 s into a 10 s countdown. Waiting another 10 s goes well past the moment it would
  // have ended, so a countdown that had survived would show up here as a completed retreat.
  TickSeconds(manager->extractionTime);
  UIMessageHub_Ingame::OnRetreatBtnPressed.Invoke();
  UIMessageHub_Ingame::OnSettlementEnd.Invoke();
  EXPECT_EQ(journal, "retreatStop deathCanvas") << "no restart while dead, no settlement";
  EXPECT_FALSE(manager->IsRetreatComplete());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(manager->Outcome().result, game::RaidResultE::dead);
}

TEST_F(GameSequenceTest, RevivesNeedADeadPlayerAndKeepToTheRaidsLimits) {
  BeginRaid();
  journal.clear();
  UIMessageHub_Ingame::RequestReviveByConsumingCredit.Invoke();
  UIMessageHub_Ingame::RequestReviveByAd.Invoke();
  EXPECT_EQ(journal, "") << "a living player is not revived";
  // The check for a dead player has to come before the charge, or the refused revive would still
  // cost a credit.
  EXPECT_EQ(g_Credits, 5) << "nor charged";

  // Two by credit, one by advert; the fourth death offers nothing.
  const char* kinds[] = {"credit", "credit", "ad", "credit", "ad"};
  // Credits go from 5 to 4 to 3 and the advert brings the count to 3 revives. The third credit
  // request then meets the limit of two and is not charged, so the player stays dead through the
  // last Die, and the second advert is refused as well.
  for (const char* kind : kinds) {
    Die();
    if (std::string(kind) == "credit") {
      UIMessageHub_Ingame::RequestReviveByConsumingCredit.Invoke();
    } else {
      UIMessageHub_Ingame::RequestReviveByAd.Invoke();
    }
  }
  EXPECT_EQ(manager->ReviveTimeUsedCount(), 3);
  EXPECT_EQ(g_Credits, 3);
  EXPECT_EQ(IngameMessageHub::CheckIfCreditReviveTimeRest.Invoke(), 0);
  EXPECT_EQ(IngameMessageHub::CheckIfAdReviveTimeRest.Invoke(), 0);
  EXPECT_EQ(manager->Outcome().result, game::RaidResultE::dead);
}

TEST_F(GameSequenceTest, AnUnpaidCreditReviveChangesNothing) {
  BeginRaid();
  g_Credits = 0;
  Die();
  journal.clear();
  UIMessageHub_Ingame::RequestReviveByConsumingCredit.Invoke();
  EXPECT_EQ(journal, "");
  // Both credit revives remain: a failed payment must not use up one of the raid's two.
  EXPECT_EQ(IngameMessageHub::CheckIfCreditReviveTimeRest.Invoke(), 2);
  UIMessageHub_Ingame::RequestReviveByAd.Invoke();
  EXPECT_EQ(journal, "revive closeDeath");
}

TEST_F(GameSequenceTest, PauseIsIgnoredAfterTheRetreatAndResumeOnlyUndoesAPause) {
  BeginRaid();
  journal.clear();
  IngameMessageHub::RequestResumeGame.Invoke();
  EXPECT_EQ(journal, "") << "nothing to resume";
  IngameMessageHub::RequestPauseGame.Invoke();
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  IngameMessageHub::RequestResumeGame.Invoke();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(journal, "pause resume");

  // The zone appears in mid-raid, 1 m from the player, and the wait lets the manager notice it
  // before the button is pressed.
  AddExtractionPoint({0.f, 0.f, 1.f});
  TickSeconds(0.4f);
  CompleteRetreat();
  journal.clear();
  IngameMessageHub::RequestPauseGame.Invoke();
  // The scale of 0 now belongs to the settlement and not to a pause, so a resume must not lift it.
  IngameMessageHub::RequestResumeGame.Invoke();
  EXPECT_EQ(journal, "");
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "settlement keeps the world frozen";
}

TEST_F(GameSequenceTest, TeardownLeavesTheHubsAsTheyWere) {
  BeginRaid();
  // Answering 1 while the manager lives shows that the 0 after its removal comes from a query
  // nobody answers, not from a used-up advert.
  EXPECT_EQ(IngameMessageHub::CheckIfAdReviveTimeRest.Invoke(), 1);
  engine::GameObject::Destroy(manager->gameObject());
  Tick();
  EXPECT_EQ(IngameMessageHub::CheckIfAdReviveTimeRest.Invoke(), 0);
  EXPECT_EQ(IngameMessageHub::CheckIfCreditReviveTimeRest.Invoke(), 0);
  // The fixture does not listen to these two messages, so a count of zero means the manager has
  // taken its own listeners off.
  EXPECT_EQ(UIMessageHub_Ingame::OnSettlementEnd.ListenerCount(), 0u);
  EXPECT_EQ(IngameMessageHub::OnKillBountyGet.ListenerCount(), 0u);
}

}  // namespace
