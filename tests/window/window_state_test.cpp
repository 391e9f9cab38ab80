// The real window's state through a close and a new launch: size, place and fullscreen read
// from SDL, written to the configuration file, and the next window opened from it.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/game_window.h"
#include "platform/window/window_face.h"
#include "platform/window/window_placement.h"
#include "support/engine_fixture.h"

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
  const WindowPlacement first{40, 30, 300, 500, false, {}};
  WindowPlacement closed;
  {
    auto face = open(first);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->window().placement(), first);
    face->window().toggleFullscreen();
    ASSERT_TRUE(face->window().fullscreen());
    // Filling the screen, it still knows the size and place to come back to.
    closed = face->window().placement();
    EXPECT_EQ(closed, (WindowPlacement{40, 30, 300, 500, true, {}}));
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
  auto face = open(WindowPlacement{-20000, 9000, 300, 500, false, {}});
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

// The real program, played by a person who closes its window: started in its window (off
// screen), left until its store is open, then asked to end as a desktop does (SIGTERM, which SDL
// hands to the game as a quit). Each launch gets a fresh data folder, so that its store appearing
// tells that this launch's window is open. Answers the exit code, or -1 when it did not start or
// end.
int launchAndClose(const std::filesystem::path& home, const std::string& launch) {
  const std::string config = "XDG_CONFIG_HOME=" + (home / "config").string();
  const std::filesystem::path data = home / ("data-" + launch);
  std::vector<std::string> env = {config, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
        v.rfind("SDL_AUDIODRIVER=", 0) != 0)
      env.push_back(v);
  }
  std::vector<std::string> args = {BRAKKON_EXE, "--data-dir", data.string(), "--fps", "30"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Its log goes to a file, shown when something went wrong.
  const std::string log = (home / ("log-" + launch + ".txt")).string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, BRAKKON_EXE, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  // The store opens after the window, and SDL's handling of SIGTERM is in place before either.
  for (int i = 0; i < 600 && !std::filesystem::exists(data / "settings.db"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGTERM);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << enginetest::readFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowStateProgram, TheGameRemembersItsWindowAcrossLaunchesAndBringsItBackOnScreen) {
  enginetest::TempFolder home;
  const auto file = home.path() / "config" / "brakkon" / "window.conf";

  ASSERT_EQ(launchAndClose(home.path(), "first"), 0);
  auto first = platform::loadWindowPlacement(file, nullptr);
  ASSERT_TRUE(first) << "the first close wrote no window.conf";
  EXPECT_FALSE(first->fullscreen);
  // Fitted to the display, the window keeps the game's 9:16 shape.
  EXPECT_NEAR(static_cast<double>(first->width) / first->height, 9.0 / 16.0, 0.01);

  // Last closed filling the screen of a monitor that has since gone.
  std::string error;
  ASSERT_TRUE(platform::saveWindowPlacement(file, {-20000, 9000, 300, 500, true, {}}, error)) << error;
  ASSERT_EQ(launchAndClose(home.path(), "second"), 0);
  auto second = platform::loadWindowPlacement(file, nullptr);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->fullscreen);
  EXPECT_EQ(second->width, 300);
  EXPECT_EQ(second->height, 500);
  // On the display there is now (the same off-screen display the program saw).
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const auto displays = platform::GameWindow::displays();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_FALSE(displays.empty());
  const platform::DisplayArea& d = displays.front();
  EXPECT_TRUE(second->x >= d.x && second->y >= d.y && second->x + second->width <= d.x + d.w &&
              second->y + second->height <= d.y + d.h)
      << platform::formatWindowPlacement(*second);

  // From there on a launch opens the window as it was closed.
  ASSERT_EQ(launchAndClose(home.path(), "third"), 0);
  EXPECT_EQ(platform::loadWindowPlacement(file, nullptr), second);
}

}  // namespace
