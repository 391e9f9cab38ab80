// Routines: when their bodies run, their waits on scaled time, starting them by name or object,
// stopping them, and their end with their scene.
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::kFrame;
using enginetest::Probe;
using platform::Routine;
using platform::RoutineHandle;
using platform::Scene;
using Log = std::shared_ptr<std::vector<std::string>>;

// The log is shared and passed by value, so the coroutine's frame holds its own reference and the
// vector lives at least as long as the routine does.
Routine twoSteps(Log log) {
  log->push_back("before the wait");
  co_await platform::nextFrame();
  log->push_back("after the wait");
}

// Marks the frame and how many updates its behaviour had, each time it resumes.
Routine markEveryFrame(Probe* p, std::vector<std::pair<std::int64_t, int>>* marks) {
  for (;;) {
    // The wait comes before the mark, so the start itself leaves none: a routine started before
    // frame 1 makes its first mark on frame 1.
    co_await platform::nextFrame();
    marks->push_back({p->engine().frameCount(), p->updates});
  }
}

// Both results start at -1 in the callers. The start frame is written during the startRoutine
// call, the resume frame only after the wait, so a resume frame still at -1 means the wait has not
// ended.
Routine markResume(Probe* p, platform::Wait w, std::int64_t* startedAt, std::int64_t* resumedAt) {
  *startedAt = p->engine().frameCount();
  co_await w;
  *resumedAt = p->engine().frameCount();
}

// Counts resumes, not the start, so n equals the frames lived through. It has no end of its own:
// it must be stopped, or go with its behaviour, and n has to stay valid until then.
Routine countFrames(int* n) {
  for (;;) {
    co_await platform::nextFrame();
    ++*n;
  }
}

using RoutineTest = EngineTest;

TEST_F(RoutineTest, StartingRunsTheBodyAtOnceUpToItsFirstWait) {
  loadNew("Host", [](Scene& s) { s.createObject("Host")->addComponent<Probe>(); });
  Probe* p = scene().findAny("Host")->getComponent<Probe>();
  Log log = std::make_shared<std::vector<std::string>>();
  RoutineHandle h = p->startRoutine(twoSteps(log));
  EXPECT_TRUE(h);
  EXPECT_EQ(*log, (std::vector<std::string>{"before the wait"}));
  EXPECT_TRUE(p->isRunning(h));
  EXPECT_EQ(p->runningRoutines(), 1u);
  frames(1);
  EXPECT_EQ(*log, (std::vector<std::string>{"before the wait", "after the wait"}));
  EXPECT_FALSE(p->isRunning(h));
  EXPECT_EQ(p->runningRoutines(), 0u);
}

TEST_F(RoutineTest, ARoutineAdvancesOncePerFrameAfterTheUpdates) {
  std::vector<std::pair<std::int64_t, int>> marks;
  loadNew("Host", [&](Scene& s) {
    s.createObject("Host")->addComponent<Probe>()->onAwake = [&](Probe& p) {
      p.startRoutine(markEveryFrame(&p, &marks));
    };
  });
  frames(3);
  // Frame F's resume sees F updates: the update of its own frame has run.
  EXPECT_EQ(marks, (std::vector<std::pair<std::int64_t, int>>{{1, 1}, {2, 2}, {3, 3}}));
}

// When a routine resumes after its wait, counted in frames from the frame it was started in.
// Started before the first frame (in a creation step) or from an update on frame 5.
TEST_F(RoutineTest, WaitsResumeOnTheRightFrame) {
  struct Case {
    const char* name;
    // Scaled seconds become frames of 1/60 s: at scale 0.5 a frame adds 1/120 s, so one second
    // takes 120 frames. A wait of zero seconds still gives up the current frame.
    platform::Wait wait;
    float timeScale;
    std::int64_t framesLater;
  };
  const Case cases[] = {
      {"next frame", platform::nextFrame(), 1, 1},
      {"no seconds", platform::seconds(0), 1, 1},
      {"one second at 60 fps", platform::seconds(1), 1, 60},
      {"half a second", platform::seconds(0.5), 1, 30},
      {"one second at half speed", platform::seconds(1), 0.5f, 120},
      {"one second at double speed", platform::seconds(1), 2, 30},
  };
  for (bool fromUpdate : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromUpdate ? ", started from an update" : ", started at creation"));
      // Each case gets its own engine, so the frame count starts at 0 and no time scale carries
      // over from the case before.
      enginetest::TempFolder f;
      platform::Engine e(enginetest::quietConfig(f.path()));
      std::int64_t startedAt = -1, resumedAt = -1;
      e.scenes().add("Host", [&](Scene& s) {
        auto* p = s.createObject("Host")->addComponent<Probe>();
        auto begin = [&](Probe& self) {
          self.startRoutine(markResume(&self, c.wait, &startedAt, &resumedAt));
        };
        // The hook keeps a copy of begin, which is local to this building function and gone by the
        // time frame 5 runs. What begin refers to lives outside the function, until the case ends.
        if (fromUpdate)
          p->onUpdate = [begin](Probe& self) {
            if (self.updates == 5) begin(self);
          };
        else
          p->onAwake = begin;
      });
      e.loadScene("Host");
      // Set after the load, when a routine from the creation step is already waiting. The half
      // speed case still expects 120 frames, so a wait must follow the scale as frames pass, not
      // turn seconds into frames at its start.
      e.time().setTimeScale(c.timeScale);
      // The limit keeps a wait that never ends from hanging the test. The longest case needs 125
      // frames: a start on frame 5 and 120 more.
      for (int i = 0; i < 300 && resumedAt < 0; ++i) e.frame(kFrame);
      EXPECT_EQ(startedAt, fromUpdate ? 5 : 0);
      EXPECT_EQ(resumedAt - startedAt, c.framesLater);
    }
  }
}

TEST_F(RoutineTest, ASecondsWaitDoesNotEndWhileTimeStands) {
  std::int64_t startedAt = -1, resumedAt = -1;
  int nextFrames = 0;
  loadNew("Host", [&](Scene& s) {
    s.createObject("Host")->addComponent<Probe>()->onAwake = [&](Probe& p) {
      p.startRoutine(markResume(&p, platform::seconds(0.1), &startedAt, &resumedAt));
      p.startRoutine(countFrames(&nextFrames));
    };
  });
  engine.time().setTimeScale(0);
  frames(120);
  EXPECT_EQ(resumedAt, -1);
  EXPECT_EQ(nextFrames, 120) << "a frame wait is not a time wait: it goes on while time stands";
  engine.time().setTimeScale(1);
  frames(6);
  // 120 frames at scale 0 add nothing to the wait; then 0.1 s takes 6 frames of 1/60 s, which
  // makes 126.
  EXPECT_EQ(resumedAt, 126);
}

// Opens a door routine by name; counts the times it opened.
class Door : public Probe {
 public:
  BRAKKON_COMPONENT(Door)
  int opened = 0;
  void awake() override {
    // What is registered is a function that makes the routine, not a routine: each start calls
    // open() again and gets a coroutine of its own. Registering before the base step means the
    // name is already known to whatever that step runs.
    registerRoutine("Open", [this] { return open(); });
    Probe::awake();
  }

 private:
  Routine open() {
    co_await platform::nextFrame();
    ++opened;
  }
};

TEST_F(RoutineTest, ARoutineStartsByName) {
  loadNew("Host", [](Scene& s) { s.createObject("Door")->addComponent<Door>(); });
  Door* d = scene().findAny("Door")->getComponent<Door>();
  RoutineHandle a = d->startRoutine("Open");
  RoutineHandle b = d->startRoutine("Open");
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_NE(a, b);
  EXPECT_EQ(d->runningRoutines(), 2u);
  frames(1);
  // Both routines resume on the same frame and each adds one, so starting a name again neither
  // replaces nor restarts the first.
  EXPECT_EQ(d->opened, 2);
}

TEST_F(RoutineTest, AnUnknownNameIsLoggedAndStartsNothing) {
  loadNew("Host", [](Scene& s) { s.createObject("Door")->addComponent<Door>(); });
  Door* d = scene().findAny("Door")->getComponent<Door>();
  RoutineHandle h = d->startRoutine("Slam");
  EXPECT_FALSE(h);
  EXPECT_EQ(d->runningRoutines(), 0u);
  EXPECT_TRUE(logged("Slam"));
  // The object and its class are both called Door, so this check does not tell which of the two
  // the line names.
  EXPECT_TRUE(logged("Door"));
  // A routine started by mistake would get past its one-frame wait here and show in the count.
  frames(1);
  EXPECT_EQ(d->opened, 0);
}

TEST_F(RoutineTest, StoppingByHandleEndsThatRoutineOnly) {
  int stopped = 0, kept = 0;
  loadNew("Host", [](Scene& s) { s.createObject("Host")->addComponent<Probe>(); });
  Probe* p = scene().findAny("Host")->getComponent<Probe>();
  RoutineHandle hs = p->startRoutine(countFrames(&stopped));
  RoutineHandle hk = p->startRoutine(countFrames(&kept));
  frames(2);
  p->stopRoutine(hs);
  EXPECT_FALSE(p->isRunning(hs));
  EXPECT_TRUE(p->isRunning(hk));
  p->stopRoutine(RoutineHandle{});  // no routine: nothing happens
  p->stopRoutine(hs);               // already stopped: nothing happens
  // The stopped count stays at the 2 frames before the stop, while the kept one goes on to 2 + 3 =
  // 5.
  frames(3);
  EXPECT_EQ(stopped, 2);
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(p->runningRoutines(), 1u);
  p->stopAllRoutines();
  frames(1);
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(p->runningRoutines(), 0u);
}

// The handle is read through a pointer because it does not exist yet when the coroutine is made:
// the caller stores it once startRoutine returns. The body must therefore not read it before its
// first wait.
Routine stopsItself(Probe* p, RoutineHandle* self, int* runs) {
  for (;;) {
    co_await platform::nextFrame();
    ++*runs;
    if (*runs == 3) p->stopRoutine(*self);  // the body goes on to its next wait, and ends there
  }
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  int runs = 0, other = 0;
  RoutineHandle self;
  loadNew("Host", [](Scene& s) { s.createObject("Host")->addComponent<Probe>(); });
  Probe* p = scene().findAny("Host")->getComponent<Probe>();
  self = p->startRoutine(stopsItself(p, &self, &runs));
  p->startRoutine(countFrames(&other));
  // The stop on frame 3 happens while routines are being resumed. The neighbour's 10 counts show
  // that it missed no frame because of it.
  frames(10);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(other, 10);
  EXPECT_FALSE(p->isRunning(self));
}

Routine stopsAllAtOnce(Probe* p, int* runs) {
  ++*runs;
  p->stopAllRoutines();  // while it is still being started
  co_await platform::nextFrame();
  // Must not be reached: the stop came during the start, so the routine ends at the wait above and
  // runs stays 1.
  ++*runs;
}

TEST_F(RoutineTest, ARoutineMayStopEverythingWhileItIsBeingStarted) {
  int runs = 0;
  loadNew("Host", [](Scene& s) { s.createObject("Host")->addComponent<Probe>(); });
  Probe* p = scene().findAny("Host")->getComponent<Probe>();
  RoutineHandle h = p->startRoutine(stopsAllAtOnce(p, &runs));
  EXPECT_FALSE(p->isRunning(h));
  frames(3);
  EXPECT_EQ(runs, 1);
}

Routine startsAnother(Probe* p, int* inner) {
  co_await platform::nextFrame();
  p->startRoutine(countFrames(inner));
  // Keeps the outer routine alive well past the test's 3 frames, so that the count of running
  // routines is 2 and not 1.
  co_await platform::seconds(100);
}

TEST_F(RoutineTest, ARoutineStartedByARoutineWaitsForTheNextFrame) {
  int inner = 0;
  loadNew("Host", [](Scene& s) { s.createObject("Host")->addComponent<Probe>(); });
  Probe* p = scene().findAny("Host")->getComponent<Probe>();
  p->startRoutine(startsAnother(p, &inner));
  frames(1);  // the inner routine starts here, up to its first wait
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(p->runningRoutines(), 2u);
  frames(2);
  // Frame 1 only brought the inner routine to its first wait; frames 2 and 3 each resumed it once.
  EXPECT_EQ(inner, 2);
}

// Sets a flag when the routine's frame is destroyed, whether it finished or not.
struct EndFlag {
  bool* ended;
  ~EndFlag() { *ended = true; }
};

Routine heldBySceneA(int* runs, bool* ended) {
  // A local of the coroutine: destroying the suspended frame runs its destructor. As the loop has
  // no exit, the flag can only be set by the routine being ended from outside.
  EndFlag flag{ended};
  for (;;) {
    co_await platform::seconds(kFrame);
    ++*runs;
  }
}

TEST_F(RoutineTest, ASceneSwitchEndsTheOldScenesRoutines) {
  int runs = 0;
  bool ended = false;
  engine.scenes().add("B", [](Scene& s) { s.createObject("Other"); });
  loadNew("A", [&](Scene& s) {
    s.createObject("Host")->addComponent<Probe>()->onAwake = [&](Probe& p) {
      p.startRoutine(heldBySceneA(&runs, &ended));
    };
  });
  frames(3);
  // The later check is made relative to this count, so the test does not depend on how many waits
  // of exactly one frame's length end within three frames.
  const int before = runs;
  EXPECT_GT(before, 0);
  EXPECT_FALSE(ended);
  engine.loadScene("B");
  frames(1);  // the switch happens at this frame's end
  ASSERT_EQ(engine.activeSceneName(), "B");
  EXPECT_TRUE(ended) << "the routine outlived its scene";
  const int atSwitch = runs;
  frames(10);
  EXPECT_EQ(runs, atSwitch);
  // The old scene still lives through the frame that makes the switch, so its routine resumes once
  // more before it ends.
  EXPECT_EQ(atSwitch, before + 1);
}

TEST_F(RoutineTest, DestroyingTheObjectEndsItsRoutines) {
  int runs = 0;
  bool ended = false;
  loadNew("A", [&](Scene& s) {
    s.createObject("Host")->addComponent<Probe>()->onAwake = [&](Probe& p) {
      p.startRoutine(heldBySceneA(&runs, &ended));
    };
    s.createObject("Bystander");
  });
  frames(2);
  // The scene itself stays loaded, so here the flag can only come from the object's own end, not
  // from a scene switch.
  scene().destroy(scene().find("Host"));
  frames(1);
  EXPECT_TRUE(ended);
  // Read after the frame that carries out the destruction, so the test leaves open whether the
  // routine still resumed during it.
  const int after = runs;
  frames(5);
  EXPECT_EQ(runs, after);
}

}  // namespace
