#include "game/ui/raid/global_message_canvas_ingame.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/core/hubs/global_message_hub.h"
#include "game/core/message_info.h"

namespace {

using game::GlobalMessageCanvas_Ingame;
using game::GlobalMessageHub;
using game::MessageInfo;

class NoticesTest : public testing::Test {
 protected:
  NoticesTest() { canvas = GlobalMessageCanvas_Ingame::Build(); }
  ~NoticesTest() override { engine::Time::SetTimeScale(1.f); }

  // Ticks until `seconds` of game time have passed since the test began.
  void RunTo(float seconds) {
    while (engine::Time::time() < seconds - 1e-4f) engine.Tick();
  }
  std::string Shown() const {
    const engine::Text* text = canvas->messageText.Get();
    return text != nullptr ? text->text() : "<gone>";
  }
  float Alpha() const { return canvas->messageCanG.Get()->alpha; }

  engine::Engine engine;
  GlobalMessageCanvas_Ingame* canvas = nullptr;
};

// Two notices raised together follow each other, each for its own duration: a notice of d
// seconds is up for d + 0.6 s (in 0.3 s, written out, held, out 0.3 s).
TEST_F(NoticesTest, NoticesRaisedTogetherShowOneAfterTheOtherForTheirOwnDurations) {
  GlobalMessageHub::ShowInGameNotify.Invoke(MessageInfo("找到并破解目标以获得赏金", 3.f));
  GlobalMessageHub::ShowInGameNotify.Invoke(MessageInfo("在绿色信号弹烟雾处可以安全撤退", 1.f));
  RunTo(0.05f);
  EXPECT_TRUE(canvas->IsShowingMessage());
  EXPECT_EQ(canvas->QueuedCount(), 1u);
  RunTo(1.4f);
  EXPECT_EQ(Shown(), "找到并破解目标以获得赏金");
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  RunTo(3.5f);
  EXPECT_EQ(Shown(), "找到并破解目标以获得赏金") << "held for its 3 s";
  RunTo(3.7f);
  EXPECT_EQ(canvas->QueuedCount(), 0u) << "the second begins once the first has gone";
  RunTo(5.f);
  EXPECT_EQ(Shown(), "在绿色信号弹烟雾处可以安全撤退");
  RunTo(5.5f);
  EXPECT_FALSE(canvas->IsShowingMessage()) << "1 s notice: 1.6 s on screen";
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
}

TEST_F(NoticesTest, NoticesWaitWhileTheWorldIsFrozenAndABrokenDurationDoesNotStickTheQueue) {
  GlobalMessageHub::ShowInGameNotify.Invoke(MessageInfo("一", std::nanf("")));
  GlobalMessageHub::ShowInGameNotify.Invoke(MessageInfo("二", 1.f));
  RunTo(1.4f);  // none held: gone once written out
  EXPECT_EQ(canvas->QueuedCount(), 0u) << "a duration that is not a number counts as none";
  engine::Time::SetTimeScale(0.f);
  for (int i = 0; i < 300; ++i) engine.Tick();
  EXPECT_TRUE(canvas->IsShowingMessage()) << "on game time";
  engine::Time::SetTimeScale(1.f);
  RunTo(3.2f);
  EXPECT_FALSE(canvas->IsShowingMessage());
}

}  // namespace
