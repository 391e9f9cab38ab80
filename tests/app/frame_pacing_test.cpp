// The loop's timekeeping on a made-up clock: deadlines a fixed period apart whatever the
// wake-ups do, a fresh start after a stall, swaps told apart by whether they wait, and the wait
// that keeps reading input.
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/application.h"
#include "support/engine_fixture.h"

namespace {

using namespace std::chrono_literals;
using app::FrameClock;

constexpr FrameClock::duration kPeriod = 16667us;

TEST(FrameSchedule, LateWakeUpsDoNotAddUpSoTheAverageIsExact) {
  app::FrameSchedule s(kPeriod);
  FrameClock::time_point t0{};
  s.start(t0);
  // Each wait wakes up late by a varying amount under a period, as sleeps do.
  const FrameClock::duration late[] = {0us, 900us, 2500us, 150us, 4000us, 60us};
  FrameClock::time_point deadline = t0;
  for (int frame = 1; frame <= 600; ++frame) {
    FrameClock::time_point woke = deadline + late[frame % 6];
    deadline = s.next(woke);
    // Due one period after the previous deadline, never after the late wake-up.
    EXPECT_EQ(deadline, t0 + frame * kPeriod) << frame;
  }
  // 600 frames take exactly 10 s of schedule: 60 a second.
  EXPECT_NEAR(std::chrono::duration<double>(deadline - t0).count(), 10.0, 1e-3);
}

TEST(FrameSchedule, AStallStartsTheScheduleAfreshInsteadOfRushing) {
  struct Case {
    const char* name;
    FrameClock::duration pastNextDeadline;  // when the frame ended, after the next one was due
    bool fresh;
  };
  // Up to kCatchUp periods behind, the next frame keeps its place (and starts at once); further
  // behind, the missed frames are dropped.
  const auto catchUp = app::FrameSchedule::kCatchUp * kPeriod;
  const Case cases[] = {{"on time", -kPeriod / 2, false},
                        {"just as the next was due", 0us, false},
                        {"half a period late", kPeriod / 2, false},
                        {"over a period late", kPeriod + 1ms, false},
                        {"just within the catch-up", catchUp - 1us, false},
                        {"just beyond the catch-up", catchUp + 1us, true},
                        {"a second late", 1s, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::FrameSchedule s(kPeriod);
    FrameClock::time_point t0{};
    s.start(t0);
    FrameClock::time_point now = t0 + kPeriod + c.pastNextDeadline;
    FrameClock::time_point next = s.next(now);
    EXPECT_EQ(next, c.fresh ? now : t0 + kPeriod);
    // And the frame after is again one period on.
    EXPECT_EQ(s.next(next), next + kPeriod);
  }
}

TEST(FrameSchedule, AHiccupIsMadeGoodByFramesDueAtOnce) {
  app::FrameSchedule s(kPeriod);
  FrameClock::time_point t0{};
  s.start(t0);
  // The first frame takes three periods: the next three are due already, then the schedule holds.
  FrameClock::time_point now = t0 + 3 * kPeriod + 2ms;
  for (int frame = 1; frame <= 6; ++frame) {
    FrameClock::time_point due = s.next(now);
    EXPECT_EQ(due, t0 + frame * kPeriod) << frame;
    now = std::max(now + 1ms, due);  // quick frames, run as soon as they are due
  }
}

TEST(FramePeriod, IsTheReciprocalOfTheRateAndZeroForNoRate) {
  EXPECT_EQ(app::framePeriod(0), FrameClock::duration::zero());
  EXPECT_EQ(app::framePeriod(-5), FrameClock::duration::zero());
  EXPECT_NEAR(std::chrono::duration<double>(app::framePeriod(60)).count(), 1.0 / 60, 1e-9);
  EXPECT_NEAR(std::chrono::duration<double>(app::framePeriod(144)).count(), 1.0 / 144, 1e-9);
}

TEST(SwapWatch, TellsSwapsThatWaitFromSwapsThatDoNot) {
  const double refresh = 1.0 / 60;
  struct Case {
    const char* name;
    std::vector<double> intervals;
    bool wait;
  };
  auto repeat = [](std::vector<double> pattern, int frames) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) out.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    return out;
  };
  const int n = app::SwapWatch::kFrames;
  const Case cases[] = {
      {"held to the refresh", repeat({refresh, refresh * 1.01, refresh * 0.99}, 3 * n), true},
      // A slow machine missing refreshes: frames come no faster than the display.
      {"slower than the refresh", repeat({refresh * 2}, 3 * n), true},
      {"hundreds a second", repeat({0.002, 0.003}, n), false},
      // A few quick frames among held ones (a swap that had nothing to wait for) are not enough.
      {"a few quick among held", repeat({refresh, refresh, 0.001}, 3 * n), true},
      {"mostly quick", repeat({0.001, 0.001, refresh}, n), false},
      {"held, then no longer waiting",
       [&] {
         auto v = repeat({refresh}, 2 * n);
         auto quick = repeat({0.001}, n);
         v.insert(v.end(), quick.begin(), quick.end());
         return v;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::SwapWatch w(refresh);
    for (double i : c.intervals) w.frame(i);
    EXPECT_EQ(w.swapsWait(), c.wait);
  }
  // Fewer frames than a window decide nothing.
  app::SwapWatch early(refresh);
  for (int i = 0; i < n - 1; ++i) early.frame(0.001);
  EXPECT_TRUE(early.swapsWait());
  // Once seen not waiting, held frames later do not bring the trust back.
  app::SwapWatch once(refresh);
  for (int i = 0; i < n; ++i) once.frame(0.001);
  for (int i = 0; i < 3 * n; ++i) once.frame(refresh);
  EXPECT_FALSE(once.swapsWait());
}

// A clock that moves only when the wait sleeps, by what it asked for plus a late wake-up.
struct FakeClock {
  FrameClock::time_point now{};
  FrameClock::duration oversleep = 60us;
  std::vector<FrameClock::time_point> polls;
  std::vector<FrameClock::time_point> sleptUntil;
  app::WaitClock clock() {
    app::WaitClock c;
    c.now = [this] { return now; };
    c.sleepUntil = [this](FrameClock::time_point t) {
      sleptUntil.push_back(t);
      now = std::max(now, t) + oversleep;
    };
    return c;
  }
};

TEST(WaitUntil, ReadsInputEveryHalfMillisecondWhileSleepingToTheDeadline) {
  FakeClock f;
  FrameClock::time_point deadline = f.now + 12ms;
  bool open = app::waitUntil(
      deadline,
      [&] {
        f.polls.push_back(f.now);
        return true;
      },
      f.clock());
  EXPECT_TRUE(open);
  ASSERT_GE(f.polls.size(), 2u);
  // It slept (no spinning: every poll but the last is followed by a sleep) ...
  EXPECT_EQ(f.sleptUntil.size() + 1, f.polls.size());
  // ... never past the deadline, and input was read at least every step plus the oversleep.
  for (FrameClock::time_point t : f.sleptUntil) EXPECT_LE(t, deadline);
  for (std::size_t i = 1; i < f.polls.size(); ++i)
    EXPECT_LE(f.polls[i] - f.polls[i - 1], app::kPollStep + f.oversleep) << i;
  EXPECT_GE(f.polls.back(), deadline);
  // 12 ms at half a millisecond a step, give or take the late wake-ups.
  EXPECT_GE(f.polls.size(), 20u);
}

TEST(WaitUntil, PollsOnceWhenLateAndStopsWhenTheWindowCloses) {
  FakeClock late;
  late.now = FrameClock::time_point{} + 1s;
  int polls = 0;
  EXPECT_TRUE(app::waitUntil(
      FrameClock::time_point{}, [&] { return ++polls, true; }, late.clock()));
  EXPECT_EQ(polls, 1);
  EXPECT_TRUE(late.sleptUntil.empty());

  FakeClock closing;
  polls = 0;
  // The window closes at the fourth reading: the wait ends there, well before its deadline.
  EXPECT_FALSE(app::waitUntil(
      closing.now + 1s, [&] { return ++polls < 4; }, closing.clock()));
  EXPECT_EQ(polls, 4);
  EXPECT_LT(closing.now, FrameClock::time_point{} + 10ms);
}

// A window closed or a signal during a long run of frames ends the run at the next frame.
TEST(ApplicationFrames, ALongRunStopsAtTheFirstFrameAfterAStopIsAsked) {
  enginetest::TempFolder folder;
  app::Options o;
  o.headless = true;
  o.dataDir = folder.path();
  app::Application a(o);
  a.runFrames(3);
  long long before = a.engine().frameCount();
  int asked = 0;
  a.stopRequested = [&] { return ++asked > 5; };
  a.runFrames(100000);
  EXPECT_EQ(a.engine().frameCount() - before, 5);
  // Without a stop the run is whole.
  a.stopRequested = nullptr;
  a.runFrames(7);
  EXPECT_EQ(a.engine().frameCount() - before, 12);
}

}  // namespace
