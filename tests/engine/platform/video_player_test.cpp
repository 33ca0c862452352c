/*
 * Checks the path of a video from JSON text to widgets on screen. VideoClip parses the text and
 * works out each layer's state at a given time, VideoPlayer moves that time forward with the
 * engine's ticks and tells its listeners when the end is reached, and VideoView copies the
 * player's layer states onto UI graphics scaled to its rectangle. The clip tests sample without
 * ticking; the player tests share a fixture whose fixed step makes every expected time a plain
 * multiple of the tick count.
 */
#include "engine/platform/video_player.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/platform/video_clip.h"
#include "engine/platform/video_view.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/alloc_counter.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::VideoClip;
using engine::VideoLayerState;
using engine::VideoPlayer;
using engine::VideoProperty;

// The path is only a label given to the parser; the refusal messages checked below begin with it.
// A clip that is refused comes back as null.
std::shared_ptr<VideoClip> ParseClip(const std::string& text) {
  engine::JsonDocument document;
  EXPECT_TRUE(document.Parse(text, "data/video/test.json"));
  return VideoClip::Parse(document);
}

// A one-second clip at 10 frames per second: a box that slides right and fades in, and a word
// shown for the second half.
constexpr const char* kSmall = R"({
  "name": "small", "length": 1, "frameRate": 10, "width": 200, "height": 100,
  "background": "#102030",
  "layers": [
    {"name": "box", "type": "rect", "size": [20, 10], "color": "#FF0000", "y": 5,
     "keys": {"x": [[0.2, -50], [0.6, 50, "OutQuad"]], "opacity": [[0, 0], [0.5, 1]]}},
    {"name": "word", "type": "text", "text": "abcd", "start": 0.5, "fontSize": 20,
     "keys": {"reveal": [[0.5, 0], [1, 1]]}}
  ]})";

TEST(VideoClip, TracksHoldTheirEndsAndEaseBetweenKeys) {
  auto clip = ParseClip(kSmall);
  ASSERT_NE(clip, nullptr);
  const engine::VideoLayer& box = clip->layers()[0];
  struct Case {
    VideoProperty property;
    float t, value;
  };
  // Before its first key at 0.2 s x holds -50, and after the last at 0.6 s it holds 50. At 0.4 s
  // it is halfway, so the ease gives -50 + 100 * 0.75 = 25. Opacity names no ease and runs
  // straight: 0.25 of 0.5 s gives 0.5. Scale is absent from the clip and falls back to 1.
  const Case cases[] = {
      {VideoProperty::X, 0.f, -50.f},
      {VideoProperty::X, 0.4f, 25.f},  // OutQuad at half: 0.75
      {VideoProperty::X, 0.9f, 50.f},
      {VideoProperty::Y, 0.4f, 5.f},  // no keys: the base
      {VideoProperty::Opacity, 0.25f, 0.5f},
      {VideoProperty::Scale, 0.3f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.property) << " at " << c.t);
    EXPECT_NEAR(VideoClip::Sample(box, c.property, c.t), c.value, 1e-4f);
  }
  // The caller supplies one state per layer. The returned 2 counts the layers, including the word
  // that is still hidden at this time.
  std::vector<VideoLayerState> states(2);
  EXPECT_EQ(clip->Evaluate(0.25f, states), 2);
  EXPECT_TRUE(states[0].visible);
  EXPECT_NEAR(states[0].color.a, 0.5f, 1e-5f);
  EXPECT_FALSE(states[1].visible);  // not yet started
  clip->Evaluate(0.f, states);
  EXPECT_FALSE(states[0].visible);  // fully transparent
  clip->Evaluate(1.f, states);
  EXPECT_TRUE(states[1].visible);  // a layer lasting to the end shows the last frame
  EXPECT_EQ(states[1].reveal, 1.f);
  EXPECT_EQ(clip->frameCount(), 10);
}

// Each broken layer is spliced into an otherwise valid clip, which must be refused as a whole with
// exactly one error naming the file, the path to the key and the problem.
TEST(VideoClip, BadTitleDataIsRefusedWithFileKeyAndProblem) {
  struct Case {
    const char* layer;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type": "star"})",
       "data/video/test.json: layers[0].type: must be \"rect\", \"circle\" or \"text\" (got "
       "\"star\")"},
      {R"({"type": "rect", "color": "red"})",
       "data/video/test.json: layers[0].color: must be \"#RRGGBB\" or \"#RRGGBBAA\" (got \"red\")"},
      {R"({"type": "rect", "keys": {"x": [[0.5, 1], [0.2, 2]]}})",
       "data/video/test.json: layers[0].keys.x[1]: comes before the key ahead of it (got [0.2,2])"},
      {R"({"type": "rect", "keys": {"x": [[0, 1, "Wobble"]]}})",
       "data/video/test.json: layers[0].keys.x[0][2]: is not an ease name such as \"OutCirc\" "
       "(got \"Wobble\")"},
      {R"({"type": "rect", "keys": {"alpha": [[0, 1]]}})",
       "data/video/test.json: layers[0].keys.alpha: is not x, y, scale, rotation, opacity or "
       "reveal"},
      {R"({"type": "rect", "start": 0.5, "end": 0.4})",
       "data/video/test.json: layers[0].end: must be after start (0.500000) (got 0.4)"},
      {R"({"type": "text"})", "data/video/test.json: layers[0].text: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    testing_support::LogCapture log;
    // A fresh capture for each case keeps earlier errors out of the count.
    EXPECT_EQ(
        ParseClip(std::string(R"({"name": "bad", "length": 1, "layers": [)") + c.layer + "]}"),
        nullptr);
    // The lambda runs only when the check fails and lists every captured line, so a changed
    // wording can be read from the test output.
    EXPECT_EQ(log.Count(LogLevel::Error, c.message), 1) << [&] {
      std::string all;
      for (const auto& line : log.Lines()) all += line.text + "\n";
      return all;
    }();
  }
}

TEST(VideoClipData, TheOpeningTitleLoadsAndEndsOnBlack) {
  testing_support::LogCapture log;
  auto clip = VideoClip::Load(EXFIL_SOURCE_DATA_DIR "/video/title.json", "data/video/title.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0);
  EXPECT_EQ(clip->name(), "Video_Opening");
  std::vector<VideoLayerState> states(clip->layers().size());
  clip->Evaluate(clip->length(), states);
  // Ending on black means that at the clip's full length the last layer is visible, opaque black
  // and as large as the frame.
  const VideoLayerState& last = states.back();
  EXPECT_TRUE(last.visible);
  EXPECT_EQ(last.color, glm::vec4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(last.layer->size, clip->size());
}

// Holds a player loaded with the small clip. A tick is 0.05 s, so two ticks make one clip frame
// and twenty play the clip through; ends counts the end notices. The engine is declared before the
// other members, so it exists when the constructor body creates the object and is destroyed last.
class Video : public testing::Test {
 protected:
  Video() {
    engine.SetFixedStep(0.05f);
    clip = ParseClip(kSmall);
    object = GameObject::Create("video");
    player = object->AddComponent<VideoPlayer>();
    player->SetClip(clip);
    player->AddLoopPointReached([this](VideoPlayer&) { ++ends; });
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) engine.Tick();
  }

  engine::Engine engine;
  std::shared_ptr<VideoClip> clip;
  GameObject* object;
  VideoPlayer* player;
  int ends = 0;
};

TEST_F(Video, PlaysOnUnscaledTimeAndNotifiesItsEndOnce) {
  // With the scale at zero scaled time stands still, so any progress must come from unscaled time.
  engine::Time::SetTimeScale(0.f);
  player->Play();
  player->Play();  // ignored while playing
  Run(6);
  EXPECT_NEAR(player->time(), 0.3, 1e-6);
  EXPECT_EQ(player->frame(), 3);
  // 0.3 s is a quarter of the way from the key at 0.2 to the one at 0.6, and OutQuad gives 1 -
  // 0.75 * 0.75 = 0.4375.
  EXPECT_NEAR(player->layers()[0].position.x, -50.f + 100.f * 0.4375f, 1e-3f);  // at 0.3 s
  // Nineteen ticks reach 0.95 s, one short of the end. The twentieth ends the clip at exactly 1.0,
  // where the frame stays at 9, the last of 0..9, instead of becoming 10.
  Run(13);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(ends, 0);
  Run(1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player->time(), 1.0);
  EXPECT_EQ(player->frame(), 9);
  Run(5);
  player->Skip();  // already over: no second notice
  EXPECT_EQ(ends, 1);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(Video, PlayFromInsideATickStartsCountingWithTheNextWhateverRunsFirst) {
  // Started before the player's own Update in the same tick: that Update must not count it.
  engine.AddPhaseHook(engine::EnginePhase::FirstFrame, [this] {
    if (engine::Time::frameCount() == 2) player->Play();
  });
  // Play happens during the second tick, so the time is still zero after it; the next two ticks
  // give 0.1 s.
  Run(2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->time(), 0.0);
  Run(2);
  EXPECT_NEAR(player->time(), 0.1, 1e-6);
}

TEST_F(Video, PlayingAFrameAllocatesNothing) {
  player->isLooping = true;
  player->Play();
  // Two ticks pass before counting starts, leaving out whatever the first frames set up. The 60
  // counted ticks last 3 s, so three loop wraps and their notices must be free of allocations too.
  Run(2);
  testing_support::AllocationCounter counter;
  Run(60);
  EXPECT_EQ(counter.Allocations(), 0u);
  EXPECT_EQ(ends, 3);
}

TEST_F(Video, SkipStopPauseAndLoop) {
  player->Play();
  Run(4);
  // Skip jumps to the end and updates the layers at once, without a tick, and gives the same
  // notice as a clip that plays out.
  player->Skip();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->time(), player->length());
  EXPECT_TRUE(player->layers()[1].visible);

  player->Play();  // after the end: from the start
  EXPECT_EQ(player->time(), 0.0);
  Run(2);
  player->Pause();
  Run(3);
  EXPECT_NEAR(player->time(), 0.1, 1e-6);
  player->Play();
  Run(1);
  EXPECT_NEAR(player->time(), 0.15, 1e-6);
  player->Stop();
  EXPECT_EQ(player->time(), 0.0);
  player->Skip();  // stopped: nothing to skip
  EXPECT_EQ(ends, 1);

  player->isLooping = true;
  player->Play();
  // The end is passed at 1 s and 2 s, which raises ends from 1 to 3, and the 0.25 s left over
  // carries into the third round.
  Run(45);  // 2.25 s of a 1 s clip
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(ends, 3);
  EXPECT_NEAR(player->time(), 0.25, 1e-6);
}

TEST_F(Video, ListenersMayStopOrLeaveDuringTheNoticeAndDisablingStopsQuietly) {
  int stops = 0;
  int id = 0;
  // The listener reads id by reference when the notice comes, by which time the assignment has
  // stored the value returned here.
  id = player->AddLoopPointReached([&](VideoPlayer& p) {
    ++stops;
    p.Stop();
    p.RemoveLoopPointReached(id);
    p.AddLoopPointReached([&](VideoPlayer&) { ++stops; });
  });
  player->Play();
  player->Skip();
  EXPECT_EQ(ends, 1);
  // The listener added during the notice is not called by that same notice, or stops would be 2.
  // The Stop made inside it also holds: the time is back at zero, not at the end.
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(player->time(), 0.0);
  player->Play();
  player->Skip();
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(stops, 2);  // the removed listener is gone; the one it added heard this notice

  player->Play();
  Run(3);
  object->SetActive(false);
  EXPECT_FALSE(player->isPlaying());
  Run(30);
  EXPECT_EQ(ends, 2);

  testing_support::LogCapture log;
  object->SetActive(true);
  player->SetClip(nullptr);
  // The second Play shows that the warning is given once, not on each call.
  player->Play();
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "VideoPlayer on \"video\": Play without a clip"), 1);
}

TEST_F(Video, TheViewPlacesTheFrameInsideItsRectangle) {
  GameObject* screen = GameObject::Create("screen");
  auto* rect = screen->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({400.f, 300.f});  // the 200 x 100 frame fits at twice its size
  auto* view = screen->AddComponent<engine::VideoView>();
  view->SetPlayer(player);
  // Index -1 is the background; layers count from 0 in clip order.
  auto* background = view->LayerGraphic(-1);
  auto* box = view->LayerGraphic(0);
  auto* word = dynamic_cast<engine::Text*>(view->LayerGraphic(1));
  ASSERT_NE(background, nullptr);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(word, nullptr);
  EXPECT_FALSE(box->gameObject()->activeSelf());  // transparent on the first frame
  EXPECT_FALSE(box->raycastTarget);

  view->tint = {0.5f, 0.5f, 0.5f, 1.f};
  player->Play();
  Run(15);  // 0.75 s: frame 7 at 0.7 s
  // The view shows the state at the start of frame 7, not at 0.75 s: reveal is (0.7 - 0.5) / 0.5 =
  // 0.4, so 1.6 letters, cut to 1. Positions, sizes and the font size are doubled by the fit, and
  // the tint multiplies each colour.
  EXPECT_TRUE(box->gameObject()->activeSelf());
  const auto* boxRect = box->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(boxRect->anchoredPosition().x, 100.f, 1e-3f);
  EXPECT_NEAR(boxRect->anchoredPosition().y, 10.f, 1e-3f);
  EXPECT_EQ(boxRect->sizeDelta(), glm::vec2(40.f, 20.f));
  EXPECT_EQ(box->color, glm::vec4(0.5f, 0.f, 0.f, 1.f));
  EXPECT_NEAR(background->color.b, 0.5f * 0x30 / 255.f, 1e-5f);
  EXPECT_EQ(word->text(), "abcd");
  EXPECT_EQ(word->maxVisibleCharacters, 1);  // 0.4 of four letters
  EXPECT_EQ(word->fontSize(), 40.f);

  auto other = ParseClip(R"({"name": "o", "length": 1, "layers": [{"type": "circle"}]})");
  player->SetClip(other);
  Run(1);
  EXPECT_NE(dynamic_cast<engine::Image*>(view->LayerGraphic(0)), nullptr);
  EXPECT_EQ(view->LayerGraphic(1), nullptr);
}

}  // namespace
