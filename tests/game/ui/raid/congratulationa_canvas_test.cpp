/*
 * Checks the timed life of a congratulation banner: it stays flat until the hub raises a message,
 * unfolds, holds for that message's duration and folds away. Messages go in through the hub,
 * engine ticks move the clock, and the banner's text, height and alpha are read back. A second
 * message raised during the first must start the show again from nothing.
 */
#include "game/ui/raid/congratulationa_canvas.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/message_info.h"

namespace {

using game::CongratulationaCanvas;

TEST(CongratulationaCanvas, ABannerUnfoldsHoldsFoldsAndANewOneCutsItShort) {
  engine::Engine engine;
  CongratulationaCanvas* banner =
      CongratulationaCanvas::Build(*engine::GameObject::Create("CongratulationaCanvas"));
  const auto run = [&engine](float seconds) {
    // The 1e-4 s of slack keeps rounding in the summed frame times from costing an extra tick.
    const double until = engine::Time::timeAsDouble() + seconds - 1e-4;
    while (engine::Time::timeAsDouble() < until) engine.Tick();
  };
  const auto text = [banner] { return banner->messageText.Get()->text(); };
  const auto height = [banner] { return banner->messageRectT.Get()->transform()->localScale().y; };
  const auto alpha = [banner] { return banner->messageCanG.Get()->alpha; };
  run(0.05f);
  EXPECT_FLOAT_EQ(height(), 0.f) << "flat until a banner comes";

  game::GlobalMessageHub::ShowCongratulation.Invoke(game::MessageInfo("武器解锁成功", 1.f));
  run(0.6f);
  EXPECT_EQ(text(), "武器解锁成功");
  EXPECT_FLOAT_EQ(height(), 1.f);
  EXPECT_FLOAT_EQ(alpha(), 1.f);

  game::GlobalMessageHub::ShowCongratulation.Invoke(game::MessageInfo("背包升级成功", 1.f));
  // No tick has run since the Invoke, so the reset must happen inside the listener.
  EXPECT_EQ(text(), "") << "the first is cut short";
  EXPECT_FLOAT_EQ(height(), 0.f);
  run(1.4f);
  EXPECT_EQ(text(), "背包升级成功");
  run(0.5f);  // 1 s held, then the text fades from 1.5 s and the banner folds from 1.6 s
  EXPECT_FLOAT_EQ(height(), 0.f);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
}

}  // namespace
