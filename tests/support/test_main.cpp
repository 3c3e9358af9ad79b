#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through captures; keep the console for errors only.
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
