// Several pointers at once: each press reaches its own object and gets its own release, also
// when the window cancels every press; presses carry the moment they were made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::kFrame;
using platform::GameObject;
using platform::PointerEvent;
using platform::Scene;
using platform::Vec2;
using K = PointerEvent::Kind;

// Two buttons, left and right, that log every press, release and click they hear.
class PointersTest : public EngineTest {
 protected:
  std::vector<std::string> heard;
  const Vec2 left{340, 960}, right{740, 960};

  void SetUp() override {
    loadNew("Pads", [this](Scene& s) {
      GameObject* canvas = s.createObject("Canvas");
      canvas->addComponent<platform::Canvas>();
      for (const char* name : {"L", "R"}) {
        GameObject* go = s.createObject(name, canvas);
        go->transform().setLocalPosition({name[0] == 'L' ? -200.f : 200.f, 0, 0});
        go->addComponent<platform::UIRect>()->size = {300, 300};
        go->addComponent<platform::Image>();
        auto* hooks = go->addComponent<platform::PointerHooks>();
        std::string n = name;
        hooks->add(platform::PointerEventType::Down, [this, n] { heard.push_back(n + " down"); });
        hooks->add(platform::PointerEventType::Up, [this, n] { heard.push_back(n + " up"); });
        go->addComponent<platform::Button>()->onClick = [this, n] { heard.push_back(n + " click"); };
      }
    });
    frames(1);
  }
  void push(K kind, Vec2 at, int pointer) { engine.input().push({kind, at, pointer}); }
  std::string drain() {
    std::string out;
    for (const std::string& h : heard) out += (out.empty() ? "" : ", ") + h;
    heard.clear();
    return out;
  }
};

TEST_F(PointersTest, EachPointerPressesAndReleasesItsOwnObject) {
  struct Step {
    const char* name;
    std::vector<PointerEvent> events;
    const char* heard;
  };
  const Step steps[] = {
      {"two fingers down", {{K::Down, left, 1}, {K::Down, right, 2}}, "L down, R down"},
      {"the first one up", {{K::Up, left, 1}}, "L up, L click"},
      {"an up of a pointer not held", {{K::Up, right, 5}}, ""},
      {"the second slides off and up", {{K::Move, {540, 100}, 2}, {K::Up, {540, 100}, 2}}, "R up"},
      {"the mouse and a finger in one frame",
       {{K::Down, right, 0}, {K::Down, left, 3}, {K::Up, right, 0}},
       "R down, L down, R up, R click"},
      {"a finger cancelled by the system", {{K::Cancel, left, 3}}, "L up"},
      {"a pointer pressed again while held",
       {{K::Down, left, 4}, {K::Down, right, 4}},
       "L down, L up, R down"},
      {"every press cancelled",
       {{K::Down, left, 6}, {K::Cancel, {}, platform::kAllPointers}},
       "L down, R up, L up"},
      {"nothing is left held", {{K::Up, right, 4}, {K::Up, left, 6}}, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    for (const PointerEvent& e : s.events) engine.input().push(e);
    frames(1);
    EXPECT_EQ(drain(), s.heard);
  }
  EXPECT_FALSE(engine.input().held());
  EXPECT_EQ(engine.pressedObject(4), nullptr);
}

TEST_F(PointersTest, AStormOfPressesIsCappedWithOneLogLineAndEveryAcceptedPressIsReleased) {
  for (int p = 0; p < 100; ++p) push(K::Down, left, p);
  frames(1);
  EXPECT_EQ(engine.input().heldPointers().size(), platform::kMaxHeldPointers);
  EXPECT_EQ(logLines().size(), 1u);
  EXPECT_TRUE(logged("68 presses refused"));
  engine.input().push({K::Cancel, {}, platform::kAllPointers});
  frames(1);
  EXPECT_FALSE(engine.input().held());
  int downs = 0, ups = 0;
  for (const std::string& h : heard) {
    if (h == "L down") ++downs;
    if (h == "L up") ++ups;
  }
  EXPECT_EQ(downs, static_cast<int>(platform::kMaxHeldPointers));
  EXPECT_EQ(ups, downs);
}

// The time since the last frame began, as a press's hook reads it, for presses stamped on the
// frames' own clock (frames of 1/60 s, the last one begun at `last`).
TEST_F(PointersTest, APressKnowsHowLongAfterTheLastFrameItWasMade) {
  struct Case {
    const char* name;
    std::optional<double> after;  // seconds after the last frame began; none: no time
    double want;
  };
  const Case cases[] = {
      {"no time: as the frame heard it", std::nullopt, 0},
      {"at the frame's start", 0.0, 0},
      {"within the frame", 0.004, 0.004},
      {"stamped before the frame began", -0.01, 0},
      {"stamped after the next one began: cut to the frame", 0.5, kFrame},
      {"a time that is not a number", std::nan(""), 0},
  };
  double seen = -1;
  scene()
      .findPath("Canvas/L")
      ->getComponent<platform::PointerHooks>()
      ->add(platform::PointerEventType::Down, [&] { seen = engine.input().sinceLastFrame(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<double> at;
    if (c.after) at = engine.frameStartTime() + *c.after;
    engine.input().push({K::Down, left, 0, at});
    frames(1);
    EXPECT_NEAR(seen, c.want, 1e-9);
    push(K::Up, left, 0);
    frames(1);
  }
  EXPECT_EQ(engine.input().sinceLastFrame(), 0) << "outside event handling";
}

// In the window the frames start on the input clock: an event's time is read against the start
// the window gave, not against the engine's own count.
TEST_F(PointersTest, FramesStartedOnAGivenClockMeasureEventsOnIt) {
  double seen = -1;
  scene()
      .findPath("Canvas/L")
      ->getComponent<platform::PointerHooks>()
      ->add(platform::PointerEventType::Down, [&] { seen = engine.input().sinceLastFrame(); });
  engine.frame(kFrame, 1000.0);
  EXPECT_EQ(engine.frameStartTime(), 1000.0);
  engine.input().push({K::Down, left, 0, 1000.010});
  engine.frame(0.02, 1000.020);
  EXPECT_NEAR(seen, 0.010, 1e-9);
}

}  // namespace
