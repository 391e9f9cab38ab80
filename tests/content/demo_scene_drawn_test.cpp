// The demo scene drawn in a real GL context: sky, floor, ball and its interface.
#include "content/demo_scene.h"
#include "platform/camera.h"
#include "platform/window/gl_renderer.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;
using windowtest::Rgb;

class DemoSceneDrawing : public windowtest::WindowTest {
 protected:
  void SetUp() override { open(540, 960); }
};

TEST_F(DemoSceneDrawing, ShowsSkyFloorBallAndInterface) {
  content::registerDemoScene(engine());
  ASSERT_TRUE(engine().loadScene("DemoScene"));
  Picture p = frames(3);
  p.save(testName());
  Camera* camera = engine().mainCamera();
  ASSERT_TRUE(camera);
  EXPECT_TRUE(windowtest::near(p.at(20, 940), windowtest::rgbOf(camera->background), 2));
  // The floor: green, lit from above.
  Rgb floor = p.at(20, 20);
  EXPECT_GT(floor.g, floor.r + 40);
  EXPECT_GT(floor.g, floor.b + 40);
  // The ball, red, where the camera projects it.
  GameObject* ball = engine().scene()->find("Ball");
  Vec3 b = camera->worldToScreenPoint(ball->transform().position());
  Rgb ballPx = p.at(b.x, b.y);
  EXPECT_GT(ballPx.r, ballPx.g + 60);
  // The yellow button with its label.
  Rect button = engine().scene()->find("DemoButton")->getComponent<UIRect>()->screenRect();
  EXPECT_TRUE(windowtest::near(p.at(button.x + 4, button.y + 4), {242, 191, 26}, 2));
  EXPECT_GT(p.count(button, [](const Rgb& c) { return c.r < 60 && c.g < 60 && c.b < 60; }), 100);
  // Shapes in one draw, the interface in one more.
  EXPECT_LE(face().renderer().drawCalls(), 3);
}

}  // namespace
