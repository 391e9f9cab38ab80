// The application's frame clock: headless, every frame is the configured frame time.
#include "app/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/game_time.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::kFrame;

// Headless, every frame is the configured frame time, however long the frame really took.
TEST(HeadlessFrameTime, EveryFrameIsTheFixedFrameTime) {
  enginetest::TempFolder folder;
  app::Options o;
  o.headless = true;
  o.dataDir = folder.path();
  o.dt = 0.02;
  app::Application a(o);
  EXPECT_DOUBLE_EQ(a.frameTime(), 0.02);
  a.runFrames(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  a.runFrames(49);
  EXPECT_EQ(a.engine().frameCount(), 50);
  EXPECT_FLOAT_EQ(a.engine().time().unscaledDeltaTime(), 0.02f);
  EXPECT_NEAR(a.engine().time().unscaledTime(), 1.0, 1e-9);
  EXPECT_NEAR(a.engine().time().time(), 1.0, 1e-9);
}

TEST(HeadlessFrameTime, TheDefaultIsSixtyFramesASecond) {
  enginetest::TempFolder folder;
  app::Options o;
  o.headless = true;
  o.dataDir = folder.path();
  app::Application a(o);
  a.runFrames(60);
  EXPECT_FLOAT_EQ(a.engine().time().deltaTime(), static_cast<float>(kFrame));
  EXPECT_NEAR(a.engine().time().unscaledTime(), 1.0, 1e-9);
}

}  // namespace
