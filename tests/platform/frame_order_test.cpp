// The order of the steps inside one frame, and the frame clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/png_writer.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::kFrame;
using enginetest::Probe;
using platform::GameObject;
using platform::Routine;
using platform::Scene;
using Trace = std::shared_ptr<std::vector<std::string>>;

// Every step of the frame writes into the trace: a pad's pointer hook, a behaviour's start and
// update, its routine, a ball's first contact with the floor, an animator's pose, the capture
// writer, two destructions and the next scene's creation step, and the drawing hook.
class FrameOrderTest : public EngineTest {
 protected:
  // Shared because the hooks outlive this member: the engine belongs to the base class and is torn
  // down after it. A destruction hook that runs then still writes into a live list through its own
  // copy of the pointer.
  Trace trace = std::make_shared<std::vector<std::string>>();

  // The pointer is taken by value, so the coroutine keeps its own copy across its waits. A
  // reference could be left pointing at a caller's variable that is gone.
  static Routine everyFrame(Trace t) {
    for (;;) {
      // Waiting comes before the first entry. The routine is started while the scene is being
      // created, and an entry made there would break the check that the trace is empty before the
      // first frame.
      co_await platform::nextFrame();
      t->push_back("routine");
    }
  }

  void buildFirst(Scene& s) {
    Trace t = trace;
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    GameObject* pad = s.createObject("Pad", canvas);
    // The press pushed in SetUp at 540, 960 has to land on this rectangle, or "pointer" is missing
    // from the trace.
    pad->addComponent<platform::UIRect>()->size = {200, 200};
    pad->addComponent<platform::Image>();
    pad->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down,
                                                     [t] { t->push_back("pointer"); });

    auto* rec = s.createObject("Recorder")->addComponent<Probe>();
    rec->onAwake = [t](Probe& p) { p.startRoutine(everyFrame(t)); };
    rec->onStart = [t](Probe&) { t->push_back("start"); };
    rec->onUpdate = [t](Probe& p) {
      t->push_back("update");
      // Only the first update makes the three requests below. They are made in the middle of the
      // frame on purpose, so that the trace shows whether they wait for its end.
      if (p.updates != 1) return;
      p.engine().device().captureScreenshot("shot.png");
      p.gameObject().scene().destroy(p.gameObject().scene().find("Doomed"));
      p.engine().loadScene("Next");
    };
    // Nobody asks for the Recorder to be destroyed, so this entry marks the end of the scene
    // itself, apart from the requested destruction of Doomed.
    rec->onDestroy = [t](Probe&) { t->push_back("scene ends"); };
    s.createObject("Doomed")->addComponent<Probe>()->onDestroy = [t](Probe&) { t->push_back("destroy"); };

    // The ball starts inside the floor, so their contact begins in the first physics step.
    GameObject* floor = s.createObject("Floor");
    // A box 1 high centred at -0.5 has its top at 0. The ball's centre is at 0.3, so the two
    // overlap for any radius above 0.3.
    floor->transform().setLocalPosition({0, -0.5f, 0});
    floor->addComponent<platform::BoxCollider>()->size = {10, 1, 10};
    GameObject* ball = s.createObject("Ball");
    ball->transform().setLocalPosition({0, 0.3f, 0});
    ball->addComponent<platform::SphereCollider>();
    ball->addComponent<platform::RigidBody>();
    ball->addComponent<Probe>()->onCollision = [t](Probe& p, const platform::Collision&) {
      // Later contacts are left out, so the trace does not depend on how many physics steps fit
      // into a frame.
      if (p.collisions == 1) t->push_back("physics");
    };

    GameObject* dancer = s.createObject("Dancer");
    dancer->addComponent<platform::Animator>()->pose = [t](GameObject&, double) { t->push_back("animator"); };
    // Playing from the start, so that a time of 0 seen by the animator means the effect has not
    // been advanced yet, and not that it is stopped.
    dancer->addComponent<platform::ParticleEffect>()->play();
  }

  void SetUp() override {
    Trace t = trace;
    // Registered before any frame runs, since the Recorder's first update asks for this scene by
    // name.
    engine.scenes().add("Next", [t](Scene& s) {
      s.createObject("Newcomer")->addComponent<Probe>()->onAwake = [t](Probe&) {
        t->push_back("next scene awake");
      };
    });
    // Writes a real picture besides the trace entry, because the next test looks for a PNG
    // signature in the file.
    engine.writeFrame = [t](const std::filesystem::path& p) {
      t->push_back("capture");
      return platform::writeBlankPng(p, 4, 4);
    };
    engine.render = [t] { t->push_back("render"); };
    loadNew("First", [this](Scene& s) { buildFirst(s); });
    // The press waits in the queue until the first frame, where it is the first thing handled.
    engine.input().push({platform::PointerEvent::Kind::Down, {540, 960}});
  }
};

TEST_F(FrameOrderTest, EveryStepOfAFrameComesInItsPlace) {
  // The message is built only when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(trace->empty()) << "something ran before the first frame: " << trace->front();
  frames(1);
  // The frame ends by switching scenes, so it draws nothing: the next scene is drawn only once
  // its first-frame steps have run (the next test sees it drawn).
  const std::vector<std::string> expected = {"pointer",    "start",           "update",  "routine",
                                             "physics",    "animator",        "capture", "destroy",
                                             "scene ends", "next scene awake"};
  EXPECT_EQ(*trace, expected);
  EXPECT_EQ(engine.activeSceneName(), "Next");
}

TEST_F(FrameOrderTest, TheEndOfFrameWorkWaitsForTheLastStep) {
  // What the animator sees, as the last step before the end of the frame.
  std::vector<std::string> seen;
  // Both pointers are good only until the frame ends: the scene switch takes the Dancer and its
  // effect with it, so neither may be used after frames(1).
  GameObject* dancer = scene().findAny("Dancer");
  auto* sparks = dancer->getComponent<platform::ParticleEffect>();
  // Replaces the pose that writes "animator". By the time this one runs, the update of the same
  // frame has already asked for the capture, the destruction and the next scene, and none of them
  // may show yet.
  dancer->getComponent<platform::Animator>()->pose = [&](GameObject& self, double) {
    Scene& s = self.scene();
    seen.push_back(s.name());
    seen.push_back(s.find("Doomed") ? "doomed still there" : "doomed gone");
    seen.push_back(engine.device().fileExists(folder.path() / "shot.png") ? "shot written" : "no shot yet");
    seen.push_back(sparks->time() == 0 ? "sparks not advanced" : "sparks advanced");
  };
  frames(1);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"First", "doomed still there", "no shot yet", "sparks not advanced"}));
  // The capture was asked for under a bare file name, and it has to be in the test's folder once
  // the frame is over.
  EXPECT_TRUE(enginetest::hasPngSignature(folder.path() / "shot.png"));
}

TEST_F(FrameOrderTest, NothingOfTheOldSceneRunsAfterTheSwitch) {
  frames(1);
  trace->clear();
  frames(2);  // only the next scene now, whose newcomer traces nothing after its creation step
  // One drawing for each frame and nothing else. A Recorder or routine left over from the old
  // scene would add its own entries between them.
  EXPECT_EQ(*trace, (std::vector<std::string>{"render", "render"}));
}

using TimeTest = EngineTest;

TEST_F(TimeTest, ScaledAndUnscaledFrameTimes) {
  struct Case {
    const char* name;
    float scale;
    double dt;
    float scaled, unscaled;
  };
  // The frame time goes in as given and both clocks are checked. Half speed turns 0.1 into 0.05
  // scaled and leaves 0.1 unscaled, while a stall of 2.0 comes out as a third on both.
  const Case cases[] = {
      {"normal", 1, kFrame, static_cast<float>(kFrame), static_cast<float>(kFrame)},
      {"half speed", 0.5f, 0.1, 0.05f, 0.1f},
      {"paused", 0, 0.1, 0, 0.1f},
      {"double speed", 2, 0.1, 0.2f, 0.1f},
      {"a stall is cut to a third of a second", 1, 2.0, 1.f / 3, 1.f / 3},
      {"a clock going back counts as no time", 1, -0.5, 0, 0},
      {"a negative scale is clamped to a stop", -3, 0.1, 0, 0.1f},
      {"a NaN scale stops the clock", std::nanf(""), 0.1, 0, 0.1f},
      {"a NaN frame time counts as no time", 1, std::nan(""), 0, 0},
  };
  loadNew("Empty", [](Scene&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.time().setTimeScale(c.scale);
    // The clocks run on from case to case, so each case is measured by how far it moved them and
    // not by their totals.
    double before = engine.time().time(), beforeUnscaled = engine.time().unscaledTime();
    engine.frame(c.dt);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), c.scaled);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), c.unscaled);
    EXPECT_NEAR(engine.time().time() - before, c.scaled, 1e-6);
    EXPECT_NEAR(engine.time().unscaledTime() - beforeUnscaled, c.unscaled, 1e-6);
  }
  // Frames in which no time passed count too, while loading the scene adds none: nine cases give
  // nine frames.
  EXPECT_EQ(engine.frameCount(), static_cast<std::int64_t>(std::size(cases)));
}

// The scale is changed between frames and must hold from the very next one: 0.1 is seen as 0.05 at
// half scale, then as 0.1.
TEST_F(TimeTest, BehavioursSeeThisFramesScaledTime) {
  std::vector<float> seen;
  loadNew("Clock", [&](Scene& s) {
    s.createObject("Reader")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
      seen.push_back(p.engine().time().deltaTime());
    };
  });
  engine.time().setTimeScale(0.5f);
  frames(1, 0.1);
  engine.time().setTimeScale(1);
  frames(1, 0.1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(seen[0], 0.05f);
  EXPECT_FLOAT_EQ(seen[1], 0.1f);
}

TEST_F(TimeTest, TheTimeScaleSurvivesASceneLoad) {
  // No frame time can be negative, so -1 left here would mean that the next scene's update did not
  // run.
  float seenInNext = -1;
  engine.scenes().add("Next", [&](Scene& s) {
    s.createObject("Reader")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
      seenInNext = p.engine().time().deltaTime();
    };
  });
  loadNew("First", [](Scene&) {});
  engine.time().setTimeScale(0.25f);
  engine.loadScene("Next");
  // Two frames leave room for a switch at the end of the first and an update of the next scene in
  // the second. That update sees 0.1 x 0.25 = 0.025.
  frames(2, 0.1);
  ASSERT_EQ(engine.activeSceneName(), "Next");
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);
  EXPECT_FLOAT_EQ(seenInNext, 0.025f);
}

}  // namespace
