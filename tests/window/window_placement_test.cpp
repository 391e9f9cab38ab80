// The window's remembered place: its file written and read back, damaged files refused with a
// line in the log, and a place from last time brought back onto the displays there are now.
#include "platform/window/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using enginetest::TempFolder;
using platform::DisplayArea;
using platform::WindowPlacement;

// Formatting and parsing must be exact inverses, because the window's place goes through both at
// each save and load; a field lost on either side would show up here as an unequal placement.
TEST(WindowPlacement, WhatIsWrittenReadsBackTheSame) {
  // The values sit on the edges as well as inside them: negative positions as on a display left of
  // or above the first, the smallest and largest sizes, the largest offset with both signs, and a
  // frame side at its maximum. The limits themselves must therefore be accepted; the next test
  // refuses values past them.
  const WindowPlacement cases[] = {
      {0, 0, 540, 960, false, {}},
      {-1800, 40, 1080, 1920, true, {}},
      {3000, -200, platform::kMinWindowWidth, platform::kMinWindowHeight, false, {}},
      {platform::kMaxWindowOffset,
       -platform::kMaxWindowOffset,
       platform::kMaxWindowSide,
       platform::kMaxWindowSide,
       true,
       {}},
      {381, 51, 518, 921, false, {1, 20, 1, 5}},
      {0, 0, 540, 960, false, {platform::kMaxFrameSide, 0, 0, platform::kMaxFrameSide}},
  };
  for (const WindowPlacement& p : cases) {
    std::string problem;
    auto back = platform::parseWindowPlacement(platform::formatWindowPlacement(p), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, p) << platform::formatWindowPlacement(p);
  }
}

// A placement is all or nothing: one bad or absent required key yields no value at all, and the
// problem text has to name the key or line so that the log is of use.
TEST(WindowPlacement, ADamagedFileIsRefusedNamingWhatIsWrong) {
  const std::string good = "x = 10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n";
  std::string problem;
  // Harmless variation is accepted: a note, a blank line, spaces around keys and values or none, a
  // carriage return before the newline, keys in another order, and an unknown key such as zoom.
  auto p = platform::parseWindowPlacement(
      "# note\n\n  width=600 \nheight = 900\r\nx=-5\ny=7\nfullscreen=1\nzoom = 3\n", problem);
  ASSERT_TRUE(p) << problem;
  EXPECT_EQ(*p, (WindowPlacement{-5, 7, 600, 900, true, {}}));

  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"", "no x"},
      {"x = 10\ny = 20\nwidth = 540\nheight = 960\n", "no fullscreen"},
      {good + "garbage\n", "line 6 is not"},
      {"x = 10abc\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n", "x = \"10abc\""},
      {"x = +10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n", "x = \"+10\""},
      {"x = 10\ny = 2.5\nwidth = 540\nheight = 960\nfullscreen = 0\n", "y = \"2.5\""},
      {"x = 10\ny = 20\nwidth = 89\nheight = 960\nfullscreen = 0\n", "width = \"89\""},
      {"x = 10\ny = 20\nwidth = 540\nheight = 16385\nfullscreen = 0\n", "height = \"16385\""},
      {"x = 10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 2\n", "fullscreen = \"2\""},
      {"x = 1000001\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n", "x = \"1000001\""},
      {"x = 10\ny = 99999999999999999999\nwidth = 540\nheight = 960\nfullscreen = 0\n", "y = "},
      {"x = 10\ny = 20\nwidth =\nheight = 960\nfullscreen = 0\n", "width = \"\""},
      {good + "frameTop = -1\n", "frameTop = \"-1\""},
      {good + "frameBottom = 1001\n", "frameBottom = \"1001\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case, so that a message left by the case before cannot satisfy the search
    // below.
    problem.clear();
    EXPECT_FALSE(platform::parseWindowPlacement(c.text, problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

// A file from before the frame was kept reads as a window without one; a frame read back is
// the one written.
TEST(WindowPlacement, TheFramesKeysMayBeMissing) {
  std::string problem;
  auto old =
      platform::parseWindowPlacement("x = 10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n", problem);
  ASSERT_TRUE(old) << problem;
  EXPECT_EQ(old->frame, platform::FrameExtents{});
  // Frame sides are independent of each other: only top and left are given here, and right and
  // bottom stay 0. The extents are listed as left, top, right, bottom.
  auto some = platform::parseWindowPlacement(
      "x = 10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\nframeTop = 20\nframeLeft = 1\n", problem);
  ASSERT_TRUE(some) << problem;
  EXPECT_EQ(some->frame, (platform::FrameExtents{1, 20, 0, 0}));
}

// The window manager puts a new window's frame where the window asks to be, and the inside lands
// below the title bar and right of the border; what is remembered is the inside. Launch after
// launch, asked for at its frame's place, the window stays put, where asking for the inside's
// place would walk it a frame's width and height down the screen each time.
TEST(WindowPlacement, RelaunchesUnderAWindowManagerDoNotMoveTheWindow) {
  const platform::FrameExtents frame{1, 20, 1, 5};
  const std::vector<DisplayArea> screen{{0, 0, 1280, 1024}};
  // The remembered position is that of the inside, so with no frame known the first launch asks
  // for 381,51 and the inside lands at 382,71.
  WindowPlacement remembered{381, 51, 518, 921, false, {}};  // a first launch: no frame known yet
  WindowPlacement first{};
  for (int launch = 0; launch < 6; ++launch) {
    SCOPED_TRACE(launch);
    WindowPlacement asked = platform::placeOnDisplays(remembered, screen);
    int x = 0, y = 0;
    platform::framePosition(asked, x, y);
    // What the window manager makes of it, and what the game remembers at the close.
    WindowPlacement seen{x + frame.left, y + frame.top, asked.width, asked.height, false, frame};
    // The baseline is taken from the second launch, the first that knows the frame. It asks for
    // 382 - 1 and 71 - 20, which is 381,51 again, so the inside returns to 382,71 and each later
    // launch must match it.
    if (launch == 1) first = seen;
    if (launch > 1) {
      EXPECT_EQ(seen, first);
    }
    remembered = seen;
  }
}

// A window remembered where its inside fits but its frame would not is moved in, frame and all.
TEST(WindowPlacement, TheWholeFrameComesInsideTheUsableArea) {
  const std::vector<DisplayArea> usable{{0, 30, 1280, 994}};  // a panel along the top
  struct Case {
    const char* name;
    WindowPlacement last, expected;
  };
  // The area spans y 30 to 1024. In the first case the frame would end at 120 + 921 + 5 = 1046, so
  // the inside moves up to 1024 - 5 - 921 = 98. In the second the title bar would start at 20,
  // above the area; the framed window is 520 x 825, so centring gives x = 380 + 1 and y = 30 + 84
  // + 20. In the fourth the frame takes 25 of the 994 rows and leaves 969 for the inside.
  const Case cases[] = {
      {"bottom border past the edge: lifted",
       {700, 120, 518, 921, false, {1, 20, 1, 5}},
       {700, 98, 518, 921, false, {1, 20, 1, 5}}},
      {"title bar under the panel: centred, as a title bar off the display is",
       {700, 40, 518, 800, false, {1, 20, 1, 5}},
       {381, 134, 518, 800, false, {1, 20, 1, 5}}},
      {"left border off the screen: slid right",
       {0, 100, 518, 800, false, {4, 20, 4, 4}},
       {4, 100, 518, 800, false, {4, 20, 4, 4}}},
      {"taller than the area with its frame: shrunk to fit",
       {100, 100, 518, 1000, false, {1, 20, 1, 5}},
       {100, 50, 518, 969, false, {1, 20, 1, 5}}},
      {"no frame: the inside itself fits", {700, 98, 518, 921, false, {}}, {700, 98, 518, 921, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement got = platform::placeOnDisplays(c.last, usable);
    EXPECT_EQ(got, c.expected) << platform::formatWindowPlacement(got);
  }
}

TEST(WindowPlacement, ComesBackOnScreenWhateverDisplaysThereAreNow) {
  const DisplayArea laptop{0, 0, 1920, 1050};
  const DisplayArea rightMonitor{1920, 0, 2560, 1400};
  struct Case {
    const char* name;
    WindowPlacement last;
    std::vector<DisplayArea> now;
    WindowPlacement expected;
  };
  // Centring on the laptop gives (1920 - 540) / 2 = 690 and (1050 - 960) / 2 = 45. A window that
  // still shows enough is only slid, to 1920 - 540 = 1380, while one with 20 columns left on
  // screen is centred. Shrinking cuts only the side that is too long, so 1080 x 1920 becomes 1080
  // x 1050 and loses its shape. The fullscreen flag survives a move to another display.
  const Case cases[] = {
      {"on its display: untouched", {100, 50, 540, 960, false, {}}, {laptop}, {100, 50, 540, 960, false, {}}},
      {"on the second display: stays there",
       {2500, 100, 540, 960, true, {}},
       {laptop, rightMonitor},
       {2500, 100, 540, 960, true, {}}},
      {"that display unplugged: centred on the first",
       {2500, 100, 540, 960, true, {}},
       {laptop},
       {690, 45, 540, 960, true, {}}},
      {"hanging over the right edge: slid in",
       {1700, 10, 540, 960, false, {}},
       {laptop},
       {1380, 10, 540, 960, false, {}}},
      {"only a sliver on screen: centred",
       {1900, 10, 540, 960, false, {}},
       {laptop},
       {690, 45, 540, 960, false, {}}},
      {"title bar above the display: centred",
       {100, -30, 540, 960, false, {}},
       {laptop},
       {690, 45, 540, 960, false, {}}},
      {"larger than today's display: shrunk and kept on it",
       {0, 0, 1080, 1920, false, {}},
       {laptop},
       {0, 0, 1080, 1050, false, {}}},
      {"a smaller monitor far away: centred and shrunk to it",
       {-3000, 0, 540, 960, false, {}},
       {{0, 0, 800, 600}},
       {130, 0, 540, 600, false, {}}},
      {"a display that reports no size is passed over",
       {100, 50, 540, 960, false, {}},
       {{0, 0, 0, 0}, laptop},
       {100, 50, 540, 960, false, {}}},
      {"no display to go by: unchanged",
       {-3000, 0, 540, 960, false, {}},
       {},
       {-3000, 0, 540, 960, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::placeOnDisplays(c.last, c.now), c.expected)
        << platform::formatWindowPlacement(platform::placeOnDisplays(c.last, c.now));
  }
}

// Unlike a remembered window, which may be cut on one side, a first window is scaled on both sides
// together.
TEST(WindowPlacement, AFirstLaunchFitsTheFirstDisplayKeepingItsShape) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<DisplayArea> now;
    WindowPlacement expected;
  };
  // On the 768-row display the height becomes 691, nine tenths of it rounded down, and the width
  // 388, nine sixteenths of that rounded down. The leftover space is halved, also rounding down:
  // (1024 - 388) / 2 = 318 and (768 - 691) / 2 = 38. On the display that starts at 1920,100 its
  // origin is added after centring: 1920 + 1010 and 100 + 240.
  const Case cases[] = {
      {"room enough: as asked, centred", 540, 960, {{0, 0, 1920, 1080}}, {690, 60, 540, 960, false, {}}},
      {"too tall: smaller, still 9:16", 540, 960, {{0, 0, 1024, 768}}, {318, 38, 388, 691, false, {}}},
      {"on a display right of the origin",
       540,
       960,
       {{1920, 100, 2560, 1440}},
       {2930, 340, 540, 960, false, {}}},
      {"a display without a size is passed over",
       540,
       960,
       {{0, 0, 0, 0}, {0, 0, 1920, 1080}},
       {690, 60, 540, 960, false, {}}},
      {"no display: as asked", 540, 960, {}, {0, 0, 540, 960, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement p = platform::firstPlacement(c.width, c.height, c.now);
    EXPECT_EQ(p, c.expected) << platform::formatWindowPlacement(p);
  }
}

// The log is never emptied between the steps, so its growing size shows that each refused load
// adds exactly one line and that successful loads add none.
TEST(WindowPlacement, TheFileRoundTripsAndItsDamageIsLoggedOnce) {
  TempFolder work;
  std::vector<std::string> log;
  auto logger = [&](const std::string& l) { log.push_back(l); };
  // Neither folder above the file exists yet, so the save has to create them both.
  const auto file = work.path() / "config" / "brakkon" / "window.conf";

  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  EXPECT_TRUE(log.empty()) << "a first launch is not damage";

  const WindowPlacement p{-400, 120, 720, 1280, true, {}};
  std::string error;
  ASSERT_TRUE(platform::saveWindowPlacement(file, p, error)) << error;
  auto back = platform::loadWindowPlacement(file, logger);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);
  EXPECT_TRUE(log.empty());
  // Written whole by a rename: nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

  // A second save must replace the file already there, not fail on it or add to it.
  const WindowPlacement q{5, 6, 300, 500, false, {}};
  ASSERT_TRUE(platform::saveWindowPlacement(file, q, error)) << error;
  // An empty result compares unequal to a placement, so this also fails if nothing was loaded.
  EXPECT_EQ(platform::loadWindowPlacement(file, logger), q);

  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // load that follows.
  std::ofstream(file, std::ios::trunc) << "x = 1\nwidth = banana\n";
  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];

  // One long note line holds no key, so there is no placement to read from it.
  std::ofstream(file, std::ios::trunc) << std::string(5000, '#');
  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  EXPECT_EQ(log.size(), 2u);

  // A folder under the file's name is logged, unlike a path where nothing exists: only the latter
  // counts as a first launch.
  const auto folder = work.path() / "folder.conf";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(platform::loadWindowPlacement(folder, logger));
  EXPECT_EQ(log.size(), 3u);

  // A file where the folder should be: the save fails and says why.
  const auto blocked = work.path() / "blocker";
  std::ofstream(blocked) << "x";
  // Emptied first, so that any text found afterwards comes from this failed save.
  error.clear();
  EXPECT_FALSE(platform::saveWindowPlacement(blocked / "brakkon" / "window.conf", p, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
