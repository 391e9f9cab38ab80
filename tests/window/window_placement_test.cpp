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

// Formats each placement and parses the text straight back, so the writer and the reader must
// agree on key names, number format and limits. No file is involved here.
TEST(WindowPlacement, WhatIsWrittenReadsBackTheSame) {
  // The extremes matter most: a negative x for a display left of the origin, the smallest allowed
  // size, and the largest offset and side. The limits are therefore inclusive; a parser that
  // refused the exact limit would fail here.
  const WindowPlacement cases[] = {
      {0, 0, 540, 960, false},
      {-1800, 40, 1080, 1920, true},
      {3000, -200, platform::kMinWindowWidth, platform::kMinWindowHeight, false},
      {platform::kMaxWindowOffset, -platform::kMaxWindowOffset, platform::kMaxWindowSide,
       platform::kMaxWindowSide, true},
  };
  for (const WindowPlacement& p : cases) {
    std::string problem;
    auto back = platform::parseWindowPlacement(platform::formatWindowPlacement(p), problem);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, p) << platform::formatWindowPlacement(p);
  }
}

TEST(WindowPlacement, ADamagedFileIsRefusedNamingWhatIsWrong) {
  const std::string good = "x = 10\ny = 20\nwidth = 540\nheight = 960\nfullscreen = 0\n";
  std::string problem;
  // Tolerated on reading: comments, blank lines, spaces around keys and values, a carriage return
  // before the newline, keys in another order, and an unknown key such as zoom.
  auto p = platform::parseWindowPlacement(
      "# note\n\n  width=600 \nheight = 900\r\nx=-5\ny=7\nfullscreen=1\nzoom = 3\n", problem);
  ASSERT_TRUE(p) << problem;
  EXPECT_EQ(*p, (WindowPlacement{-5, 7, 600, 900, true}));

  struct Case {
    std::string text;
    const char* says;
  };
  // Each text breaks one rule, and the message must name the key with its raw value, or the
  // missing key. Numbers must be whole and fill the value: trailing letters, a leading plus and a
  // decimal point are refused. The twenty-digit y does not fit in 64 bits, so it must be refused
  // rather than wrapped.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared so that a message left by the previous case cannot satisfy the search below.
    problem.clear();
    EXPECT_FALSE(platform::parseWindowPlacement(c.text, problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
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
  // Centring on the laptop gives x = (1920 - 540) / 2 = 690 and y = (1050 - 960) / 2 = 45. Sliding
  // in from the right gives x = 1920 - 540 = 1380: 220 columns were still visible there, against
  // only 20 in the sliver case, which is centred instead. A window too big is cut on each side
  // separately, so 1080 x 1920 becomes 1080 x 1050 and loses its shape. The fullscreen flag
  // survives every move.
  const Case cases[] = {
      {"on its display: untouched", {100, 50, 540, 960, false}, {laptop}, {100, 50, 540, 960, false}},
      {"on the second display: stays there",
       {2500, 100, 540, 960, true},
       {laptop, rightMonitor},
       {2500, 100, 540, 960, true}},
      {"that display unplugged: centred on the first",
       {2500, 100, 540, 960, true},
       {laptop},
       {690, 45, 540, 960, true}},
      {"hanging over the right edge: slid in",
       {1700, 10, 540, 960, false},
       {laptop},
       {1380, 10, 540, 960, false}},
      {"only a sliver on screen: centred", {1900, 10, 540, 960, false}, {laptop}, {690, 45, 540, 960, false}},
      {"title bar above the display: centred",
       {100, -30, 540, 960, false},
       {laptop},
       {690, 45, 540, 960, false}},
      {"larger than today's display: shrunk and kept on it",
       {0, 0, 1080, 1920, false},
       {laptop},
       {0, 0, 1080, 1050, false}},
      {"a smaller monitor far away: centred and shrunk to it",
       {-3000, 0, 540, 960, false},
       {{0, 0, 800, 600}},
       {130, 0, 540, 600, false}},
      {"a display that reports no size is passed over",
       {100, 50, 540, 960, false},
       {{0, 0, 0, 0}, laptop},
       {100, 50, 540, 960, false}},
      {"no display to go by: unchanged", {-3000, 0, 540, 960, false}, {}, {-3000, 0, 540, 960, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::placeOnDisplays(c.last, c.now), c.expected)
        << platform::formatWindowPlacement(platform::placeOnDisplays(c.last, c.now));
  }
}

// Unlike a remembered window, which is cut side by side, a first window is scaled as a whole, so
// its proportions hold up to rounding.
TEST(WindowPlacement, AFirstLaunchFitsTheFirstDisplayKeepingItsShape) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<DisplayArea> now;
    WindowPlacement expected;
  };
  // On the 1024 x 768 display the height becomes nine tenths of 768, 691 after rounding down, and
  // the width 691 * 540 / 960 = 388. Centring then gives x = (1024 - 388) / 2 = 318 and y = 38. A
  // display's own origin is added: 1920 + (2560 - 540) / 2 = 2930 and 100 + (1440 - 960) / 2 =
  // 340.
  const Case cases[] = {
      {"room enough: as asked, centred", 540, 960, {{0, 0, 1920, 1080}}, {690, 60, 540, 960, false}},
      {"too tall: smaller, still 9:16", 540, 960, {{0, 0, 1024, 768}}, {318, 38, 388, 691, false}},
      {"on a display right of the origin", 540, 960, {{1920, 100, 2560, 1440}}, {2930, 340, 540, 960, false}},
      {"a display without a size is passed over",
       540,
       960,
       {{0, 0, 0, 0}, {0, 0, 1920, 1080}},
       {690, 60, 540, 960, false}},
      {"no display: as asked", 540, 960, {}, {0, 0, 540, 960, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement p = platform::firstPlacement(c.width, c.height, c.now);
    EXPECT_EQ(p, c.expected) << platform::formatWindowPlacement(p);
  }
}

// The steps share one log that is never cleared, so the expected sizes accumulate: none after the
// good loads, then one more line for each unreadable path. Reordering the steps changes the
// counts.
TEST(WindowPlacement, TheFileRoundTripsAndItsDamageIsLoggedOnce) {
  TempFolder work;
  std::vector<std::string> log;
  auto logger = [&](const std::string& l) { log.push_back(l); };
  // Neither folder exists yet, so the first save has to create both.
  const auto file = work.path() / "config" / "brakkon" / "window.conf";

  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  EXPECT_TRUE(log.empty()) << "a first launch is not damage";

  const WindowPlacement p{-400, 120, 720, 1280, true};
  std::string error;
  ASSERT_TRUE(platform::saveWindowPlacement(file, p, error)) << error;
  auto back = platform::loadWindowPlacement(file, logger);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);
  EXPECT_TRUE(log.empty());
  // Written whole by a rename: nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);

  // Saving over an existing file must replace the earlier placement completely.
  const WindowPlacement q{5, 6, 300, 500, false};
  ASSERT_TRUE(platform::saveWindowPlacement(file, q, error)) << error;
  // An empty optional never equals a placement, so this also fails if nothing was loaded.
  EXPECT_EQ(platform::loadWindowPlacement(file, logger), q);

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load reads it.
  std::ofstream(file, std::ios::trunc) << "x = 1\nwidth = banana\n";
  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];

  // One long line of comment characters holds no keys, so it is refused and adds its own log line.
  std::ofstream(file, std::ios::trunc) << std::string(5000, '#');
  EXPECT_FALSE(platform::loadWindowPlacement(file, logger));
  EXPECT_EQ(log.size(), 2u);

  // A folder at the path exists but cannot be read as a file, so it is logged, unlike the missing
  // file at the start.
  const auto folder = work.path() / "folder.conf";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(platform::loadWindowPlacement(folder, logger));
  EXPECT_EQ(log.size(), 3u);

  // A file where the folder should be: the save fails and says why.
  const auto blocked = work.path() / "blocker";
  std::ofstream(blocked) << "x";
  // Emptied first, so that any text found afterwards comes from the failing save.
  error.clear();
  EXPECT_FALSE(platform::saveWindowPlacement(blocked / "brakkon" / "window.conf", p, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
