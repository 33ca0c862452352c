/*
 * Checks that a tap on a widget holding VideoSkipOnTap ends the attached player's video and gives
 * the usual end notice, and that tapping again after the end gives no second one.
 */
#include "engine/platform/video_skip_on_tap.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/base/json.h"
#include "engine/platform/video_clip.h"
#include "engine/platform/video_player.h"
#include "engine/ui/ui_fixture.h"

namespace {

constexpr const char* kClip = R"({
  "name": "tap", "length": 2, "frameRate": 10, "width": 200, "height": 100,
  "background": "#000000", "layers": []})";

class VideoSkipOnTapTest : public ui_test::UiFixture {};

TEST_F(VideoSkipOnTapTest, ATapOnTheVideoEndsItWithItsNotice) {
  engine::JsonDocument document;
  ASSERT_TRUE(document.Parse(kClip, "data/video/tap.json"));
  // The player and the skip component share one box covering the whole 1920 by 1080 area, so a
  // press at (300, 300) lands on it.
  engine::GameObject* screen = MakeBox("Video", {960.f, 540.f}, {1920.f, 1080.f});
  auto* player = screen->AddComponent<engine::VideoPlayer>();
  player->SetClip(engine::VideoClip::Parse(document));
  auto* skip = screen->AddComponent<engine::VideoSkipOnTap>();
  skip->SetPlayer(player);
  int notices = 0;
  player->AddLoopPointReached([&notices](engine::VideoPlayer&) { ++notices; });
  player->Play();

  Down(0, {300.f, 300.f});
  Up(0, {300.f, 300.f});
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(notices, 1);

  Down(0, {300.f, 300.f});  // a second tap on an ended video changes nothing
  Up(0, {300.f, 300.f});
  EXPECT_EQ(notices, 1);
}

}  // namespace
