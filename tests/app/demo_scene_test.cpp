#include "app/demo_scene.h"

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "support/log_capture.h"

namespace {

// The demo is what a windowed run shows first; a renamed model or broken data would leave
// holes in it without failing anything else.
TEST(DemoScene, BuildsCompleteAndAnimatesHeadless) {
  testing_support::LogCapture log;
  engine::Engine engine;
  app::BuildDemoScene(std::filesystem::path(EXFIL_SOURCE_DATA_DIR) / "models", 1, nullptr);
  ASSERT_NE(engine::Camera::main(), nullptr);
  for (const engine::ModelRenderer* model : engine::RenderRegistry::List<engine::ModelRenderer>())
    EXPECT_NE(model->model(), nullptr) << model->gameObject()->name();
  for (int i = 0; i < 120; ++i) engine.Tick();
  int particles = 0;
  for (const engine::ParticleSystem* fx : engine::RenderRegistry::List<engine::ParticleSystem>())
    particles += fx->aliveCount();
  EXPECT_GT(particles, 0);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
  engine.Shutdown();
}

}  // namespace
