// Interface widgets: how the canvas fits the screen, where widgets land in pixels, which widget
// takes the pointer, and how presses, releases and clicks reach their objects.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui_events.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Probe;
using platform::Canvas;
using platform::GameObject;
using platform::Image;
using platform::PointerEvent;
using platform::PointerEventType;
using platform::PointerHooks;
using platform::Scene;
using platform::Vec2;
using platform::Vec3;
using Kind = PointerEvent::Kind;

// Builds small scenes of canvases and widgets, then checks which pixels they cover, which object a
// point hits and which callbacks a pointer event runs. widget() places an object by its offset
// from its parent's centre, in reference units with y upwards; canvas() makes the root that
// findPath() paths start from. Pointer events are queued on the engine's input and take effect
// when a frame runs, so a check on hooks, clicks or flags comes after a frame. hitTest() reads the
// scene directly and needs no event. Tables whose cases change the scene or the screen build a new
// engine per case, so nothing carries over.
GameObject* widget(Scene& s, GameObject* parent, const std::string& name, Vec3 local,
                   Vec2 size = {200, 200}) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(local);
  go->addComponent<platform::UIRect>()->size = size;
  go->addComponent<Image>();
  return go;
}

// Canvases left at the default order 0 tie with one another, and a tie goes to the one created
// later, so creation order matters to tests with several canvases.
GameObject* canvas(Scene& s, const std::string& name, int sortOrder = 0) {
  GameObject* go = s.createObject(name);
  go->addComponent<Canvas>()->sortOrder = sortOrder;
  return go;
}

// On the default 1080 x 1920 screen the canvas's centre is at (540, 960) and one reference unit
// is one pixel.
class UiTest : public EngineTest {
 protected:
  // Only queues the event; the caller must run a frame before looking at its effect.
  void press(Kind kind, Vec2 at) { engine.input().push({kind, at}); }
  // Runs a frame after each half, so the press has been delivered before the release is queued. A
  // tap inside a single frame has to be pushed by hand.
  void tap(Vec2 down, Vec2 up) {
    press(Kind::Down, down);
    frames(1);
    press(Kind::Up, up);
    frames(1);
  }
  GameObject* hitAt(Vec2 p) { return platform::hitTest(scene(), p); }
  // Turns a miss into the word "nothing", so a failed check prints a readable name and a null
  // result is not dereferenced.
  std::string hitName(Vec2 p) {
    GameObject* g = hitAt(p);
    return g ? g->name() : "nothing";
  }
};

TEST(CanvasFit, TheReferenceAreaFitsInsideEveryScreen) {
  struct Case {
    int w, h;
    float scale;
    Vec2 topRight;  // where the reference area's top-right corner lands
  };
  // The scale is the smaller of width / 1080 and height / 1920, and the area is centred. For 1920
  // x 1080 that is min(1.78, 0.5625) = 0.5625, so the right edge lands at 960 + 540 * 0.5625 =
  // 1263.75. For 1080 x 2280 the scale stays 1 and the top lands at 1140 + 960 = 2100.
  const Case cases[] = {
      {1080, 1920, 1, {1080, 1920}},
      {540, 960, 0.5f, {540, 960}},
      {1080, 2280, 1, {1080, 2100}},            // taller: bands above and below
      {1920, 1080, 0.5625f, {1263.75f, 1080}},  // wide: bands left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    enginetest::TempFolder f;
    platform::EngineConfig cfg = enginetest::quietConfig(f.path());
    cfg.screenWidth = c.w;
    cfg.screenHeight = c.h;
    platform::Engine e(cfg);
    e.scenes().add("UI", [](Scene& s) {
      // The widget's centre, not its edge, sits on the reference area's corner, half of 1080 x
      // 1920 away from the canvas's centre.
      widget(s, canvas(s, "Canvas"), "Corner", {540, 960, 0}, {100, 100});
    });
    e.loadScene("UI");
    e.frame(enginetest::kFrame);
    EXPECT_FLOAT_EQ(Canvas::scaleFor(c.w, c.h), c.scale);
    GameObject* corner = e.scene()->findPath("Canvas/Corner");
    EXPECT_VEC_NEAR(corner->transform().position(), (Vec3{c.topRight.x, c.topRight.y, 0}));
    platform::Rect r = corner->getComponent<platform::UIRect>()->screenRect();
    EXPECT_FLOAT_EQ(r.w, 100 * c.scale);
    EXPECT_FLOAT_EQ(r.h, 100 * c.scale);
    // The rect's x is its left edge, half a width left of the centre: on the wide screen 1263.75 -
    // 28.125 = 1235.625.
    EXPECT_FLOAT_EQ(r.x, c.topRight.x - 50 * c.scale);
  }
}

TEST_F(UiTest, TheCanvasFollowsAScreenResize) {
  loadNew("UI", [](Scene& s) { widget(s, canvas(s, "Canvas"), "Button", {100, -200, 0}); });
  GameObject* button = scene().findPath("Canvas/Button");
  // The centre plus the offset: 540 + 100 and 960 - 200.
  EXPECT_VEC_NEAR(button->transform().position(), (Vec3{640, 760, 0}));
  // At half the size the scale is 0.5 and the centre (270, 480), so the button moves to (270 + 50,
  // 480 - 100). The frame that follows lets the canvas pick up the new size.
  engine.device().setScreenSize(540, 960);
  frames(1);
  EXPECT_VEC_NEAR(button->transform().position(), (Vec3{320, 380, 0}));
  // Hit testing must use the new layout as well. The button now covers x 270 to 370 and y 330 to
  // 430, which leaves its old centre outside.
  EXPECT_EQ(hitName({320, 380}), "Button");
  EXPECT_EQ(hitName({640, 760}), "nothing");
}

TEST(ImageFill, TheFillAmountStaysWithinZeroAndOne) {
  struct Case {
    float in, out;
  };
  // Ordered comparisons with NaN are false, so a plain clamp would let it through; the expected
  // result for it is 0. The infinities go to the nearer end.
  const Case cases[] = {{-0.5f, 0},
                        {0, 0},
                        {0.25f, 0.25f},
                        {1, 1},
                        {7, 1},
                        {std::numeric_limits<float>::infinity(), 1},
                        {-std::numeric_limits<float>::infinity(), 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};  // 0/0 from an empty gauge
  Image img;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    img.setFillAmount(c.in);
    EXPECT_EQ(img.fillAmount(), c.out);
  }
}

// Back, Front and Front/Badge overlap at the centre; Side stands alone to the right.
void buildStack(Scene& s) {
  GameObject* c = canvas(s, "Canvas");
  // Later siblings are drawn over earlier ones and a child over its parent, so the order of these
  // calls decides the stack: Back, Front, Badge.
  widget(s, c, "Back", {0, 0, 0}, {400, 400});
  widget(s, widget(s, c, "Front", {0, 0, 0}), "Badge", {0, 0, 0}, {50, 50});
  // Covers x 840 to 1040, clear of Back, whose right edge is at 740.
  widget(s, c, "Side", {400, 0, 0});
}

TEST_F(UiTest, TheTopMostTargetTakesThePointer) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they find their
    // objects by path.
    void (*change)(Scene&);
    const char* atCentre;
  };
  const Case cases[] = {
      {"the last drawn", [](Scene&) {}, "Badge"},
      {"a hidden child", [](Scene& s) { s.findPath("Canvas/Front/Badge")->setActive(false); }, "Front"},
      {"a hidden parent hides its child", [](Scene& s) { s.findPath("Canvas/Front")->setActive(false); },
       "Back"},
      {"a disabled image",
       [](Scene& s) { s.findPath("Canvas/Front/Badge")->getComponent<Image>()->setEnabled(false); }, "Front"},
      {"an image that is not a target",
       [](Scene& s) { s.findPath("Canvas/Front/Badge")->getComponent<Image>()->raycastTarget = false; },
       "Front"},
      {"a hidden canvas", [](Scene& s) { s.findPath("Canvas")->setActive(false); }, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enginetest::TempFolder f;
    platform::Engine e(enginetest::quietConfig(f.path()));
    e.scenes().add("Stack", buildStack);
    e.loadScene("Stack");
    // No frame runs between the change and the hit test, so the test must see the scene's current
    // state and not one kept from an earlier frame.
    c.change(*e.scene());
    GameObject* hit = platform::hitTest(*e.scene(), {540, 960});
    EXPECT_EQ(hit ? hit->name() : "nothing", c.atCentre);
    GameObject* side = platform::hitTest(*e.scene(), {940, 960});
    // Side is the control: it must stay hittable in every case but the hidden canvas, which shows
    // that a change reaches no further than its own branch.
    EXPECT_EQ(side ? side->name() : "nothing", std::string(c.atCentre) == "nothing" ? "nothing" : "Side");
  }
}

TEST_F(UiTest, AHigherSortedCanvasTakesThePointerFirst) {
  loadNew("Canvases", [](Scene& s) {
    widget(s, canvas(s, "Popup", 5), "OnPopup", {0, 0, 0});
    widget(s, canvas(s, "Hud", 0), "OnHud", {0, 0, 0});
    widget(s, canvas(s, "Hud2", 0), "OnHud2", {300, 0, 0});
    widget(s, canvas(s, "Hud3", 0), "OnHud3", {300, 0, 0});
  });
  EXPECT_EQ(hitName({540, 960}), "OnPopup");  // created first, sorted higher
  EXPECT_EQ(hitName({840, 960}), "OnHud3");   // equal order: the later canvas is on top
  // The order is read at the time of the hit test, so a new value counts without a frame. At -1
  // the popup falls below the canvases at 0.
  scene().findPath("Popup")->getComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(hitName({540, 960}), "OnHud");
  EXPECT_EQ(hitName({10, 10}), "nothing");
}

TEST_F(UiTest, TextTakesThePointerOnlyWhenAskedTo) {
  loadNew("Text", [](Scene& s) {
    GameObject* label = s.createObject("Label", canvas(s, "Canvas"));
    // The label sits at the canvas's centre, the point probed below, so the first miss is due to
    // the target flag and not to its place.
    label->addComponent<platform::UIRect>();
    label->addComponent<platform::Text>()->text = "TAP";
  });
  EXPECT_EQ(hitName({540, 960}), "nothing");
  scene().findPath("Canvas/Label")->getComponent<platform::Text>()->raycastTarget = true;
  EXPECT_EQ(hitName({540, 960}), "Label");
}

// Counts the pointer hooks of one object.
struct HookCount {
  int downs = 0, ups = 0;
  // Shares a PointerHooks component that is already there, so attaching does not add a second one
  // to the object.
  void attach(GameObject* go) {
    auto* hooks = go->getComponent<PointerHooks>();
    if (!hooks) hooks = go->addComponent<PointerHooks>();
    // The hooks hold a pointer to this counter, so it must stay at the same address for as long as
    // events can reach the object.
    hooks->add(PointerEventType::Down, [this] { ++downs; });
    hooks->add(PointerEventType::Up, [this] { ++ups; });
  }
};

TEST_F(UiTest, HooksAddedAtRunTimeHearPresses) {
  HookCount pad;
  loadNew("Hooks", [&](Scene& s) {
    widget(s, canvas(s, "Canvas"), "Pad", {0, 0, 0});
    // Added by a behaviour's first step, as game code does.
    s.createObject("Wirer")->addComponent<Probe>()->onStart = [&](Probe& p) {
      pad.attach(p.gameObject().scene().findPath("Canvas/Pad"));
    };
  });
  // The hooks are attached in the probe's start step, so a frame has to run before the press or
  // nobody would be listening.
  frames(1);
  press(Kind::Down, {540, 960});
  frames(1);
  EXPECT_EQ(pad.downs, 1);
  EXPECT_EQ(pad.ups, 0);
  press(Kind::Up, {540, 960});
  frames(1);
  EXPECT_EQ(pad.ups, 1);
  // Disabling the component silences hooks that stay registered; the counts must keep their values
  // through a full tap.
  scene().findPath("Canvas/Pad")->getComponent<PointerHooks>()->setEnabled(false);
  tap({540, 960}, {540, 960});
  EXPECT_EQ(pad.downs, 1) << "disabled hooks were called";
}

TEST_F(UiTest, APressOnAChildReachesTheHooksOfItsParent) {
  HookCount card;
  loadNew("Nested", [](Scene& s) {
    widget(s, widget(s, canvas(s, "Canvas"), "Card", {0, 0, 0}), "Icon", {0, 0, 0}, {20, 20});
  });
  card.attach(scene().findPath("Canvas/Card"));
  // Without this the test would prove nothing: if the card itself were hit, its hooks would be
  // called without the press having to climb from the child.
  ASSERT_EQ(hitName({540, 960}), "Icon");
  tap({540, 960}, {540, 960});
  EXPECT_EQ(card.downs, 1);
  EXPECT_EQ(card.ups, 1);
}

TEST_F(UiTest, TheReleaseGoesToTheObjectThePressWentDownOn) {
  HookCount left, right;
  loadNew("Two", [](Scene& s) {
    GameObject* c = canvas(s, "Canvas");
    widget(s, c, "Left", {-300, 0, 0});
    widget(s, c, "Right", {300, 0, 0});
  });
  left.attach(scene().findPath("Canvas/Left"));
  right.attach(scene().findPath("Canvas/Right"));
  // The centre of Left, 540 - 300; Right's centre is at 840.
  press(Kind::Down, {240, 960});
  frames(1);
  EXPECT_EQ(engine.pressedObject(), scene().findPath("Canvas/Left"));
  // The move and the release arrive in the same frame, both over Right, yet the release still
  // belongs to Left.
  press(Kind::Move, {840, 960});
  press(Kind::Up, {840, 960});
  frames(1);
  EXPECT_EQ(left.ups, 1);
  EXPECT_EQ(right.downs, 0);
  EXPECT_EQ(right.ups, 0);
  // The release clears the pressed object, so the next release cannot be sent to it again.
  EXPECT_EQ(engine.pressedObject(), nullptr);
  // A release without a press on anything goes nowhere.
  tap({540, 10}, {840, 960});
  EXPECT_EQ(right.ups, 0);
}

TEST_F(UiTest, AButtonClicksOnlyWhenReleasedOverIt) {
  struct Case {
    const char* name;
    Vec2 down, up;
    bool interactable, enabled;
    int clicks;
  };
  // The icon covers x 550 to 570 and the button x 390 to 690, so (560, 960) hits the icon, while
  // (540, 960) misses it and hits the button itself. The last point lies below both.
  const Vec2 button{540, 960}, icon{560, 960}, away{540, 100};
  const Case cases[] = {
      {"press and release on it", button, button, true, true, 1},
      {"released somewhere else", button, away, true, true, 0},
      {"pressed somewhere else", away, button, true, true, 0},
      {"pressed on its icon", icon, icon, true, true, 1},
      {"pressed on it, released on its icon", button, icon, true, true, 1},
      {"not interactable", button, button, false, true, 0},
      {"disabled", button, button, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enginetest::TempFolder f;
    platform::Engine e(enginetest::quietConfig(f.path()));
    int clicks = 0;
    e.scenes().add("Button", [&](Scene& s) {
      GameObject* b = widget(s, canvas(s, "Canvas"), "Button", {0, 0, 0}, {300, 100});
      widget(s, b, "Icon", {20, 0, 0}, {20, 20});
      auto* tapped = b->addComponent<platform::Button>();
      tapped->onClick = [&] { ++clicks; };
      // Two separate switches: either one alone must be enough to stop the click.
      tapped->interactable = c.interactable;
      tapped->setEnabled(c.enabled);
    });
    e.loadScene("Button");
    e.input().push({Kind::Down, c.down});
    e.frame(enginetest::kFrame);
    // Checked between the two events, since a click that came on the press would give the same
    // final count.
    EXPECT_EQ(clicks, 0) << "clicked on the press";
    e.input().push({Kind::Up, c.up});
    e.frame(enginetest::kFrame);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UiTest, TheObjectPressedIsForgottenWhenItIsDestroyed) {
  HookCount pad;
  loadNew("Doomed", [](Scene& s) { widget(s, canvas(s, "Canvas"), "Pad", {0, 0, 0}); });
  pad.attach(scene().findPath("Canvas/Pad"));
  press(Kind::Down, {540, 960});
  frames(1);
  // The object goes away while the pointer is still down on it, so the engine has to drop its
  // pointer before the release arrives.
  scene().destroy(scene().findPath("Canvas/Pad"));
  frames(1);
  EXPECT_EQ(engine.pressedObject(), nullptr) << "the engine still holds a destroyed object";
  press(Kind::Up, {540, 960});
  frames(1);  // under the address sanitizer: no read of the freed object
  EXPECT_EQ(pad.ups, 0);
}

// The primary pointer's flags as a behaviour sees them in its update, frame by frame.
TEST_F(UiTest, ThePrimaryPointerIsHeldPressedAndReleased) {
  struct Flags {
    bool held, pressed, released;
    Vec2 at;
  };
  struct Step {
    const char* name;
    std::vector<PointerEvent> events;
    Flags expected;
  };
  // The steps share one engine and run in order, each starting from the state the one before it
  // left: "hold" expects the position that "press" set. Pressed and released last one frame. A tap
  // within one frame sets both though held is already false, and a release with nothing held moves
  // the position but raises no flag.
  const Step steps[] = {
      {"press", {{Kind::Down, {10, 20}}}, {true, true, false, {10, 20}}},
      {"hold", {}, {true, false, false, {10, 20}}},
      {"drag", {{Kind::Move, {30, 40}}}, {true, false, false, {30, 40}}},
      {"release", {{Kind::Up, {50, 60}}}, {false, false, true, {50, 60}}},
      {"nothing", {}, {false, false, false, {50, 60}}},
      {"a tap within one frame", {{Kind::Down, {1, 2}}, {Kind::Up, {3, 4}}}, {false, true, true, {3, 4}}},
      {"a release with nothing held", {{Kind::Up, {5, 6}}}, {false, false, false, {5, 6}}},
  };
  Flags seen{};
  loadNew("Pointer", [&](Scene& s) {
    s.createObject("Reader")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
      const platform::Input& in = p.engine().input();
      // Copied out during the update because the per-frame flags are to be checked as a behaviour
      // sees them, not after the frame.
      seen = {in.held(), in.pressedThisFrame(), in.releasedThisFrame(), in.position()};
    };
  });
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (const PointerEvent& e : step.events) engine.input().push(e);
    frames(1);
    EXPECT_EQ(seen.held, step.expected.held);
    EXPECT_EQ(seen.pressed, step.expected.pressed);
    EXPECT_EQ(seen.released, step.expected.released);
    EXPECT_FLOAT_EQ(seen.at.x, step.expected.at.x);
    EXPECT_FLOAT_EQ(seen.at.y, step.expected.at.y);
  }
}

}  // namespace
