// The start-up screens driven by hub events alone: no account manager and no scene loader, so
// the tests raise what those would and count what the screens raise.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_catalog.h"
#include "engine/base/time.h"
#include "engine/input/input_system.h"
#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/platform/video_clip.h"
#include "engine/platform/video_view.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/account_message_hub.h"
#include "game/core/hubs/audio_message_hub.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/ui/opening/common_util.h"
#include "game/ui/opening/load_canvas.h"
#include "game/ui/opening/open_credit_panel.h"
#include "game/ui/opening/open_credit_video_player.h"
#include "game/ui/opening/opening_screens.h"
#include "support/widget_tap.h"

namespace {

using game::AccountMessageHub;
using game::GlobalMessageHub;

// The tests' rate for turning seconds into ticks.
constexpr int kFramesPerSecond = 60;

TEST(CommonUtil, TheRenderTargetKeepsTheScreensAspectOn1280By720) {
  struct Case {
    glm::vec2 screen;
    glm::ivec2 target;
  };
  // The target covers at least 1280 by 720, using the larger of the two scales. For 2400 by 1080
  // that is 720 / 1080, giving 1600 by 720; for 1440 by 1080 it is 1280 / 1440, giving 1280 by
  // 960. A screen without a size falls back to the base.
  const Case kCases[] = {
      {{1920.f, 1080.f}, {1280, 720}},
      {{2400.f, 1080.f}, {1600, 720}},
      {{1440.f, 1080.f}, {1280, 960}},
      {{0.f, 0.f}, {1280, 720}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    EXPECT_EQ(game::CommonUtil::GetScreenRenderTextureWidthHeight(c.screen), c.target);
  }
}

// Counts the events the screens raise while a test plays the part of the account flow and the
// scene loader. A count that stays at zero shows that something was held back, and one that stays
// at one shows that it was not repeated.
class OpeningScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ScreenMapping::Reset();
    m_Engine = std::make_unique<engine::Engine>();
    m_Input = std::make_unique<engine::InputSystem>(*m_Engine);
    m_Counts = {};
    // The listeners capture nothing and reach the counters through this static pointer, so it must
    // point at the current fixture before any event is raised.
    s_Counts = &m_Counts;
    m_Hubs.Listen(GlobalMessageHub::OnOpenCreditVideoEnd, [] { ++s_Counts->videoEnds; });
    m_Hubs.Listen(GlobalMessageHub::OnPlayerConfirmOpenCredit, [] { ++s_Counts->confirms; });
    m_Hubs.Listen(AccountMessageHub::RequestLogin, [] { ++s_Counts->logins; });
    m_Hubs.Listen(game::AudioMessageHub::PlayOpenCreditImpact, [] { ++s_Counts->impacts; });
    m_Hubs.Listen(game::AudioMessageHub::PlayMenuBGM, [] { ++s_Counts->menuMusic; });
  }
  void TearDown() override {
    m_Hubs.Clear();
    // The time scale is static too. The video test sets it to zero, and without this the next test
    // would start with its clock stopped.
    engine::Time::SetTimeScale(1.f);
    m_Input.reset();
    m_Engine.reset();
    engine::ScreenMapping::Reset();
  }

  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) m_Engine->Tick();
  }
  // The product is cut to a whole number and one tick is added, so the full time has passed on
  // return: 2.5 s become 151 ticks.
  void TickSeconds(float seconds) { Tick(static_cast<int>(seconds * kFramesPerSecond) + 1); }
  void Tap(std::string_view name) { testing_support::TapWidget(*m_Engine, *m_Input, name); }
  // Gives null when no object is found or it has no group. The tests use the result unchecked, so
  // they ask only for groups that are in the scene at that point.
  static const engine::CanvasGroup* Group(std::string_view name) {
    const engine::GameObject* object = engine::GameObject::Find(name);
    return object != nullptr ? object->GetComponent<engine::CanvasGroup>() : nullptr;
  }

  // The real title clip, read through a catalogue of its own.
  game::OpenCreditVideoPlayer* BuildVideo(std::string_view assetRef) {
    m_Catalog = std::make_unique<engine::AssetCatalog>();
    m_Catalog->RegisterKind("video", engine::VideoClip::CatalogLoader());
    EXPECT_TRUE(m_Catalog->Parse(R"({"assets": [{"guid": "cbd746b38c7f02b0cfcf320810f28251",
        "name": "Video_Opening", "kind": "video", "source": {"file": "video/title.json"}}], "labels": {}})",
                                 "test/assets.json", EXFIL_SOURCE_DATA_DIR));
    // The loader keeps a bare pointer, so the catalogue has to live as long as the player may load
    // through it; m_Catalog holds it for that.
    engine::AssetCatalog* catalog = m_Catalog.get();
    engine::GameObject* root = engine::GameObject::Create("OpenCreditVideo");
    // A name the catalogue does not know turns into a failed load, not a null entry being read.
    // AVideoThatCannotLoadEndsAtOnceSoTheStartUpGoesOn relies on it.
    return game::OpeningScreens::BuildVideo(*root, assetRef, [catalog](std::string_view ref) {
      const engine::AssetEntry* entry = catalog->FindByName(ref);
      return entry != nullptr ? catalog->LoadAssetsAsync({entry->guid})
                              : engine::AssetGroupHandle::Failed();
    });
  }
  game::LoadCanvas* BuildLoadCanvas() {
    engine::GameObject* root = engine::GameObject::Create("LoadCanvas");
    EXPECT_TRUE(game::OpeningScreens::BuildLoadCanvas(*root));
    Tick(1);  // the title's first frame
    return root->GetComponent<game::LoadCanvas>();
  }
  static game::OpenCreditPanel* Title() {
    return engine::GameObject::Find("OpenCreditPanel")->GetComponent<game::OpenCreditPanel>();
  }
  static std::string LoadText() {
    return engine::GameObject::Find("LoadText")->GetComponent<engine::Text>()->text();
  }

  struct Counts {
    int videoEnds = 0, confirms = 0, logins = 0, impacts = 0, menuMusic = 0;
  };
  static inline Counts* s_Counts = nullptr;
  Counts m_Counts;
  game::HubSubscriptions m_Hubs;
  std::unique_ptr<engine::Engine> m_Engine;
  std::unique_ptr<engine::InputSystem> m_Input;
  // TearDown leaves it alone, so it outlives the engine and whatever in the scene was loaded
  // through it.
  std::unique_ptr<engine::AssetCatalog> m_Catalog;
};

TEST_F(OpeningScreens, TheVideoEndsOnceWhetherItRunsOutOrIsSkippedAndAlsoWithTheClockStopped) {
  enum class Way { RunsOut, Skipped };
  for (Way way : {Way::RunsOut, Way::Skipped}) {
    SCOPED_TRACE(way == Way::RunsOut ? "runs out" : "skipped");
    // The fixture is taken down and set up by hand so that each way starts with a fresh engine and
    // zero counts. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    // The opening is a screen of its own: a stopped game clock must not hold it.
    engine::Time::SetTimeScale(0.f);
    game::OpenCreditVideoPlayer* video = BuildVideo("Video_Opening");
    // A few ticks for the asynchronous load to finish and the clip to start.
    Tick(3);
    ASSERT_TRUE(video->IsPlaying());
    EXPECT_EQ(video->VideoRt(), glm::ivec2(1280, 720));
    const engine::CanvasGroup* skip = Group("SkipButton");
    // Until a tap on the video has offered it, the skip button takes no taps.
    EXPECT_FALSE(skip->blocksRaycasts);
    if (way == Way::Skipped) {
      Tap("VideoScreen");  // the first tap only offers the skip button
      TickSeconds(game::OpenCreditVideoPlayer::kSkipFadeInSeconds);
      EXPECT_TRUE(skip->blocksRaycasts);
      EXPECT_FLOAT_EQ(skip->alpha, 1.f);
      EXPECT_TRUE(video->IsPlaying());
      Tap("SkipButton");
    } else {
      TickSeconds(6.f);  // the clip's length
    }
    EXPECT_EQ(m_Counts.videoEnds, 0) << "the fade to black comes first";
    // Both ways end through the same fade, and only after it is the end event raised and the
    // player stopped.
    TickSeconds(game::OpenCreditVideoPlayer::kFadeToBlackSeconds);
    EXPECT_EQ(m_Counts.videoEnds, 1);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->VideoRt(), glm::ivec2(0));
    // The player's own object stays active and can still be found by name; it is the root under
    // its handle that has been switched off.
    EXPECT_FALSE(engine::GameObject::Find("OpenCreditVideo")
                     ->GetComponent<game::OpenCreditVideoPlayer>()
                     ->root.Get()
                     ->activeSelf());
    // Skip pressed after the end changes nothing.
    video->OnSkipBtnDown();
    // Long enough for a second end event to come through if the late press had started another
    // fade.
    TickSeconds(2.f);
    EXPECT_EQ(m_Counts.videoEnds, 1);
  }
}

// A clip that could not be read once left the start-up on a black screen for good.
TEST_F(OpeningScreens, AVideoThatCannotLoadEndsAtOnceSoTheStartUpGoesOn) {
  // The catalogue lists only Video_Opening, so the lookup fails. The end event must then come
  // within three ticks.
  game::OpenCreditVideoPlayer* video = BuildVideo("Video_Missing");
  Tick(3);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(m_Counts.videoEnds, 1);
}

TEST_F(OpeningScreens, TheTitleIsEnteredOnlyOnceLoginAndComplianceHavePassedAndOnlyOnce) {
  BuildLoadCanvas();
  // False means the login button is not offered, so the background is the only thing to tap.
  GlobalMessageHub::OpenOpenCreditPanel.Invoke(false);
  EXPECT_EQ(m_Counts.menuMusic, 1);
  TickSeconds(2.5f);  // the title has faded in and takes taps
  EXPECT_TRUE(Group("Background")->blocksRaycasts);
  EXPECT_FALSE(Group("LoginButton")->blocksRaycasts);
  Tap("Background");
  // A wait after the refused tap, to show that nothing was merely delayed.
  TickSeconds(2.f);
  EXPECT_EQ(m_Counts.impacts, 0) << "not yet logged in";
  EXPECT_EQ(m_Counts.confirms, 0);

  AccountMessageHub::OnLoginAndAntiAddictSuccess.Invoke();
  Tap("Background");
  // The sound goes out with the tap itself, while the confirmation waits for the pulse to finish.
  EXPECT_EQ(m_Counts.impacts, 1);
  EXPECT_EQ(m_Counts.confirms, 0) << "the pulse plays first";
  // Lands while the pulse is still playing and must neither restart it nor confirm twice.
  Tap("Background");
  TickSeconds(1.5f);
  EXPECT_EQ(m_Counts.confirms, 1);
  EXPECT_EQ(m_Counts.impacts, 1) << "a second tap after entering does nothing";
}

TEST_F(OpeningScreens, TheLoginButtonIsOfferedWhenAskedAndGoesOnceLoggedIn) {
  BuildLoadCanvas();
  GlobalMessageHub::OpenOpenCreditPanel.Invoke(true);
  // It takes taps at once, before it has faded in.
  EXPECT_TRUE(Group("LoginButton")->blocksRaycasts);
  Tap("LoginButton");
  EXPECT_EQ(m_Counts.logins, 1);
  TickSeconds(2.5f);
  EXPECT_FLOAT_EQ(Group("LoginButton")->alpha, 1.f);

  AccountMessageHub::OnLoginAndAntiAddictSuccess.Invoke();
  // Only after this fade is the button both invisible and closed to taps.
  TickSeconds(game::OpenCreditPanel::kLoginHideSeconds);
  EXPECT_FLOAT_EQ(Group("LoginButton")->alpha, 0.f);
  EXPECT_FALSE(Group("LoginButton")->blocksRaycasts);
  // After a logout the account flow offers it again, at once.
  AccountMessageHub::ShowLoginBtn.Invoke();
  // No tick has passed since the event, so here the button is at full alpha straight away, unlike
  // at the opening, where it fades in.
  EXPECT_FLOAT_EQ(Group("LoginButton")->alpha, 1.f);
  EXPECT_TRUE(Group("LoginButton")->blocksRaycasts);
}

TEST_F(OpeningScreens, TheLoadingScreenCountsUpReachesAHundredOnlyOnCompletionAndThenGoes) {
  const game::LoadCanvas* canvas = BuildLoadCanvas();
  // The title is opened first so that its disappearance along with the loading screen can be
  // checked at the end.
  GlobalMessageHub::OpenOpenCreditPanel.Invoke(false);
  TickSeconds(2.5f);
  GlobalMessageHub::OnSceneLoadStart.Invoke();
  EXPECT_EQ(LoadText(), "LOADING...0%");
  struct Step {
    int percent;
    const char* shown;
  };
  // The steps build on each other. After 50, a report of 100 and one of -5 are both ignored and
  // the text stays at 50; 99 is then accepted. The hundred is left to the completion event.
  const Step kSteps[] = {{10, "LOADING...10%"},
                         {50, "LOADING...50%"},
                         {100, "LOADING...50%"},
                         {-5, "LOADING...50%"},
                         {99, "LOADING...99%"}};
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.percent);
    GlobalMessageHub::OnSceneLoadProgressing.Invoke(step.percent);
    // The figure runs up to its new value over this time, so it is read only afterwards.
    TickSeconds(game::LoadCanvas::kProgressTextSeconds);
    EXPECT_EQ(LoadText(), step.shown);
  }
  GlobalMessageHub::OnSceneLoadComplete.Invoke();
  TickSeconds(game::LoadCanvas::kCompleteTextSeconds);
  EXPECT_EQ(LoadText(), "LOADING...100%");
  // The handles are resolved while everything is still showing, because the objects have to be
  // examined after they are hidden.
  const engine::GameObject* root = canvas->root.Get();
  const engine::CanvasGroup* whole = canvas->sumCanG.Get();
  const engine::CanvasGroup* title = Title()->bgCanG.Get();
  EXPECT_TRUE(root->activeSelf());
  // Time for the finished screen to fade out and switch itself off.
  TickSeconds(2.f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(whole->blocksRaycasts);
  // The title went with it.
  EXPECT_FALSE(title->blocksRaycasts);
  EXPECT_FLOAT_EQ(title->alpha, 0.f);

  // Every later scene change shows it again from the start.
  GlobalMessageHub::OnSceneLoadStart.Invoke();
  // Checked without a tick: the start event must at once bring the screen back, at full alpha and
  // with its text at zero.
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FLOAT_EQ(whole->alpha, 1.f);
  EXPECT_EQ(LoadText(), "LOADING...0%");
}

}  // namespace
