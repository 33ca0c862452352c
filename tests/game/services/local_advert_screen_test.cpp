// The local advert as a person sees it: a real window under the virtual display. The picture is
// kept under the build's test output folder for review (advert/local_advert_WxH.png).
#include "game/services/local_advert_screen.h"

#include <cstddef>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/input/screen_mapping.h"
#include "engine/loop/engine.h"
#include "engine/platform/window_host.h"
#include "game/core/thread_util.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_services.h"

namespace {

struct Size {
  int width, height;
};

// One window per test: each runs in a process of its own.
class LocalAdvertScreen : public testing::TestWithParam<Size> {};

TEST_P(LocalAdvertScreen, CoversTheWindowWithItsCountdownAndCloseButton) {
  if (!engine::WindowHost::DisplayNamed()) GTEST_SKIP() << "no display";
  const Size size = GetParam();
  {
    engine::ScreenMapping::Reset();
    engine::Engine engine;
    engine::WindowHost host(engine);
    if (!host.Open({size.width, size.height, "advert", false, 4, ""})) GTEST_SKIP() << host.error();
    game::ThreadUtil::CreateIns();
    game::DeploymentSettings settings;
    settings.rewardVideoAdId_Android = "slot";
    game::CreateAdsServices(settings);
    host.Run(1);
    bool answered = false;
    game::AdsManager::Instance()->ShowRewardVideo([&answered](bool, int) { answered = true; });
    host.Run(150);  // loaded, then a couple of seconds into the advert
    EXPECT_FALSE(answered);
    ASSERT_TRUE(game::AdsManager::IsAdvertOnScreen());

    const std::filesystem::path folder = std::filesystem::path(EXFIL_TEST_OUTPUT_DIR) / "advert";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / ("local_advert_" + std::to_string(size.width) +
                                                 "x" + std::to_string(size.height) + ".png");
    ASSERT_TRUE(host.SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* image = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(image, nullptr);
    auto pixel = [&](double fx, double fy) {
      const int x = static_cast<int>(fx * (w - 1));
      const int y = static_cast<int>(fy * (h - 1));
      return image + (static_cast<std::size_t>(y) * w + x) * 4;
    };
    // The dark stand-in picture fills the window to its edges.
    for (const auto& at : {std::pair{0.3, 0.3}, std::pair{0.7, 0.8}, std::pair{0.01, 0.5},
                           std::pair{0.99, 0.5}}) {
      const unsigned char* p = pixel(at.first, at.second);
      for (int channel = 0; channel < 3; ++channel) EXPECT_LT(p[channel], 140);
    }
    // The close button's light rim sits near the top-right corner, inside the window.
    int bright = 0;
    for (int y = 0; y < h / 8; ++y) {
      for (int x = w - w / 6; x < w; ++x) {
        const unsigned char* p = image + (static_cast<std::size_t>(y) * w + x) * 4;
        bright += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    }
    EXPECT_GT(bright, 100);
    stbi_image_free(image);
    engine.Shutdown();
  }
  engine::ScreenMapping::Reset();
}

INSTANTIATE_TEST_SUITE_P(Windows, LocalAdvertScreen,
                         testing::Values(Size{1280, 720}, Size{1024, 768}, Size{2520, 1080}),
                         [](const testing::TestParamInfo<Size>& size) {
                           return std::to_string(size.param.width) + "x" +
                                  std::to_string(size.param.height);
                         });

}  // namespace
