#include "app/boot.h"

#include "engine/loop/engine.h"
#include "game/core/thread_util.h"

namespace app {

void BuildBootScene(engine::Engine& engine) {
  (void)engine;
  // The dispatcher exists from the first frame so work queued by platform threads during
  // start-up is never lost.
  game::ThreadUtil::CreateIns();
}

}  // namespace app
