// A termination signal: the frame loop is asked to stop and writes the window's state itself;
// a loop held up by a long frame has the state written for it and the process ended at the end
// of the grace, never later.
#include "app/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

bool waitFor(const app::QuitSignals& quit) {
  for (int i = 0; i < 400 && !quit.signalled(); ++i) std::this_thread::sleep_for(5ms);
  return quit.signalled();
}

std::string contentOf(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string s;
  std::getline(in, s);
  return s;
}

TEST(QuitSignals, ALoopThatSeesTheSignalWritesTheStateAndNothingElseDoes) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int lastWords = 0;
    {
      app::QuitSignals quit(150ms, nullptr);
      quit.setLastWords([&] { ++lastWords; });
      EXPECT_FALSE(quit.signalled());
      ASSERT_EQ(kill(getpid(), sig), 0);
      ASSERT_TRUE(waitFor(quit));
      EXPECT_TRUE(quit.beginWritingState());
      quit.stateWritten();
    }
    EXPECT_EQ(lastWords, 0);
  }
}

TEST(QuitSignals, WithoutASignalNothingIsWrittenAndTheSignalsAreGivenBack) {
  sigset_t before, after;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  int lastWords = 0;
  {
    app::QuitSignals quit(150ms, nullptr);
    quit.setLastWords([&] { ++lastWords; });
    EXPECT_TRUE(quit.beginWritingState());
  }
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  EXPECT_EQ(lastWords, 0);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR2})
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig));
}

// The loop is stuck in a frame far longer than the grace: the signal thread writes the state
// from the loop's copy and ends the process with success.
TEST(QuitSignalsDeathTest, AStuckLoopHasTheStateWrittenForItAndTheProcessEnds) {
  support::TempFolder folder{"quit-signals"};
  const auto file = folder.path() / "window.conf";
  EXPECT_EXIT(
      {
        app::QuitSignals quit(100ms, nullptr);
        quit.setLastWords([&] { std::ofstream(file) << "written by the signal thread\n"; });
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(20s);  // a frame that never ends in time
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contentOf(file), "written by the signal thread");
}

// The loop had begun writing the state when the grace ran out: its write is waited for, and the
// signal thread writes nothing over it.
TEST(QuitSignalsDeathTest, AStateTheLoopIsWritingIsNotWrittenTwice) {
  support::TempFolder folder{"quit-signals-twice"};
  const auto file = folder.path() / "window.conf";
  EXPECT_EXIT(
      {
        app::QuitSignals quit(50ms, nullptr);
        quit.setLastWords([&] { std::ofstream(file) << "written by the signal thread\n"; });
        if (!quit.beginWritingState()) std::exit(4);
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(300ms);  // a slow disk
        std::ofstream(file) << "written by the loop\n";
        quit.stateWritten();
        std::this_thread::sleep_for(20s);  // then stuck taking things down
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contentOf(file), "written by the loop");
}

}  // namespace
