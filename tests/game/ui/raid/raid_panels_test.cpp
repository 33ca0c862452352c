/*
 * Checks the raid's overlay panels together on the canvas a real raid builds: the mission card
 * with its proximity ring and crack progress, the bounty pop-up, the retreat prompt and the
 * settlement summary. Tests raise hub events or tap screen points, tick the engine, then read
 * texts, alphas, positions and slider values. Values checked straight after an event must change
 * inside the hub call; the others are given time to animate. The last tests watch the panels as a
 * group, for memory allocations in steady play and for overlaps with the touch controls on several
 * screen shapes.
 */
#include "game/ui/raid/raid_panels.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/base/time.h"
#include "engine/input/input_event.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_translator.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/input_message_hub.h"
#include "game/core/hubs/ui_message_hub_ingame.h"
#include "game/raid/raid_scene.h"
#include "game/ui/language/string_table_file.h"
#include "game/ui/raid/kill_bounty_panel.h"
#include "game/ui/raid/mission_info_panel.h"
#include "game/ui/raid/retreat_canvas.h"
#include "game/ui/raid/settlement_canvas.h"
#include "support/alloc_counter.h"

namespace {

using engine::Rect;
using engine::ScreenMapping;
using game::MissionInfoPanel;
using game::MissionNotifyState;
using Ui = game::UIMessageHub_Ingame;

// A destroyed text gives a string that no expectation uses, so the check fails without
// dereferencing null.
std::string TextOf(const engine::Handle<engine::Text>& text) {
  const engine::Text* t = text.Get();
  return t != nullptr ? t->text() : "<gone>";
}

// The result for a destroyed group, -1, lies outside the 0 to 1 alpha range, so it fails a check
// for hidden as well as one for visible.
float AlphaOf(const engine::Handle<engine::CanvasGroup>& group) {
  const engine::CanvasGroup* g = group.Get();
  return g != nullptr ? g->alpha : -1.f;
}

// A missing object is recorded as a failure and gives an empty rectangle, so the caller's loop can
// go on and report the remaining names too.
Rect WorldRect(const engine::GameObject* object) {
  if (object == nullptr) {
    ADD_FAILURE() << "missing";
    return {};
  }
  const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
  return {{corners[0].x, corners[0].y}, {corners[2].x, corners[2].y}};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - 0.01f && b.min.x < a.max.x - 0.01f && a.min.y < b.max.y - 0.01f &&
         b.min.y < a.max.y - 0.01f;
}

// The raid canvas as a raid builds it: touch controls, crosshair, pick panel and the panels.
class RaidPanelsTest : public testing::Test {
 protected:
  RaidPanelsTest() {
    layout = game::RaidControlsLayout::Load(EXFIL_SOURCE_DATA_DIR "/ui/raid_controls.json");
    game::RaidScene::BuildRaidCanvas(layout);
    // The panels are looked up by object name, so renaming one in the canvas builder breaks this
    // fixture.
    mission = engine::GameObject::Find("MissionInfoPanel")->GetComponent<MissionInfoPanel>();
    bounty = engine::GameObject::Find("KillBountyPanel")->GetComponent<game::KillBountyPanel>();
    retreat = engine::GameObject::Find("RetreatCanvas")->GetComponent<game::RetreatCanvas>();
    settlement =
        engine::GameObject::Find("SettlementCanvas")->GetComponent<game::SettlementCanvas>();
  }
  ~RaidPanelsTest() override {
    // The time scale and the screen mapping are both static and would carry over into the next
    // test.
    engine::Time::SetTimeScale(1.f);
    ScreenMapping::Reset();
  }

  void Run(float seconds) {
    // The extra tick carries the run just past the requested time, so an animation that ends
    // exactly there has finished: 0.6 s becomes 37 ticks. Counting ticks also works while the time
    // scale is 0.
    const int ticks = static_cast<int>(std::ceil(seconds * 60.f)) + 1;
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }
  void Tap(glm::vec2 at) {
    for (engine::PointerPhase phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
      engine::PointerEvent event;
      event.phase = phase;
      event.position = at;
      engine::EventSystem::current()->OnPointerEvent(event);
    }
  }
  // Euler angles can name one rotation in two ways, such as -90 and 270, so comparisons that may
  // cross the wrap go through AngleGap.
  float RingAngle() const { return mission->glowRingTransform.Get()->localEulerAngles().z; }

  engine::Engine engine;
  game::RaidControlsLayout layout;
  MissionInfoPanel* mission = nullptr;
  game::KillBountyPanel* bounty = nullptr;
  game::RetreatCanvas* retreat = nullptr;
  game::SettlementCanvas* settlement = nullptr;
};

// Angles wrap: -180 and 180 are the same way round.
float AngleGap(float a, float b) {
  // The remainder brings the difference into -180 to 180 before the sign is dropped. For 270 and
  // -90 the difference of 360 becomes 0; for -179.9 and 180 the gap is 0.1, not 359.9.
  return std::fabs(std::remainder(a - b, 360.f));
}

TEST_F(RaidPanelsTest, TheCardCountsOutOfFourAndShowsBothBounties) {
  Run(0.1f);
  EXPECT_EQ(TextOf(mission->crackedObjCountText), "已破解<color=#33FFDD>0/4</color>个目标");
  Ui::SyncMissionObjectiveCracked.Invoke(3);
  Ui::SyncMissionBounty.Invoke(900);
  Ui::SyncKillBounty.Invoke(1234567);
  // Read without a tick in between: the card's texts change inside the hub call.
  EXPECT_EQ(TextOf(mission->crackedObjCountText), "已破解<color=#33FFDD>3/4</color>个目标");
  EXPECT_EQ(TextOf(mission->crackBountyText),
            "破解赏金<sprite name=\"0\"><color=#33FFDD>900</color>");
  EXPECT_EQ(TextOf(mission->killBountyText),
            "击杀赏金<sprite name=\"0\"><color=#33FFDD>1234567</color>");
}

TEST_F(RaidPanelsTest, TheProximityTextAndRingFollowTheNearestTarget) {
  struct Case {
    const char* name;
    MissionNotifyState state;
    float angle;  // degrees: positive to the left
    const char* text;
    const char* ringState;
    float ringSpeed;
    float ringAngle;  // where the ring rests afterwards
  };
  // The rows run in order on one panel, so each turn starts where the previous row left the ring.
  // The last row sends 45 degrees with the Spare state and still expects 0, because that state
  // ignores the angle.
  const Case cases[] = {
      {"ahead", MissionNotifyState::SomethingAround, 0.f, "<color=#33FFDD>已经接近目标</color>",
       "Glow", 1.f, 0.f},
      {"left", MissionNotifyState::SomethingAround, 90.f, "<color=#33FFDD>已经接近目标</color>",
       "Glow", 1.f, 90.f},
      {"right, close", MissionNotifyState::VeryClose, -90.f, "<color=#FF5858>目标就在附近</color>",
       "Glow", 2.f, -90.f},
      {"behind", MissionNotifyState::VeryClose, -180.f, "<color=#FF5858>目标就在附近</color>",
       "Glow", 2.f, 180.f},
      {"far again: snaps home", MissionNotifyState::Spare, 45.f,
       "找到并破解<color=#33FFDD>目标</color>", "Rest", 0.f, 0.f},
  };
  Run(0.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ui::SyncMissionNotifyState.Invoke(c.state, c.angle);
    if (c.state == MissionNotifyState::Spare) {
      // Checked before any tick, so a ring that turned home gradually would fail here.
      EXPECT_NEAR(RingAngle(), 0.f, 0.01f) << "at once, without turning";
    }
    Run(0.6f);
    EXPECT_EQ(TextOf(mission->missionNotifyText), c.text);
    EXPECT_LT(AngleGap(RingAngle(), c.ringAngle), 0.5f) << RingAngle();
    const engine::Animator* ring = mission->ringAnim.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->GetCurrentAnimatorStateInfo(0).IsName(c.ringState));
    EXPECT_FLOAT_EQ(ring->speed(), c.ringSpeed);
  }
}

TEST_F(RaidPanelsTest, TheRingBeepsFasterTheNearerTheTargetAndNotAtAllFarAway) {
  static int s_Beeps = 0;
  // The initialiser above runs once per process, so this assignment is what clears the count when
  // the test is repeated.
  s_Beeps = 0;
  game::HubSubscriptions hubs;
  hubs.Listen(game::AudioMessageHub::PlayCrackFoundBeep, [] { ++s_Beeps; });
  struct Case {
    MissionNotifyState state;
    int beepsIn4s;  // one per loop of the glow: 1 s at speed 1, 0.5 s at speed 2
  };
  for (const Case c : {Case{MissionNotifyState::SomethingAround, 4},
                       Case{MissionNotifyState::VeryClose, 8}, Case{MissionNotifyState::Spare, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    Ui::SyncMissionNotifyState.Invoke(c.state, 0.f);
    Run(0.05f);  // the state takes hold; its first beep may fall either side of the window
    s_Beeps = 0;
    Run(4.f);
    // The window is 241 ticks, one frame over 4 s, and the glow may be anywhere in its loop when
    // it opens, so the count can be off by one.
    EXPECT_NEAR(s_Beeps, c.beepsIn4s, 1);
  }
}

TEST_F(RaidPanelsTest, TheRingIgnoresATenthOfADegree) {
  Run(0.1f);
  Ui::SyncMissionNotifyState.Invoke(MissionNotifyState::SomethingAround, 30.f);
  Run(0.3f);
  // This is 0.05 degrees from the stored 30 and is ignored, and the stored angle stays at 30. The
  // next value, 30.2, is 0.2 away from it and is followed.
  Ui::SyncMissionNotifyState.Invoke(MissionNotifyState::SomethingAround, 30.05f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(mission->CurRelativeAngle(), 30.f);
  EXPECT_NEAR(RingAngle(), 30.f, 0.01f);
  Ui::SyncMissionNotifyState.Invoke(MissionNotifyState::SomethingAround, 30.2f);
  Run(0.3f);
  EXPECT_NEAR(RingAngle(), 30.2f, 0.01f);
  // A broken angle never reaches the ring.
  Ui::SyncMissionNotifyState.Invoke(MissionNotifyState::SomethingAround, std::nanf(""));
  Run(0.3f);
  EXPECT_NEAR(RingAngle(), 30.2f, 0.01f);
}

TEST_F(RaidPanelsTest, ACrackShowsItsProgressAndTheBlockGoesWhenItEnds) {
  Run(0.1f);
  EXPECT_FALSE(mission->MissionProgressFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionProgressCanG), 0.f);
  // The start's value becomes the slider's maximum and each progress value its position, so this
  // crack stands at 1.5 out of 4.
  Ui::OnCrackStart.Invoke(4.f);
  Ui::OnCrackProcessing.Invoke(1.5f);
  Run(0.5f);
  EXPECT_TRUE(mission->MissionProgressFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionProgressCanG), 1.f);
  EXPECT_EQ(TextOf(mission->crackProgressText), "破解中...");
  const engine::Slider* bar = mission->crackProgressSlider.Get();
  EXPECT_FLOAT_EQ(bar->maxValue(), 4.f);
  EXPECT_FLOAT_EQ(bar->value(), 1.5f);

  Ui::OnCrackEnd.Invoke();
  // About 0.65 s after the end the flag is already down while the result can still be read. The
  // alpha is checked half a second later, once the fade has had time to run.
  Run(0.65f);
  EXPECT_EQ(TextOf(mission->crackProgressText), "<color=#33FFDD>破解成功</color>");
  EXPECT_FALSE(mission->MissionProgressFlag());
  Run(0.5f);
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionProgressCanG), 0.f);
}

TEST_F(RaidPanelsTest, ACrackInterruptedAndRestartedShowsTheBlockAgain) {
  Run(0.1f);
  Ui::OnCrackStart.Invoke(4.f);
  Run(0.5f);
  Ui::OnCrackProcessStop.Invoke();
  Run(0.65f);
  EXPECT_EQ(TextOf(mission->crackProgressText), "<color=#FF5858>破解中断</color>");
  EXPECT_FALSE(mission->MissionProgressFlag());
  Ui::OnCrackStart.Invoke(4.f);
  Run(0.5f);
  EXPECT_TRUE(mission->MissionProgressFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionProgressCanG), 1.f);
  EXPECT_EQ(TextOf(mission->crackProgressText), "破解中...");
  EXPECT_FLOAT_EQ(mission->crackProgressSlider.Get()->value(), 0.f);

  // Interrupted and restarted within the same moment: the new crack keeps its block.
  Ui::OnCrackProcessStop.Invoke();
  // The flag was checked 0.65 s after the stop above; here the new crack starts after only 0.2 s,
  // while the old one may still be waiting to hide the block. The 1 s run that follows outlasts
  // that wait, so a hide left pending would show up as a dropped flag.
  Run(0.2f);
  Ui::OnCrackStart.Invoke(4.f);
  Run(1.f);
  EXPECT_TRUE(mission->MissionProgressFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionProgressCanG), 1.f);
}

TEST_F(RaidPanelsTest, TheCardFoldsItselfAwayAndTheGuideButtonBringsItBack) {
  Run(1.f);
  EXPECT_TRUE(mission->MissionInfoFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionInfoCanG), 1.f);
  // Remembers the open position, which both the folded offset and the return are measured against.
  const glm::vec2 rest = mission->missionInfoRectT.Get()->anchoredPosition();
  // No input is given: about 15.5 s after the start the card must have folded by itself.
  Run(14.5f);
  EXPECT_FALSE(mission->MissionInfoFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionInfoCanG), 0.f);
  EXPECT_EQ(mission->missionInfoRectT.Get()->anchoredPosition(), rest + glm::vec2(-60.f, 60.f));
  const engine::GameObject* guide = engine::GameObject::Find("GuideButton");
  Tap(WorldRect(guide).center());
  Run(0.6f);
  EXPECT_TRUE(mission->MissionInfoFlag());
  EXPECT_FLOAT_EQ(AlphaOf(mission->missionInfoCanG), 1.f);
  // Compared exactly, because a card that came back slightly off would drift further with each
  // fold.
  EXPECT_EQ(mission->missionInfoRectT.Get()->anchoredPosition(), rest);
}

TEST_F(RaidPanelsTest, EachBountyPopsUpWithItsLabelAndTheNextCutsItShort) {
  Run(0.1f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->bgCanG), 0.f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->contentCanG), 0.f);
  Ui::PerformKillBountyText.Invoke(30);
  EXPECT_EQ(TextOf(bounty->statsText), "击杀");
  EXPECT_EQ(TextOf(bounty->bountyText), "+30");
  const engine::Transform* pop = bounty->rectT.Get()->transform();
  // The pop starts at 1.3 times its size within the hub call and has shrunk to 1 by the check 0.25
  // s later.
  EXPECT_FLOAT_EQ(pop->localScale().x, 1.3f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(pop->localScale().x, 1.f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->contentCanG), 1.f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->bgCanG), 0.f);

  // Raised while the first bounty is still fully shown. The background must jump back to 1 and the
  // content to 0 at once, which tells a restart from an animation that merely carries on.
  Ui::PerformCrackBounty.Invoke(300);
  EXPECT_EQ(TextOf(bounty->statsText), "破解");
  EXPECT_EQ(TextOf(bounty->bountyText), "+300");
  EXPECT_FLOAT_EQ(pop->localScale().x, 1.3f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->bgCanG), 1.f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->contentCanG), 0.f);
  Run(1.1f);
  EXPECT_FLOAT_EQ(AlphaOf(bounty->contentCanG), 0.f);
}

TEST_F(RaidPanelsTest, TheRetreatPanelShowsInTheZoneAndFollowsTheRetreat) {
  int presses = 0;
  game::HubSubscriptions hubs;
  hubs.Listen(Ui::OnRetreatBtnPressed, [&presses] { ++presses; });
  Run(0.1f);
  // A point in the lower middle of the screen; the last test checks that the retreat button covers
  // it.
  const glm::vec2 button{960.f, 300.f};
  Tap(button);
  EXPECT_EQ(presses, 0) << "hidden, it lets the tap through to the view";

  Ui::OpenRetreatCanvas.Invoke();
  Run(0.4f);
  EXPECT_TRUE(retreat->ToggleFlag());
  EXPECT_FLOAT_EQ(AlphaOf(retreat->canG), 1.f);
  Tap(button);
  EXPECT_EQ(presses, 1);

  Ui::OnRetreatStart.Invoke(10.f);
  Ui::OnRetreatProcessing.Invoke(4.f);
  Run(0.6f);
  EXPECT_EQ(TextOf(retreat->buttonText), "正在撤退...");
  EXPECT_FLOAT_EQ(retreat->slider.Get()->maxValue(), 10.f);
  EXPECT_FLOAT_EQ(retreat->slider.Get()->value(), 4.f);

  Ui::OnRetreatStop.Invoke();
  Run(0.4f);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0.4
  // s after the stop just the beginning of the text is checked.
  EXPECT_EQ(TextOf(retreat->buttonText).rfind("<color=#FF5858>撤退终", 0), 0u)
      << TextOf(retreat->buttonText);
  EXPECT_FLOAT_EQ(retreat->slider.Get()->value(), 0.f);
  // The notice of the broken-off retreat is temporary, and the button's usual label must be back
  // about 1.1 s after the stop.
  Run(0.7f);
  EXPECT_EQ(TextOf(retreat->buttonText), "撤退");

  Ui::OnRetreatStart.Invoke(10.f);
  Ui::OnRetreatProcessing.Invoke(9.9f);
  // One tick lets the panel take up the running retreat before the clock stops.
  engine.Tick();
  engine::Time::SetTimeScale(0.f);
  // The game clock is frozen here, so a reset left to a timed animation would not arrive; label
  // and slider must change inside the call.
  Ui::OnRetreatEnd.Invoke();
  EXPECT_EQ(TextOf(retreat->buttonText), "撤退") << "at once: the world is frozen";
  EXPECT_FLOAT_EQ(retreat->slider.Get()->value(), 0.f);
  engine::Time::SetTimeScale(1.f);

  Ui::CloseRetreatCanvas.Invoke();
  Run(0.4f);
  EXPECT_FALSE(retreat->ToggleFlag());
  EXPECT_FLOAT_EQ(AlphaOf(retreat->canG), 0.f);
  Tap(button);
  EXPECT_EQ(presses, 1);
}

TEST_F(RaidPanelsTest, TheSettlementPlaysOverTheFrozenWorldAndAsksToLeaveOnce) {
  int uiOpened = 0;
  int requests = 0;
  game::HubSubscriptions hubs;
  hubs.Listen(game::InputMessageHub::OnScreenUIOpen, [&uiOpened] { ++uiOpened; });
  hubs.Listen(Ui::OnSettlementEnd, [&requests] { ++requests; });
  Run(0.1f);
  const glm::vec2 centre{960.f, 540.f};
  // Tapped before the opening, to show that the hidden summary neither reacts nor raises its
  // request.
  Tap(centre);
  EXPECT_EQ(requests, 0) << "nothing to confirm before the summary opens";
  EXPECT_FALSE(settlement->pauseRootGo.Get()->activeSelf());

  engine::Time::SetTimeScale(0.f);
  // The arguments are the kill bounty, the crack bounty and their total, 120 + 600 = 720, each
  // shown in its own line below.
  Ui::OpenSettlementCanvas.Invoke(120, 600, 720);
  EXPECT_EQ(uiOpened, 1);
  EXPECT_TRUE(settlement->pauseRootGo.Get()->activeSelf());
  // The ticks go on at time scale 0, so the summary must animate on unscaled time to be complete
  // here.
  Run(3.f);
  EXPECT_FLOAT_EQ(AlphaOf(settlement->bgCanG), 1.f);
  EXPECT_FLOAT_EQ(AlphaOf(settlement->contentCanG), 1.f);
  EXPECT_EQ(settlement->contentRectT.Get()->anchoredPosition(), settlement->contentRectOriPos);
  EXPECT_EQ(TextOf(settlement->titleText), "任务完成");
  EXPECT_EQ(TextOf(settlement->killBountyText), "获得击杀赏金120");
  EXPECT_EQ(TextOf(settlement->crackBountyText), "获得破解赏金600");
  EXPECT_EQ(TextOf(settlement->sumBountyText), "共获得赏金720");

  Tap(centre);
  // The first tap has already asked to leave; a second must not raise the request again.
  Tap(centre);
  EXPECT_EQ(requests, 1);
}

TEST_F(RaidPanelsTest, EventsBeforeThePanelsFirstFrameOrOutOfOrderAreHarmless) {
  // Nothing has ticked yet: no panel has had its first frame.
  Ui::OnCrackProcessing.Invoke(2.f);
  // An end and several stops arrive with no start before them, so each handler must cope with
  // having nothing under way.
  Ui::OnCrackEnd.Invoke();
  Ui::OnRetreatProcessing.Invoke(3.f);
  Ui::OnRetreatStop.Invoke();
  Ui::OnRetreatEnd.Invoke();
  Ui::CloseRetreatCanvas.Invoke();
  Ui::PerformKillBountyText.Invoke(30);
  Ui::SyncMissionNotifyState.Invoke(MissionNotifyState::VeryClose, -45.f);
  // A crack of length 0 must still leave the slider a maximum above 0, as checked below.
  Ui::OnCrackStart.Invoke(0.f);
  Ui::OpenSettlementCanvas.Invoke(0, 0, 0);
  Run(3.f);
  // The state sent before the first frame must survive it: start-up may not overwrite the text
  // with the default one.
  EXPECT_EQ(TextOf(mission->missionNotifyText), "<color=#FF5858>目标就在附近</color>");
  EXPECT_GT(mission->crackProgressSlider.Get()->maxValue(), 0.f);
  EXPECT_TRUE(settlement->ToggleFlag()) << "a summary opened on the first frame stays open";
  EXPECT_EQ(TextOf(settlement->sumBountyText), "共获得赏金0");
}

// A raid's steady state: the notice four times a second with the ring turning, a crack and a
// retreat under way, kills popping up. Once every text has been shown once, nothing allocates.
TEST_F(RaidPanelsTest, TheirSteadyStateAllocatesNothing) {
  // The sequence depends on nothing but the tick number, so two calls of the same length produce
  // the same texts and angles. Over 3 s the bounty values are 30, 75, 120 and 165 both times, so
  // the second call meets no text for the first time.
  auto play = [this](int seconds) {
    Ui::OnCrackStart.Invoke(8.f);
    Ui::OpenRetreatCanvas.Invoke();
    Ui::OnRetreatStart.Invoke(10.f);
    for (int tick = 0; tick < seconds * 60; ++tick) {
      const float t = static_cast<float>(tick) / 60.f;
      if (tick % 15 == 0) {
        const auto state =
            tick % 120 < 60 ? MissionNotifyState::SomethingAround : MissionNotifyState::VeryClose;
        // Four notices a second at 40 degrees a second turn the ring 10 degrees each time: tick 0
        // sends -180, tick 15 sends -170. The fmod keeps the angle below 180 however long the run
        // is.
        Ui::SyncMissionNotifyState.Invoke(state, std::fmod(t * 40.f, 360.f) - 180.f);
      }
      Ui::OnCrackProcessing.Invoke(t);
      Ui::OnRetreatProcessing.Invoke(t);
      if (tick % 45 == 0) {
        Ui::PerformKillBountyText.Invoke(30 + tick);
        Ui::SyncKillBounty.Invoke(tick * 7);
        Ui::PerformCrackBounty.Invoke(300);
      }
      engine.Tick();
    }
    Ui::OnCrackEnd.Invoke();
    Ui::OnRetreatStop.Invoke();
    // Lets the closing animations of the crack and the retreat play out, so the next call starts
    // from a settled state and their cost falls inside the measured time.
    Run(1.5f);
  };
  // In English every one of these texts is looked up, or filled in, through the string table.
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "in English" : "in Chinese");
    if (english) {
      // Loaded before the warm-up call, so reading the table is not counted as an allocation of
      // the panels.
      engine::TextTranslator::Install(
          game::StringTableFile::Load(EXFIL_SOURCE_DATA_DIR "/strings/en.json", "en.json").table);
      engine::TextTranslator::SetEnabled(true);
    }
    // The first call fills whatever is kept after first use. The counter is created after it and
    // so sees the second call alone.
    play(3);
    testing_support::AllocationCounter counter;
    play(3);
    EXPECT_EQ(counter.Allocations(), 0u);
  }
  // The translator is static, so it is switched off and emptied to leave later tests with the
  // untranslated texts.
  engine::TextTranslator::SetEnabled(false);
  engine::TextTranslator::Install({});
}

// Nothing the panels show lies over a control a thumb uses or the HUD, on any landscape screen, and
// the retreat and settlement buttons stay where a tap in the lower middle and the centre finds
// them.
TEST_F(RaidPanelsTest, NoPanelCoversATouchControlFromFourByThreeToTwentyOneByNine) {
  // The height stays at 1080 while the width varies, giving 4:3, 16:9 and 21:9.
  const glm::vec2 screens[] = {{1440, 1080}, {1920, 1080}, {2520, 1080}};
  const char* panels[] = {"GuideButton",     "GlowRing",        "MissionCard",
                          "MissionProgress", "KillBountyPanel", "RetreatPanel"};
  const char* controls[] = {"FireStick", "FireButton",   "JumpButton",    "CrouchButton",
                            "AimButton", "ReloadButton", "BackpackButton"};
  for (const glm::vec2& pixels : screens) {
    SCOPED_TRACE(testing::Message() << pixels.x << "x" << pixels.y);
    ScreenMapping::SetPixelSize(pixels);
    ScreenMapping::SetSafeArea({0.f, 0.f}, pixels);
    // The canvas needs frames to lay itself out for the new size before its rectangles are read.
    Run(0.1f);
    std::vector<std::pair<std::string, Rect>> shown;
    for (const char* name : panels) {
      shown.emplace_back(name, WorldRect(engine::GameObject::Find(name)));
    }
    std::vector<std::pair<std::string, Rect>> thumbs;
    for (const char* name : controls) {
      thumbs.emplace_back(name, WorldRect(engine::GameObject::Find(name)));
    }
    // The combat HUD and the pick panel beside the crosshair share the screen with them too.
    for (const char* name : {"PickableItemInfo", "HealthBar", "WeaponHolsterTab"}) {
      thumbs.emplace_back(name, WorldRect(engine::GameObject::Find(name)));
    }
    const engine::GameObject* move = engine::GameObject::Find("MoveStick");
    // The first child is measured instead of the stick object's own rectangle.
    thumbs.emplace_back("MoveStick base", WorldRect(move->transform()->GetChild(0)->gameObject()));
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (const auto& [name, rect] : thumbs) {
        EXPECT_FALSE(Overlap(shown[i].second, rect)) << shown[i].first << " covers " << name;
      }
      // Starting at i + 1 compares each pair of panels once and never a panel with itself.
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        // The guide button is exempt from overlapping other panels, though it is still checked
        // against the controls above.
        if (shown[i].first == "GuideButton" || shown[j].first == "GuideButton") continue;
        EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
            << shown[i].first << " covers " << shown[j].first;
      }
    }
  }
  // The fixed points below belong to the default mapping, not to the last wide screen of the loop.
  ScreenMapping::Reset();
  // The summary is opened first so that its button is up when it is looked for.
  Ui::OpenSettlementCanvas.Invoke(0, 0, 0);
  Run(0.6f);
  EXPECT_TRUE(WorldRect(engine::GameObject::Find("RetreatButton")).Contains({960.f, 300.f}));
  EXPECT_TRUE(WorldRect(engine::GameObject::Find("SettlementButton")).Contains({960.f, 540.f}));
}

}  // namespace
