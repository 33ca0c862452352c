#include "app/run_report.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/json.h"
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

}  // namespace
