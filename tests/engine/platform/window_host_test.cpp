#include "engine/platform/window_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "support/log_capture.h"

namespace {

engine::Material Glowing(glm::vec3 color) {
  engine::Material m;
  m.color = {0.f, 0.f, 0.f, 1.f};
  m.emissive = color;
  return m;
}

// Runs only where a display exists (for example under xvfb-run): opens the real window,
// renders and reads the picture back.
TEST(WindowHost, RendersTheSceneTheRightWayRoundAndSavesIt) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  testing_support::LogCapture quiet;
  engine::Engine engine;
  engine::WindowHost host(engine);
  if (!host.Open({960, 540, "test", false, 4, ""})) GTEST_SKIP() << host.error();

  engine::RenderSettings& look = engine::RenderSettings::Current();
  look = engine::RenderSettings{};
  look.fog = false;
  look.clearColor = {0.f, 0.f, 1.f};
  auto* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  auto* ahead = engine::GameObject::Create("Ahead");
  ahead->transform()->SetPosition({0.f, 0.f, 5.f});
  ahead->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, Glowing({1, 0, 0}));
  auto* right = engine::GameObject::Create("Right");
  right->transform()->SetPosition({3.f, 0.f, 5.f});
  right->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Sphere, Glowing({0, 1, 0}));

  // A world-space panel in front of the scene to the left, and one hidden behind the red box.
  host.renderer().AddUiDrawer([](engine::UiBatch& ui) {
    ui.BeginWorldLayer(glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.f, 4.f)));
    ui.DrawRect({-2.f, -0.3f, 1.1f, 0.6f}, {1.f, 1.f, 0.f, 1.f});
    ui.EndWorldLayer();
    ui.BeginWorldLayer(glm::translate(glm::mat4(1.f), glm::vec3(0.f, 0.f, 6.f)));
    ui.DrawRect({-0.2f, -0.2f, 0.4f, 0.4f}, {1.f, 1.f, 1.f, 1.f});
    ui.EndWorldLayer();
  });
  EXPECT_FALSE(host.overlay().visible());  // off until asked for
  host.overlay().SetVisible(true);
  EXPECT_EQ(host.Run(3), 3);  // the tick budget holds however fast frames come
  EXPECT_EQ(engine::Time::frameCount(), 3);
  EXPECT_GT(host.renderer().stats().drawCalls, 0);

  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "window.png";
  ASSERT_TRUE(host.SaveScreenshot(path));
  int w = 0, h = 0, n = 0;
  unsigned char* image = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(w, host.drawableWidth());
  auto pixel = [&](int x, int y) { return image + (static_cast<size_t>(y) * w + x) * 4; };
  const unsigned char* centre = pixel(w / 2, h / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 50);  // the white panel behind the box stays hidden
  const unsigned char* panel = pixel(w / 2 - w * 3 / 20, h / 2);
  EXPECT_GT(panel[0], 200);
  EXPECT_GT(panel[1], 200);
  EXPECT_LT(panel[2], 50);
  const unsigned char* toRight = pixel(w / 2 + w * 3 / 10, h / 2);  // +X world is screen right
  EXPECT_GT(toRight[1], 200);
  EXPECT_LT(toRight[0], 50);
  // The overlay sits in the top-left corner; the sky shows in the top-right one.
  const unsigned char* corner = pixel(w - 3, 2);
  EXPECT_GT(corner[2], 200);
  EXPECT_EQ(corner[3], 255);
  stbi_image_free(image);
  std::filesystem::remove(path);
  engine.Shutdown();
}

}  // namespace
