#include "engine/platform/window_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/base/time.h"
#include "engine/loop/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "support/log_capture.h"

namespace {

engine::Material Glowing(glm::vec3 color) {
  engine::Material m;
  m.color = {0.f, 0.f, 0.f, 1.f};
  m.emissive = color;
  return m;
}

bool ShadersFailed(const engine::WindowHost& host) {
  return host.error().find("shaders") != std::string::npos;
}

engine::WindowSettings Settings(bool gles) {
  engine::WindowSettings settings{960, 540, "test", false, 4, ""};
  settings.gles = gles;
  return settings;
}

// Both the desktop context and the phone's ES one draw every frame of the game. Runs only
// where a display exists (for example under xvfb-run), in a real window.
class WindowHostContext : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
    if (!host.Open(Settings(GetParam()))) {
      // A machine may lack the context; shaders that fail to build on it are ours to fix.
      ASSERT_FALSE(ShadersFailed(host)) << host.error();
      GTEST_SKIP() << host.error();
    }
  }

  testing_support::LogCapture quiet;
  engine::Engine engine;
  engine::WindowHost host{engine};
};

// Renders and reads the picture back.
TEST_P(WindowHostContext, RendersTheSceneTheRightWayRoundAndSavesIt) {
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

// Past the end of the fog a surface takes the fog's colour; only where that matches the sky
// may it be left undrawn.
TEST(WindowHost, SurfacesBeyondTheFogAreSkippedOnlyWhereTheyCannotShow) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  testing_support::LogCapture quiet;
  engine::Engine engine;
  engine::WindowHost host(engine);
  if (!host.Open(Settings(false))) GTEST_SKIP() << host.error();
  engine::RenderSettings& look = engine::RenderSettings::Current();
  look = engine::RenderSettings{};
  look.fogStart = 10.f;
  look.fogEnd = 50.f;
  engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  for (float z : {20.f, 49.f, 80.f, 200.f}) {
    auto* box = engine::GameObject::Create("Box");
    box->transform()->SetPosition({0.f, 0.f, z});
    box->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, engine::Material{});
  }
  host.Run(1);
  EXPECT_EQ(host.renderer().stats().meshInstances, 2);
  look.fogColor = {1.f, 0.f, 0.f};  // a red haze against a blue sky shows every silhouette
  host.Run(1);
  EXPECT_EQ(host.renderer().stats().meshInstances, 4);
  look.fogColor = look.clearColor;
  look.fog = false;
  host.Run(1);
  EXPECT_EQ(host.renderer().stats().meshInstances, 4);
  look = engine::RenderSettings{};
  engine.Shutdown();
}

// The shader is built for a few fixed light counts; whatever the scene's count, each light up
// to the renderer's most adds its share and the slots left over stay dark.
TEST_P(WindowHostContext, EachPointLightAddsItsShareUpToTheMostTheRendererTakes) {
  engine::RenderSettings& look = engine::RenderSettings::Current();
  look = engine::RenderSettings{};
  look.fog = false;
  look.ambient = glm::vec3(0.f);
  engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  auto* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition({0.f, 0.f, 5.f});
  wall->AddComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, engine::Material{});
  std::vector<std::uint8_t> rgba;
  auto centreRed = [&] {
    host.Run(1);
    const int w = host.drawableWidth(), h = host.drawableHeight();
    EXPECT_TRUE(host.renderer().ReadPixels(w, h, rgba));
    return int(rgba[(std::size_t(h / 2) * w + w / 2) * 4]);
  };
  const int dark = centreRed();
  EXPECT_LT(dark, 3);
  std::vector<int> lit;
  for (int count = 1; count <= engine::Renderer::kMaxPointLights + 1; ++count) {
    auto* lamp = engine::GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0.f, 0.f, 4.f});
    lamp->AddComponent<engine::Light>(engine::LightType::Point, glm::vec3(0.08f), 1.f, 3.f);
    lit.push_back(centreRed());
    EXPECT_EQ(host.renderer().stats().pointLights,
              std::min(count, engine::Renderer::kMaxPointLights));
  }
  const int share = lit[0] - dark;
  ASSERT_GT(share, 5);
  for (int count = 1; count <= engine::Renderer::kMaxPointLights; ++count) {
    SCOPED_TRACE(count);
    EXPECT_NEAR(lit[static_cast<size_t>(count - 1)] - dark, count * share, count + 1);
  }
  EXPECT_EQ(lit.back(), lit[lit.size() - 2]) << "a light past the most is left out";
  look = engine::RenderSettings{};
  engine.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowHostContext, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& context) {
                           return context.param ? std::string("GlEs30") : std::string("Gl33Core");
                         });

// Lit and patterned surfaces, a point light, fog, translucent and textured interface: the
// paths whose shaders differ between the two languages' rules on precision.
bool RenderLitScene(bool gles, std::vector<std::uint8_t>& rgba, int& width, int& height,
                    float renderScale = 1.f) {
  engine::Engine engine;
  engine::WindowHost host(engine);
  engine::WindowSettings settings = Settings(gles);
  settings.renderScale = renderScale;
  if (!host.Open(settings)) {
    EXPECT_FALSE(ShadersFailed(host)) << host.error();
    return false;
  }
  engine::RenderSettings& look = engine::RenderSettings::Current();
  look = engine::RenderSettings{};
  auto* eye = engine::GameObject::Create("Eye");
  eye->AddComponent<engine::Camera>();
  eye->transform()->SetPosition({0.f, 1.f, -2.f});
  const engine::ProceduralTexture patterns[] = {
      engine::ProceduralTexture::Checker, engine::ProceduralTexture::Stripes,
      engine::ProceduralTexture::Noise, engine::ProceduralTexture::Planks};
  for (int i = 0; i < 4; ++i) {
    auto* box = engine::GameObject::Create("Box");
    box->transform()->SetPosition({-3.f + 2.f * static_cast<float>(i), 0.f, 6.f});
    box->AddComponent<engine::MeshRenderer>(
        engine::PrimitiveKind::Box,
        engine::Material::Surface({0.7f, 0.6f, 0.5f}, patterns[i], 0.25f, 0.8f));
  }
  auto* floor = engine::GameObject::Create("Floor");
  floor->transform()->SetPosition({0.f, -1.f, 20.f});
  floor->transform()->SetLocalScale({40.f, 0.1f, 40.f});
  floor->AddComponent<engine::MeshRenderer>(
      engine::PrimitiveKind::Box,
      engine::Material::Surface({0.5f, 0.5f, 0.55f}, engine::ProceduralTexture::Checker, 1.f,
                                0.5f));
  host.renderer().AddUiDrawer([](engine::UiBatch& ui) {
    ui.DrawRect({40.f, 40.f, 300.f, 120.f}, {0.1f, 0.1f, 0.1f, 0.6f});
    ui.DrawText("破解目标 0/4", {60.f, 110.f}, 36.f, {1.f, 1.f, 1.f, 1.f});
  });
  host.Run(3);
  width = host.drawableWidth();
  height = host.drawableHeight();
  const bool read = host.renderer().ReadPixels(width, height, rgba);
  engine.Shutdown();
  return read;
}

// A phone that cannot shade every pixel draws the scene at a share of them and stretches it;
// the picture must stay the same scene, and the interface stays drawn at full size.
TEST(WindowHost, AScaledSceneIsStretchedToTheWindowUnderASharpInterface) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  testing_support::LogCapture quiet;
  std::vector<std::uint8_t> full, half;
  int w = 0, h = 0, halfW = 0, halfH = 0;
  if (!RenderLitScene(false, full, w, h)) GTEST_SKIP() << "no desktop context";
  ASSERT_TRUE(RenderLitScene(false, half, halfW, halfH, 0.5f));
  ASSERT_EQ(full.size(), half.size());
  long total = 0;
  for (std::size_t i = 0; i < full.size(); ++i) total += std::abs(int(full[i]) - int(half[i]));
  EXPECT_LT(double(total) / double(full.size()), 8.0) << "the same scene, only softer";
  EXPECT_GT(total, 0) << "the scene was really drawn at the smaller size";
  // The interface's panel edge lies on the same pixel at both scales (x = 40 in window pixels;
  // rows are bottom first, and the panel spans y 40..160 from the top).
  const auto at = [&](const std::vector<std::uint8_t>& image, int x, int yFromTop) {
    return &image[(std::size_t(h - 1 - yFromTop) * w + x) * 4];
  };
  for (int x : {38, 42}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(at(full, x, 100)[0], at(half, x, 100)[0], 12);
  }
  engine::Renderer renderer;
  renderer.SetRenderScale(0.1f);
  EXPECT_FLOAT_EQ(renderer.renderScale(), engine::Renderer::kMinRenderScale);
  renderer.SetRenderScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(renderer.renderScale(), 1.f);
}

TEST(WindowHost, DesktopAndEsContextsDrawTheSamePicture) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  testing_support::LogCapture quiet;
  std::vector<std::uint8_t> desktop, es;
  int w = 0, h = 0, esW = 0, esH = 0;
  if (!RenderLitScene(false, desktop, w, h)) GTEST_SKIP() << "no desktop context";
  if (!RenderLitScene(true, es, esW, esH)) GTEST_SKIP() << "no ES context";
  ASSERT_EQ(w, esW);
  ASSERT_EQ(h, esH);
  ASSERT_EQ(desktop.size(), es.size());
  long total = 0;
  int farOff = 0;
  for (std::size_t i = 0; i < desktop.size(); ++i) {
    const int d = std::abs(int(desktop[i]) - int(es[i]));
    total += d;
    farOff += d > 24;
  }
  // Rounding in the rasteriser may differ by a step; a missing precision or a wrong pattern
  // shows as whole regions off.
  EXPECT_LT(double(total) / double(desktop.size()), 1.0);
  EXPECT_LT(double(farOff) / double(desktop.size()), 0.002);
  // Not two blank pictures: much of the frame differs from its first pixel (the sky or floor).
  int unlike = 0;
  for (std::size_t i = 0; i < desktop.size(); i += 4) {
    unlike += std::abs(int(desktop[i]) - int(desktop[0])) +
                  std::abs(int(desktop[i + 1]) - int(desktop[1])) >
              30;
  }
  EXPECT_GT(unlike, w * h / 5);
}

}  // namespace
