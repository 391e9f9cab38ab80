// The 3D scene as drawn from the main camera: lit shapes where the camera's own projection puts
// them, nothing from behind it, particles that freeze and clear, and the view shake of a vibration.
#include <cmath>

#include "platform/animation.h"
#include "platform/device.h"
#include "platform/mesh_renderer.h"
#include "platform/window/gl_renderer.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;
using windowtest::Rgb;
using windowtest::WindowTest;

const Color kSky{0.2f, 0.3f, 0.5f, 1};
const Rgb kSkyRgb = windowtest::rgbOf(kSky);

using windowtest::addShape;

class WorldDrawing : public WindowTest {
 protected:
  void SetUp() override { open(540, 960); }
};

TEST_F(WorldDrawing, ACubeInFrontCoversTheCentreLitAndOneBehindIsNotDrawn) {
  const Color red{0.8f, 0.3f, 0.2f, 1};
  show([&](Scene& s) {
    windowtest::addCamera(s, {0, 0, 0}, kSky);
    addShape(s, "Front", {0, 0, 4}, MeshRenderer::Primitive::Box, red);
    addShape(s, "Behind", {0, 0, -4}, MeshRenderer::Primitive::Box, {0, 1, 0, 1}, {3, 3, 3});
  });
  Picture p = frames(1);
  p.save(testName());
  Rgb c = p.at(270, 480);
  Rgb full = windowtest::rgbOf(red);
  // The face towards the camera gets some of the light: brighter than ambient alone, not full.
  EXPECT_GT(c.r, full.r / 2);
  EXPECT_LT(c.r, full.r);
  EXPECT_GT(c.r, c.g);
  EXPECT_GT(c.g, c.b);
  // Lit evenly: one face, one shade.
  EXPECT_TRUE(windowtest::near(p.at(250, 460), c, 2));
  // A unit cube 4 units away covers a known share of the screen, then the sky begins.
  float half = 480.f * 0.5f / 3.5f / std::tan(30.f * 3.14159265f / 180.f);
  EXPECT_TRUE(windowtest::near(p.at(270.f + half + 6, 480.f), kSkyRgb, 2));
  EXPECT_EQ(p.countNear({0, 0, 540, 960}, {0, 255, 0}, 60), 0);
}

TEST_F(WorldDrawing, ShapesLandWhereTheCameraProjectsThem) {
  struct Case {
    Vec3 at;
    Color color;
  };
  // Right, left, above and below, near and far: a mirrored or flipped view shows at once.
  const Case cases[] = {{{2, 0, 10}, {1, 0, 0, 1}},
                        {{-2, 1, 10}, {0, 1, 0, 1}},
                        {{0, -2, 8}, {0, 0, 1, 1}},
                        {{1, 3, 14}, {1, 1, 0, 1}},
                        {{-1.5f, -1, 6}, {1, 0, 1, 1}}};
  Camera* camera = nullptr;
  show([&](Scene& s) {
    GameObject* cam = windowtest::addCamera(s, {0.5f, 0.2f, 0}, kSky);
    cam->transform().setLocalRotation(Quat::euler(-8, 12, 0));
    camera = cam->getComponent<Camera>();
    int n = 0;
    for (const Case& c : cases) {
      Vec3 world = cam->transform().position() + cam->transform().rotation().rotate(c.at);
      addShape(s, "Marker" + std::to_string(n++), world, MeshRenderer::Primitive::Box, c.color,
               {0.4f, 0.4f, 0.4f})
          ->emissive = true;
    }
  });
  Picture p = frames(1);
  p.save(testName());
  for (const Case& c : cases) {
    const Transform& t = camera->gameObject().transform();
    Vec3 screen = camera->worldToScreenPoint(t.position() + t.rotation().rotate(c.at));
    Rgb got = p.at(screen.x, screen.y);
    EXPECT_TRUE(windowtest::near(got, windowtest::rgbOf(c.color), 2))
        << c.at.x << "," << c.at.y << "," << c.at.z << " at " << screen.x << "," << screen.y << " is "
        << got.r << "," << got.g << "," << got.b;
  }
}

TEST_F(WorldDrawing, EveryPrimitiveDrawsAtItsPlace) {
  using P = MeshRenderer::Primitive;
  struct Case {
    const char* name;
    P prim;
    Vec3 at, size;
  };
  const Case cases[] = {{"box", P::Box, {-1.5f, 2, 10}, {1, 1, 1}},
                        {"sphere", P::Sphere, {1.5f, 2, 10}, {1, 1, 1}},
                        {"capsule", P::Capsule, {-1.5f, -2, 10}, {0.8f, 2, 0.8f}},
                        {"plane", P::Plane, {1.5f, -3, 10}, {1.5f, 1, 1.5f}}};
  Camera* camera = nullptr;
  show([&](Scene& s) {
    camera = windowtest::addCamera(s, {0, 0, 0}, kSky)->getComponent<Camera>();
    for (const Case& c : cases) addShape(s, c.name, c.at, c.prim, {0.9f, 0.9f, 0.9f, 1}, c.size);
  });
  Picture p = frames(1);
  p.save(testName());
  for (const Case& c : cases) {
    Vec3 centre = camera->worldToScreenPoint(c.at);
    Rgb got = p.at(centre.x, centre.y);
    EXPECT_FALSE(windowtest::near(got, kSkyRgb, 10)) << c.name;
    // Lit grey: the colour's hue kept, its brightness shaded.
    EXPECT_LE(std::abs(got.r - got.b), 2) << c.name;
    EXPECT_GT(got.r, 60) << c.name;
  }
}

TEST_F(WorldDrawing, ParticlesSprayWhilePlayingFreezeWhenPausedAndClearWhenStopped) {
  ParticleEffect* effect = nullptr;
  show([&](Scene& s) {
    windowtest::addCamera(s, {0, 0, 0}, kSky);
    GameObject* go = s.createObject("Sparks");
    go->transform().setLocalPosition({0, 0, 5});
    effect = go->addComponent<ParticleEffect>();
    effect->startColor = {0.1f, 1, 0.1f, 1};
    effect->size = 0.15f;
  });
  auto green = [](const Picture& p) {
    return p.count({0, 0, 540, 960}, [](const Rgb& c) { return c.g > 150 && c.r < 120; });
  };
  EXPECT_EQ(green(frames(2)), 0);
  effect->play();
  Picture playing = frames(10);
  playing.save(testName() + ".playing");
  EXPECT_GT(green(playing), 50);
  EXPECT_LE(face().renderer().drawCalls(), 3);  // every particle in one draw

  effect->pause();
  Picture paused1 = frames(1), paused2 = frames(5);
  EXPECT_EQ(paused1.rgba, paused2.rgba);
  EXPECT_GT(green(paused2), 50);

  effect->stop();
  Picture stopped = frames(1);
  stopped.save(testName() + ".stopped");
  EXPECT_EQ(green(stopped), 0);
  EXPECT_EQ(face().renderer().liveParticles(), 0u);
}

TEST_F(WorldDrawing, AVibrationShakesTheViewBrieflyButNotTheCamera) {
  GameObject* cam = nullptr;
  show([&](Scene& s) {
    cam = windowtest::addCamera(s, {0, 0, 0}, kSky);
    addShape(s, "Cube", {0, 0, 5}, MeshRenderer::Primitive::Box, {0.9f, 0.5f, 0.2f, 1});
  });
  Picture still = frames(2);
  engine().device().vibrate();
  Picture shaken = frames(1);
  shaken.save(testName());
  EXPECT_NE(shaken.rgba, still.rgba);
  EXPECT_EQ(cam->transform().position(), (Vec3{0, 0, 0}));
  Picture after = frames(20);  // a third of a second later
  EXPECT_EQ(after.rgba, still.rgba);
}

}  // namespace
