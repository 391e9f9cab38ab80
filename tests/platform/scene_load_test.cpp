// Loading scenes: the scene list, synchronous switches at the end of a frame, and asynchronous
// loads with their progress and activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/registries.h"
#include "platform/scene_build_plan.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Probe;
using platform::AsyncLoad;
using platform::Routine;
using platform::Scene;

// Three scenes, each with one object named after it whose behaviour counts its creation step.
class SceneLoadTest : public EngineTest {
 protected:
  // The order of addition sets the positions that loadScene(int) takes: Title 0, Stage 1, Result
  // 2. Each builder captures its name pointer by value, and it points to a string literal, so it
  // is still valid when the scene is built after this loop has ended.
  void SetUp() override {
    for (const char* name : {"Title", "Stage", "Result"})
      engine.scenes().add(
          name, [name](Scene& s) { s.createObject(std::string(name) + "Marker")->addComponent<Probe>(); });
  }
  // Looks in whichever scene is active now, so tests call it again after a switch. Gives nullptr
  // when that scene has no marker object.
  Probe* marker() {
    auto* go = scene().findAny(scene().name() + "Marker");
    return go ? go->getComponent<Probe>() : nullptr;
  }
};

TEST(SceneRegistry, TheListKeepsTheOrderOfAdditionAndMakeFirstMovesOneToTheFront) {
  platform::SceneRegistry r;
  for (const char* name : {"A", "B", "C", "D"}) r.add(name, [](Scene&) {});
  r.add("B", [](Scene&) {});  // added again: replaced, keeps its place
  EXPECT_EQ(r.order(), (std::vector<std::string>{"A", "B", "C", "D"}));
  r.makeFirst("C");
  EXPECT_EQ(r.order(), (std::vector<std::string>{"C", "A", "B", "D"}));
  // Moving the scene that is already first must neither duplicate nor shift anything, and an
  // unknown name is ignored rather than added.
  r.makeFirst("C");
  r.makeFirst("Missing");
  EXPECT_EQ(r.order(), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(r.find("Missing"), nullptr);
  EXPECT_NE(r.find("D"), nullptr);
}

TEST_F(SceneLoadTest, PositionZeroIsTheFirstScene) {
  // The list becomes Stage, Title, Result, so position 0 now means Stage.
  engine.scenes().makeFirst("Stage");
  ASSERT_TRUE(engine.loadScene(0));
  EXPECT_EQ(engine.activeSceneName(), "Stage");
}

TEST_F(SceneLoadTest, ASceneLoadsByNameOrPosition) {
  struct Case {
    const char* name;
    bool byPosition;
    int position;
    const char* scene;
  };
  // Each row asks for a scene other than the one then active (Stage, Result, Title, Result,
  // Stage), so a load that did nothing would fail the name check.
  const Case cases[] = {
      {"by name", false, 0, "Result"},
      {"by position 0", true, 0, "Title"},
      {"by position 2", true, 2, "Result"},
      {"by position 1", true, 1, "Stage"},
  };
  // The first load of a test is in effect on return. The loads in the loop replace a running scene
  // and need the end of a frame.
  ASSERT_TRUE(engine.loadScene("Stage"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.byPosition ? engine.loadScene(c.position) : engine.loadScene(std::string(c.scene)));
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), c.scene);
    ASSERT_NE(marker(), nullptr);
    EXPECT_EQ(marker()->awakes, 1);
  }
}

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndChangeNothing) {
  ASSERT_TRUE(engine.loadScene("Title"));
  Scene* before = engine.scene();
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  // With three scenes the valid positions are 0 to 2, so 3 and -1 are the nearest values outside
  // on either side.
  EXPECT_FALSE(engine.loadScene(3));
  EXPECT_FALSE(engine.loadScene(-1));
  EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
  // Two frames are enough for a wrongly accepted load to show: a synchronous switch needs one, an
  // asynchronous load of such a scene needs two.
  frames(2);
  // Comparing pointers also catches a reload of Title, which a comparison of names would miss.
  EXPECT_EQ(engine.scene(), before);
  EXPECT_TRUE(logged("Nowhere"));
  EXPECT_TRUE(logged("position 3"));
  EXPECT_TRUE(logged("position -1"));
}

TEST_F(SceneLoadTest, ASynchronousLoadSwitchesAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine.loadScene("Title"));
  std::vector<std::string> seen;
  marker()->onUpdate = [&](Probe& p) {
    // The counter already stands at 1 during the first update, so the load is requested once.
    if (p.updates == 1) p.engine().loadScene("Stage");
    seen.push_back(p.engine().activeSceneName());
  };
  // A second behaviour, later in the frame, still lives in the old scene.
  scene().createObject("Later")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
    seen.push_back(p.engine().activeSceneName());
  };
  frames(1);
  // One entry comes from the behaviour that asked, right after asking, and one from the later
  // behaviour. Both still see Title because the switch waits for the frame to end.
  EXPECT_EQ(seen, (std::vector<std::string>{"Title", "Title"}));
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  EXPECT_EQ(marker()->awakes, 1) << "the new scene's creation steps ran at the switch";
  // The switch comes too late in the frame for the new scene to start. Its start and first update
  // both belong to the next frame.
  EXPECT_EQ(marker()->starts, 0);
  frames(1);
  EXPECT_EQ(marker()->starts, 1);
  EXPECT_EQ(marker()->updates, 1);
}

TEST_F(SceneLoadTest, AnAsynchronousLoadStopsAtNineTenthsAndActivatesByItself) {
  ASSERT_TRUE(engine.loadScene("Title"));
  std::shared_ptr<AsyncLoad> load = engine.loadSceneAsync("Stage");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->sceneName, "Stage");
  EXPECT_FLOAT_EQ(load->progress, 0);
  EXPECT_FALSE(load->isDone);
  frames(1);  // built now, waiting for activation
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.activeSceneName(), "Title");
  // Permission to activate was never withdrawn, so the second frame switches without any further
  // call.
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1);
  EXPECT_EQ(marker()->awakes, 1);
}

TEST_F(SceneLoadTest, WithoutPermissionTheLoadWaitsAtNineTenths) {
  ASSERT_TRUE(engine.loadScene("Title"));
  Scene* title = engine.scene();
  auto load = engine.loadSceneAsync("Stage");
  load->allowSceneActivation = false;
  // A load with permission is finished after two frames, so thirty show that it is held back and
  // not just slow.
  frames(30);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.scene(), title);
  load->allowSceneActivation = true;
  // The scene was built long ago, so only the switch is left and one frame is enough.
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  EXPECT_EQ(marker()->awakes, 1);
}

// What a loading screen does: starts the load, then watches its progress once a frame.
Routine loadingScreen(Probe* p, std::vector<float>* seen) {
  // The routine holds its own shared pointer, so the load's state stays readable across every
  // suspension.
  std::shared_ptr<AsyncLoad> load = p->engine().loadSceneAsync("Stage");
  while (!load->isDone) {
    seen->push_back(load->progress);
    co_await platform::nextFrame();
  }
  seen->push_back(-1);  // never reached: the switch ends this scene and this routine
}

TEST_F(SceneLoadTest, ALoadingScreenSeesNothingDoneFirstThenNineTenthsBeforeTheSwitch) {
  ASSERT_TRUE(engine.loadScene("Title"));
  std::vector<float> seen;
  // Start steps come with the first frame, so setting the callback after the scene has loaded is
  // early enough.
  marker()->onStart = [&](Probe& p) { p.startRoutine(loadingScreen(&p, &seen)); };
  frames(1);
  EXPECT_EQ(seen, (std::vector<float>{0}));
  frames(1);
  // Frame 1 records 0 straight after the request. Frame 2 resumes the routine, which records 0.9,
  // and the same frame ends with the switch to Stage.
  EXPECT_EQ(seen, (std::vector<float>{0, 0.9f}));
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  frames(3);
  // Still two entries: the routine was not resumed after the switch, so neither a third reading
  // nor the -1 was added.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SceneLoadTest, TheNextSceneDoesNotWakeWhileItWaits) {
  ASSERT_TRUE(engine.loadScene("Title"));
  int stageAwakes = 0;
  // Adding Stage again replaces the fixture's builder. The callback is set inside the builder,
  // before creation steps run, so it counts the very first one.
  engine.scenes().add("Stage", [&](Scene& s) {
    s.createObject("StageMarker")->addComponent<Probe>()->onAwake = [&](Probe&) { ++stageAwakes; };
  });
  auto load = engine.loadSceneAsync("Stage");
  load->allowSceneActivation = false;
  frames(5);
  EXPECT_EQ(stageAwakes, 0) << "a scene still waiting for activation ran creation steps";
  load->allowSceneActivation = true;
  frames(1);
  EXPECT_EQ(stageAwakes, 1);
}

// ---- scenes built in pieces ----

// A scene written down as `steps` steps, each adding one object, with a job before them whose
// end the test decides.
class PlannedLoadTest : public EngineTest {
 protected:
  // Must stay declared before the future below, whose initialiser takes it from this promise.
  std::promise<void> release;
  std::shared_future<void> released{release.get_future().share()};
  // Atomic because the job sets it away from the test's thread, which may be reading it meanwhile.
  std::atomic<bool> jobRan{false};
  // Plain integers passed from a step to a job and back to a step. The plan's order keeps those
  // accesses apart: the job starts after the writing step, and the reading step needs the job.
  int decided = 0, madeFrom = 0;
  bool released_ = false;

  void SetUp() override {
    engine.scenes().add("Title", [](Scene& s) { s.createObject("TitleMarker"); });
  }
  // The job uses this fixture's members: release it and let a switch wait for it before they go.
  void TearDown() override {
    // Opening comes first, since a switch waiting for a job that is still blocked would never
    // return.
    open();
    engine.loadScene("Title");
    frames(1);
  }
  void open() {
    // A promise throws if its value is set twice, and TearDown opens again after tests that
    // already did, hence the flag.
    if (!released_) release.set_value();
    released_ = true;
  }
  // `steps` steps; with a job, it opens the plan and the steps from `needFrom` on wait for it.
  void addPlanned(int steps, bool withJob, int needFrom = 0) {
    // The plan function runs later, when the scene is loaded, so it takes the arguments by value.
    // It also holds the fixture pointer, which must outlive the load.
    engine.scenes().addPlanned(
        "Big", [this, steps, withJob, needFrom](Scene&, platform::SceneBuildPlan& plan) {
          std::vector<platform::SceneBuildPlan::JobId> needs;
          if (withJob)
            needs.push_back(plan.job(
                "asset",
                [this] {
                  released.wait();
                  jobRan = true;
                },
                4));
          // With 3 steps and needFrom 1, step 0 gets an empty list and may run at once, while
          // steps 1 and 2 wait for the job. Without a job the list is empty for all of them.
          for (int i = 0; i < steps; ++i)
            plan.step(
                "piece", [i](Scene& s) { s.createObject("Piece" + std::to_string(i)); }, 1,
                i >= needFrom ? needs : std::vector<platform::SceneBuildPlan::JobId>{});
        });
  }
};

TEST_F(PlannedLoadTest, ProgressRisesPieceByPieceBelowNineTenthsThenReachesItExactly) {
  addPlanned(5, false);
  ASSERT_TRUE(engine.loadScene("Title"));
  engine.setRealTimeLoads(true, 0);  // one step a frame
  auto load = engine.loadSceneAsync("Big");
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    seen.push_back(load->progress);
    EXPECT_EQ(engine.activeSceneName(), "Title");
  }
  // The last entry is left out because it is 0.9 itself. The five readings are about 0.18, 0.36,
  // 0.54, 0.72 and 0.9.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_LT(seen[i], seen[i + 1]);
    EXPECT_LT(seen[i], 0.9f);
  }
  EXPECT_FLOAT_EQ(seen[0], 0.9f / 5);
  // An exact comparison, unlike the one above: adding up rounded shares and landing just beside
  // 0.9 would not do.
  EXPECT_EQ(seen.back(), 0.9f) << "every piece done reports exactly 0.9";
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), "Big");
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(scene().find("Piece4"), nullptr);
}

TEST_F(PlannedLoadTest, AStepWaitsForTheJobItNeedsAndTheLoadNeverCompletesWhileItRuns) {
  addPlanned(3, true, 1);
  ASSERT_TRUE(engine.loadScene("Title"));
  engine.setRealTimeLoads(true);
  auto load = engine.loadSceneAsync("Big");
  // These frames return although the job is blocked, so in this mode a load must not wait for a
  // job inside a frame.
  frames(20);
  EXPECT_FALSE(jobRan);
  // Only the step that needs nothing ran: its share of 3 + 4 weights.
  EXPECT_FLOAT_EQ(load->progress, 0.9f / 7);
  EXPECT_EQ(engine.activeSceneName(), "Title");
  open();
  // The job needs real time on its own thread, which frames alone may not give it. The loop sleeps
  // a little each round, stops once the load is done and gives up after 200 rounds.
  for (int i = 0; i < 200 && !load->isDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
  }
  EXPECT_TRUE(jobRan);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.activeSceneName(), "Big");
  EXPECT_NE(scene().find("Piece1"), nullptr);
}

TEST_F(PlannedLoadTest, ASynchronousLoadOfAPlannedSceneRunsEveryPieceAtOnce) {
  addPlanned(3, true);
  // The synchronous load runs the whole plan inside the call, so a job still held back would block
  // it for good.
  open();
  ASSERT_TRUE(engine.loadScene("Big"));
  EXPECT_TRUE(jobRan);
  EXPECT_NE(scene().find("Piece2"), nullptr);
}

TEST_F(PlannedLoadTest, AFailingPieceIsLoggedAndTheLoadGoesOn) {
  engine.scenes().addPlanned("Big", [](Scene&, platform::SceneBuildPlan& plan) {
    plan.job("broken picture", [] { throw std::runtime_error("out of paint"); });
    plan.step("broken wiring", [](Scene&) { throw std::runtime_error("no such wire"); });
    // This step comes after both failures, so its object shows that the rest of the plan was still
    // carried out.
    plan.step("marker", [](Scene& s) { s.createObject("BigMarker"); });
  });
  ASSERT_TRUE(engine.loadScene("Title"));
  auto load = engine.loadSceneAsync("Big");
  for (int i = 0; i < 200 && !load->isDone; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
  }
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(scene().find("BigMarker"), nullptr);
  const auto lines = logLines();
  auto has = [&](const std::string& f) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(f) != std::string::npos; });
  };
  EXPECT_TRUE(has("broken picture failed: out of paint"));
  EXPECT_TRUE(has("broken wiring failed: no such wire"));
}

TEST_F(PlannedLoadTest, ASecondLoadReplacesOneUnderWayAndASynchronousSwitchEndsIt) {
  addPlanned(4, false);
  engine.scenes().add("Other", [](Scene& s) { s.createObject("OtherMarker"); });
  ASSERT_TRUE(engine.loadScene("Title"));
  engine.setRealTimeLoads(true, 0);
  auto first = engine.loadSceneAsync("Big");
  // One of Big's four steps has run, so the load is certainly under way and unfinished when the
  // second one replaces it.
  frames(1);
  auto second = engine.loadSceneAsync("Other");
  frames(3);
  EXPECT_EQ(engine.activeSceneName(), "Other");
  EXPECT_TRUE(second->isDone);
  // A replaced load never reports done, so code that loops until isDone would wait forever on its
  // handle.
  EXPECT_FALSE(first->isDone);
  auto third = engine.loadSceneAsync("Big");
  engine.loadScene("Title");
  // Big would need four frames for its steps and one to activate, so six would reveal it if it
  // were still pending.
  frames(6);
  EXPECT_EQ(engine.activeSceneName(), "Title") << "a pending load was not dropped by the switch";
  EXPECT_FALSE(third->isDone);
}

// Headless, a load takes the same frames on any machine: one step a frame, each waiting for
// the jobs it needs, the last one for every job.
TEST_F(PlannedLoadTest, HeadlessALoadTakesOneFramePerStepHoweverLongItsJobsRun) {
  engine.scenes().addPlanned("Big", [this](Scene&, platform::SceneBuildPlan& plan) {
    plan.step("decide", [this](Scene&) { decided = 7; });
    // Started after the step before it: it sees what that step decided.
    const auto slow = plan.job("slow asset", [this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      // Reads 7 because the step before the job has already run. A job started earlier would read
      // 0 and the object would be called Used0.
      madeFrom = decided;
    });
    // No step lists this job, yet the last step must still wait for it before progress may reach
    // 0.9.
    plan.job("never needed", [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
    plan.step("use", [this](Scene& s) { s.createObject("Used" + std::to_string(madeFrom)); }, 1, {slow});
    plan.step("last", [](Scene& s) { s.createObject("Last"); });
  });
  open();
  ASSERT_TRUE(engine.loadScene("Title"));
  auto load = engine.loadSceneAsync("Big");
  // Two frames run the first two steps, the second one waiting out the slow job. The third runs
  // the last step and the fourth makes the switch.
  frames(2);
  EXPECT_LT(load->progress, 0.9f);
  frames(1);
  EXPECT_EQ(load->progress, 0.9f) << "the third frame ran the last step and waited for every job";
  EXPECT_EQ(engine.activeSceneName(), "Title");
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), "Big");
  EXPECT_NE(scene().find("Used7"), nullptr);
}

// Without threads (the web page's default), a load's jobs run on the main thread inside the
// frames' budget: the load still moves on every frame, each step still comes after the jobs it
// needs, and the frames that run jobs stay near the budget rather than running them all at once.
TEST_F(PlannedLoadTest, InlineJobsRunOnTheMainThreadWithinTheFramesBudget) {
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> order;
  bool offMain = false;
  engine.scenes().addPlanned("Big", [&](Scene&, platform::SceneBuildPlan& plan) {
    std::vector<platform::SceneBuildPlan::JobId> jobs;
    for (int i = 0; i < 4; ++i)
      jobs.push_back(plan.job("job", [&, i] {
        offMain = offMain || std::this_thread::get_id() != main;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        order.push_back("job" + std::to_string(i));
      }));
    plan.step(
        "use",
        [&](Scene& s) {
          order.push_back("use");
          s.createObject("Used");
        },
        1, jobs);
  });
  open();
  ASSERT_TRUE(engine.loadScene("Title"));
  engine.setRealTimeLoads(true, 0.004);
  engine.setInlineLoadJobs(true);
  auto load = engine.loadSceneAsync("Big");
  ASSERT_NE(load, nullptr);
  int frameCount = 0;
  float before = load->progress;
  while (engine.activeSceneName() != "Big" && frameCount < 20) {
    frames(1);
    ++frameCount;
    if (load->progress < 0.9f) {
      EXPECT_GT(load->progress, before) << "frame " << frameCount;
    }
    before = load->progress;
  }
  EXPECT_EQ(engine.activeSceneName(), "Big");
  EXPECT_FALSE(offMain);
  EXPECT_EQ(order, (std::vector<std::string>{"job0", "job1", "job2", "job3", "use"}));
  // One 20 ms job a frame on a 4 ms budget: four frames of jobs, then the step, then the switch.
  EXPECT_GE(frameCount, 5);
}

}  // namespace
