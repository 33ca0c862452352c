/*
 * Checks that the comfort settings stay usable whatever number arrives. One test feeds raw values
 * to the two static filters; the other follows a live object from the saved record, through
 * changes sent over the setting hub, to the point where it stops listening.
 */
#include "game/player/view_comfort.h"

#include <limits>

#include <gtest/gtest.h>

#include "game/core/hub_subscriptions.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/hubs/setting_message_hub.h"

namespace {

using game::PlayerSettingSaveData;
using game::ViewComfort;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ViewComfort, AnyValueSentIsMadeSafe) {
  struct Case {
    float in, fieldOfView, scale;
  };
  // A finite value is clamped, to 55..85 for the field of view and 0..1 for a scale; NaN and both
  // infinities give the defaults 70 and 1, so -inf does not become 55 and 0.
  constexpr Case kCases[] = {
      {75.f, 75.f, 1.f}, {0.3f, 55.f, 0.3f}, {1e30f, 85.f, 1.f}, {-kInf, 70.f, 1.f},
      {kNaN, 70.f, 1.f}, {kInf, 70.f, 1.f},  {-2.f, 55.f, 0.f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ViewComfort::SafeFieldOfView(c.in), c.fieldOfView);
    EXPECT_EQ(ViewComfort::SafeScale(c.in), c.scale);
  }
}

TEST(ViewComfort, ReadsTheSavedRecordThenFollowsThePanelUntilItStops) {
  PlayerSettingSaveData saved;
  saved.fieldOfView = 60.f;
  saved.screenShakeScale = 0.25f;
  saved.viewKickScale = 0.5f;
  game::HubSubscriptions hubs;
  // The answer must be in place before Listen(), which takes its starting values from this record.
  hubs.Answer(game::GlobalMessageHub::RequestSettingSaveData,
              [&saved] { return static_cast<const PlayerSettingSaveData*>(&saved); });
  ViewComfort comfort;
  comfort.Listen();
  EXPECT_EQ(comfort.FieldOfView(), 60.f);
  EXPECT_EQ(comfort.ShakeScale(), 0.25f);
  EXPECT_EQ(comfort.KickScale(), 0.5f);

  game::SettingMessageHub::OnFieldOfViewChange.Invoke(500.f);
  game::SettingMessageHub::OnScreenShakeScaleChange.Invoke(0.f);
  game::SettingMessageHub::OnViewKickScaleChange.Invoke(kNaN);
  EXPECT_EQ(comfort.FieldOfView(), PlayerSettingSaveData::kMaxFieldOfView);
  EXPECT_EQ(comfort.ShakeScale(), 0.f);
  // NaN resets the scale to 1 rather than keeping the earlier 0.5.
  EXPECT_EQ(comfort.KickScale(), 1.f);

  comfort.Unlisten();
  game::SettingMessageHub::OnScreenShakeScaleChange.Invoke(1.f);
  EXPECT_EQ(comfort.ShakeScale(), 0.f);
}

}  // namespace
