#include "engine/render/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/log_capture.h"

namespace {

TEST(Screenshot, WritesAPngTopRowFirstFromABottomUpFramebuffer) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "shot.png";
  // Two rows of three pixels: the bottom row (first in memory) red, the top row blue.
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 3; ++i) rgba.insert(rgba.end(), {255, 0, 0, 255});
  for (int i = 0; i < 3; ++i) rgba.insert(rgba.end(), {0, 0, 255, 255});
  ASSERT_TRUE(engine::WritePng(path, 3, 2, rgba, true));

  int w = 0, h = 0, n = 0;
  unsigned char* image = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(image[2], 255);      // first row in the file is the top: blue
  EXPECT_EQ(image[3 * 4], 255);  // second row: red
  EXPECT_EQ(image[3 * 4 + 2], 0);
  stbi_image_free(image);

  ASSERT_TRUE(engine::WritePng(path, 3, 2, rgba, false));
  image = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image[0], 255);  // top-down as given: red first
  stbi_image_free(image);
  std::filesystem::remove(path);
}

TEST(Screenshot, FailuresAreReportedAndLeaveNoFile) {
  testing_support::LogCapture log;
  std::vector<std::uint8_t> rgba(4 * 4, 0);
  EXPECT_FALSE(engine::WritePng("/nonexistent/dir/shot.png", 2, 2, rgba, true));
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "bad.png";
  EXPECT_FALSE(engine::WritePng(path, 3, 2, rgba, true));  // size mismatch
  EXPECT_FALSE(engine::WritePng(path, 0, 0, {}, true));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
