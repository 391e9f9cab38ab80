// Loading scenes: the scene list, synchronous switches at the end of a frame, and asynchronous
// loads with their progress and activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/registries.h"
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
  void SetUp() override {
    for (const char* name : {"Title", "Stage", "Result"})
      engine.scenes().add(
          name, [name](Scene& s) { s.createObject(std::string(name) + "Marker")->addComponent<Probe>(); });
  }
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
  r.makeFirst("C");
  r.makeFirst("Missing");
  EXPECT_EQ(r.order(), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(r.find("Missing"), nullptr);
  EXPECT_NE(r.find("D"), nullptr);
}

TEST_F(SceneLoadTest, PositionZeroIsTheFirstScene) {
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
  const Case cases[] = {
      {"by name", false, 0, "Result"},
      {"by position 0", true, 0, "Title"},
      {"by position 2", true, 2, "Result"},
      {"by position 1", true, 1, "Stage"},
  };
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
  EXPECT_FALSE(engine.loadScene(3));
  EXPECT_FALSE(engine.loadScene(-1));
  EXPECT_EQ(engine.loadSceneAsync("Nowhere"), nullptr);
  frames(2);
  EXPECT_EQ(engine.scene(), before);
  EXPECT_TRUE(logged("Nowhere"));
  EXPECT_TRUE(logged("position 3"));
  EXPECT_TRUE(logged("position -1"));
}

TEST_F(SceneLoadTest, ASynchronousLoadSwitchesAtTheEndOfTheFrame) {
  ASSERT_TRUE(engine.loadScene("Title"));
  std::vector<std::string> seen;
  marker()->onUpdate = [&](Probe& p) {
    if (p.updates == 1) p.engine().loadScene("Stage");
    seen.push_back(p.engine().activeSceneName());
  };
  // A second behaviour, later in the frame, still lives in the old scene.
  scene().createObject("Later")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
    seen.push_back(p.engine().activeSceneName());
  };
  frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Title", "Title"}));
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  EXPECT_EQ(marker()->awakes, 1) << "the new scene's creation steps ran at the switch";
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
  frames(30);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.scene(), title);
  load->allowSceneActivation = true;
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  EXPECT_EQ(marker()->awakes, 1);
}

// What a loading screen does: starts the load, then watches its progress once a frame.
Routine loadingScreen(Probe* p, std::vector<float>* seen) {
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
  marker()->onStart = [&](Probe& p) { p.startRoutine(loadingScreen(&p, &seen)); };
  frames(1);
  EXPECT_EQ(seen, (std::vector<float>{0}));
  frames(1);
  EXPECT_EQ(seen, (std::vector<float>{0, 0.9f}));
  EXPECT_EQ(engine.activeSceneName(), "Stage");
  frames(3);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SceneLoadTest, TheNextSceneDoesNotWakeWhileItWaits) {
  ASSERT_TRUE(engine.loadScene("Title"));
  int stageAwakes = 0;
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

}  // namespace
