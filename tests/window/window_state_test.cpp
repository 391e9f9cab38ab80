// The real window's state through a close and a new launch: size, place and fullscreen read
// from SDL, written to the configuration file, and the next window opened from it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/window/game_window.h"
#include "platform/window/window_face.h"
#include "platform/window/window_placement.h"
#include "tests/platform/engine_fixture.h"

namespace {

using platform::WindowPlacement;

class WindowState : public ::testing::Test {
 protected:
  WindowState() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  std::unique_ptr<platform::WindowFace> open(const std::optional<WindowPlacement>& placement) {
    platform::WindowFaceSettings s;
    s.vsync = false;
    s.sound = false;
    s.placement = placement;
    std::string error;
    auto face = platform::WindowFace::open(s, error);
    EXPECT_TRUE(face) << error;
    return face;
  }
  enginetest::TempFolder work_;
};

TEST_F(WindowState, SizePlaceAndFullscreenSurviveACloseAndTheNextLaunch) {
  const auto file = work_.path() / "brakkon" / "window.conf";
  const WindowPlacement first{40, 30, 300, 500, false};
  WindowPlacement closed;
  {
    auto face = open(first);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->window().placement(), first);
    face->window().toggleFullscreen();
    ASSERT_TRUE(face->window().fullscreen());
    // Filling the screen, it still knows the size and place to come back to.
    closed = face->window().placement();
    EXPECT_EQ(closed, (WindowPlacement{40, 30, 300, 500, true}));
    std::string error;
    ASSERT_TRUE(platform::saveWindowPlacement(file, closed, error)) << error;
  }
  auto remembered = platform::loadWindowPlacement(file, nullptr);
  ASSERT_TRUE(remembered);
  {
    auto face = open(remembered);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->window().fullscreen());
    EXPECT_EQ(face->window().placement(), closed);
    face->window().toggleFullscreen();
    EXPECT_FALSE(face->window().fullscreen());
  }
}

TEST_F(WindowState, AWindowLeftOnAMonitorThatIsGoneOpensOnTheDisplayThereIs) {
  auto face = open(WindowPlacement{-20000, 9000, 300, 500, false});
  ASSERT_TRUE(face);
  const auto displays = platform::GameWindow::displays();
  ASSERT_FALSE(displays.empty());
  const platform::DisplayArea& d = displays.front();
  WindowPlacement now = face->window().placement();
  EXPECT_GE(now.x, d.x);
  EXPECT_GE(now.y, d.y);
  EXPECT_LE(now.x + now.width, d.x + d.w);
  EXPECT_LE(now.y + now.height, d.y + d.h);
  EXPECT_EQ(now.width, 300);
}

}  // namespace
