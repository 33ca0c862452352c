#include "app/run_report.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/json.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/player/player_scene.h"
#include "support/log_capture.h"

namespace {

using ReportOfAPlayer = player_test::PlayerScene;

// A bare `nan` once made the whole report unreadable while the run still exited cleanly.
TEST_F(ReportOfAPlayer, NumbersThatAreNotFiniteGoOutAsNullAndAreCounted) {
  Spawn();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  player->Velocity().Set({nan, 0.f, 0.f});

  app::RunReport report;
  testing_support::LogCapture log;
  int nonFinite = 0;
  const std::string text = report.ToJson(engine, &nonFinite);
  engine::JsonDocument document;
  ASSERT_TRUE(document.Parse(text, "report.json")) << text;
  const engine::JsonValue written = document.Root()["player"];
  EXPECT_EQ(written["position"].Size(), 3u);
  EXPECT_TRUE(written["velocity"].Raw()->is_null()) << text;
  EXPECT_EQ(written.GetFloat("health", 0.f), 100.f);
  EXPECT_EQ(nonFinite, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "exfil: the report's player.velocity is not a finite number; written as "
                      "null"),
            1);
}

// The report is made and dropped around runs while the hubs live on: a listener left behind
// would be called on a dead report by the next load.
TEST(RunReport, HearsTheLoadingScreenOnlyWhileItLives) {
  auto& progress = game::GlobalMessageHub::OnSceneLoadProgressing;
  auto& complete = game::GlobalMessageHub::OnSceneLoadComplete;
  const std::size_t before = progress.ListenerCount() + complete.ListenerCount();
  {
    app::RunReport report;
    progress.Invoke(40);
    complete.Invoke();
    EXPECT_EQ(report.loading(), std::vector<int>{40});
  }
  EXPECT_EQ(progress.ListenerCount() + complete.ListenerCount(), before);
}

}  // namespace
