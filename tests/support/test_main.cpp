#include <gtest/gtest.h>

#include "engine/base/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected warnings from misuse tests would drown the report; failures still show everything
  // a test captured through LogCapture.
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
