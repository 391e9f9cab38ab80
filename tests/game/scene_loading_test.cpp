// The loading routine against loads whose progress the test decides, and the ending loaders of
// the controller: what they hide and show first, and the one load each starts.
#include "game/scene_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::Probe;
using platform::AsyncLoad;

// Runs the routine on a bare scene with a load the test owns. Routine and test share one
// AsyncLoad, so a progress written between two frames is what the routine reads on its next
// advance.
class LoadingRoutineTest : public enginetest::EngineTest {
 protected:
  Probe* host = nullptr;
  platform::Slider* slider = nullptr;
  std::shared_ptr<AsyncLoad> load = std::make_shared<AsyncLoad>();
  // Counts calls of the starter passed to the routine, to show that polling does not start the
  // load again.
  int starts = 0;

  void SetUp() override {
    loadNew("Loading", [](platform::Scene& s) {
      s.createObject("Host")->addComponent<Probe>();
      s.createObject("Bar")->addComponent<platform::UIRect>();
    });
    host = scene().findAny("Host")->getComponent<Probe>();
    slider = scene().findAny("Bar")->addComponent<platform::Slider>();
  }
  // The starter reads the load member when it is called, so a test that wants another load, or
  // none, must set it before calling this. The routine's first advance happens inside
  // startRoutine, before any frame runs.
  platform::RoutineHandle follow() {
    return host->startRoutine(game::followSceneLoad(
        [this] {
          ++starts;
          return load;
        },
        slider));
  }
};

TEST_F(LoadingRoutineTest, ShowsZeroFirstThenTheReportedProgressAndFillsTheBarAtNineTenths) {
  slider->setValue(0.7f);  // left from an earlier load
  // The largest float under 0.9, which pins the border: this value is shown as it is and the
  // routine goes on, while 0.9 itself shows 1 and ends it in the same frame.
  const float below = std::nextafter(0.9f, 0.f);
  struct Step {
    float reported;  // before the frame
    float shown;     // after it
    bool running;
  };
  const Step steps[] = {{0.3f, 0.3f, true}, {0.5f, 0.5f, true}, {below, below, true}, {0.9f, 1, false}};
  // Not zero, so the 0 expected after the first advance cannot be mistaken for the reported
  // progress.
  load->progress = 0.2f;
  auto h = follow();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(slider->value(), 0) << "the first advance shows 0, not a stale value or the progress";
  for (const Step& st : steps) {
    SCOPED_TRACE(st.reported);
    load->progress = st.reported;
    frames(1);
    EXPECT_EQ(slider->value(), st.shown);
    EXPECT_EQ(host->isRunning(h), st.running);
  }
  EXPECT_EQ(starts, 1) << "the load is started once";
}

TEST_F(LoadingRoutineTest, ALoadThatNeverCompletesKeepsPollingAndShowsTheLastValue) {
  auto h = follow();
  load->progress = 0.4f;
  frames(100);
  EXPECT_TRUE(host->isRunning(h));
  EXPECT_EQ(slider->value(), 0.4f);
  load->progress = 0.6f;
  frames(1);
  EXPECT_EQ(slider->value(), 0.6f);
  load->isDone = true;  // only the progress ends the routine
  load->progress = 0.65f;
  frames(5);
  EXPECT_TRUE(host->isRunning(h));
  EXPECT_EQ(slider->value(), 0.65f);
}

TEST_F(LoadingRoutineTest, ALoadThatCouldNotStartEndsTheRoutine) {
  // The starter now hands back a null pointer; the routine has to end without reading progress
  // from it or filling the bar.
  load = nullptr;
  auto h = follow();
  frames(1);
  EXPECT_FALSE(host->isRunning(h));
  EXPECT_EQ(slider->value(), 0);
}

TEST_F(LoadingRoutineTest, OnTheEnginesLoadTheBarFillsAndTheNextSceneArrivesByItself) {
  engine.scenes().add("Next", [](platform::Scene& s) { s.createObject("NextMarker"); });
  // The bar goes with its scene: its last value is read as the scene ends (the host goes first).
  float last = -1;
  host->onDestroy = [&](Probe&) { last = slider->value(); };
  host->startRoutine(game::loadSceneWithProgress(engine, "Next", slider));
  EXPECT_EQ(slider->value(), 0);
  frames(1);  // built in one step: 0.9 at the end of this frame
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  EXPECT_EQ(slider->value(), 0) << "the progress of this frame's end is read on the next";
  frames(1);  // the routine sees 0.9, fills the bar and ends; the switch follows
  // From here on host and slider belong to a scene that has ended, so only the copy in last may be
  // read.
  EXPECT_EQ(engine.activeSceneName(), "Next");
  EXPECT_EQ(last, 1.f);
}

// ---- the controller's ending loaders ----

TEST(EndingLoaders, EachHidesTheReplayAndRecordButtonsShowsThePanelAndLoadsItsEnding) {
  struct Case {
    void (game::GameScript::*load)();
    const char* scene;
  };
  const Case cases[] = {{&game::GameScript::LoadEnding, "endroll"},
                        {&game::GameScript::LoadEnding2, "endroll2"},
                        {&game::GameScript::LoadEnding3, "endroll3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    gametest::GameFixture f("ending-loaders");
    f.launch(0);
    // Each ending gets a small stand-alone scene, so that the load can finish and the switch can
    // be observed.
    for (const char* name : {"endroll", "endroll2", "endroll3"})
      f.engine->scenes().add(name,
                             [name](platform::Scene& s) { s.createObject(std::string(name) + "Marker"); });
    // With 3 stored, the next frames bring up the third ending's button. Without a button on show
    // beforehand, finding it hidden later would prove nothing.
    f.store().setInt("isEndroll", 3);
    f.frames(2);
    game::GameScript& g = f.controller();
    ASSERT_TRUE(g.endrollButton3->activeSelf());
    // A leftover value, so the 0 expected below must come from the loader.
    g.slider->setValue(0.5f);
    // Clears the start-up events, which would otherwise be counted with the loader's own.
    f.engine->events().drain();
    (g.*c.load)();
    // No frame has run since the call, so the buttons, the panel and the bar must all have been
    // set within the call itself.
    for (auto* b : {g.endrollButton, g.endrollButton2, g.endrollButton3, g.bestScoreButton})
      EXPECT_FALSE(b->activeSelf()) << b->name();
    EXPECT_TRUE(g.LoadingPanel->activeSelf());
    EXPECT_EQ(g.slider->value(), 0);
    int loads = 0;
    const platform::Json events = f.engine->events().drain();
    for (const platform::Json& e : events.asArray())
      if (e.find("type")->scalarText() == "sceneLoad") {
        ++loads;
        EXPECT_EQ(e.find("scene")->scalarText(), c.scene);
        EXPECT_EQ(e.find("mode")->scalarText(), "async");
      }
    EXPECT_EQ(loads, 1);
    // Stops at the first frame that leaves the game scene; the limit of ten makes a stuck load
    // fail the check below instead of looping forever. The controller in g is not touched after
    // this, as its scene is being replaced.
    for (int i = 0; i < 10 && f.engine->activeSceneName() == "GameScene"; ++i) f.frames(1);
    EXPECT_EQ(f.engine->activeSceneName(), c.scene);
  }
}

}  // namespace
