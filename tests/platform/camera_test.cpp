// The camera's conversions between screen pixels and the world, and ray casts through the
// scene from a screen point.
#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using platform::Camera;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec2;
using platform::Vec3;

// At distance 1 along the view axis the screen's top edge lies tan 30 = 0.577 above the axis. The
// field of view is therefore vertical.
const float kTan30 = std::tan(std::numbers::pi_v<float> / 6);  // half of the default 60 degrees
// Width over height, 0.5625. It narrows the sideways half-extent at distance 1 to 0.577 x 0.5625 =
// 0.325.
constexpr float kAspect = 1080.f / 1920.f;

// A camera at a position and yaw, on the default 1080 x 1920 screen.
class CameraTest : public EngineTest {
 protected:
  // Registers a fresh "View" scene holding one camera, loads it and returns the engine's main
  // camera. A test may call this repeatedly. Each call replaces the scene, so a pointer from an
  // earlier call must not be used afterwards.
  Camera* makeCamera(Vec3 at, float yawDegrees = 0) {
    const bool switching = engine.scene() != nullptr;  // then the new scene comes at the frame's end
    // The position and yaw are captured by value because the registered builder outlives this
    // call.
    engine.scenes().add("View", [=](Scene& s) {
      GameObject* go = s.createObject("Main Camera");
      go->transform().setLocalPosition(at);
      go->transform().setLocalRotation(Quat::euler(0, yawDegrees, 0));
      go->addComponent<Camera>();
    });
    engine.loadScene("View");
    // Without this frame the main camera would still be the one from the scene being replaced.
    if (switching) frames(1);
    return engine.mainCamera();
  }
};

TEST_F(CameraTest, TheCentreRayIsTheForwardAxis) {
  struct Case {
    const char* name;
    Vec3 at;
    float yaw;
    Vec3 forward;
  };
  const Case cases[] = {
      {"at the origin", {0, 0, 0}, 0, {0, 0, 1}},
      {"moved and turned right", {5, 1, 0}, 90, {1, 0, 0}},
      {"turned round", {0, 2, 7}, 180, {0, 0, -1}},
  };
  // The second and third rows also go through the scene switch in makeCamera, since a scene is
  // already loaded by then.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* cam = makeCamera(c.at, c.yaw);
    ASSERT_NE(cam, nullptr);
    platform::Ray ray = cam->screenPointToRay({540, 960});
    EXPECT_VEC_NEAR(ray.direction, c.forward);
    EXPECT_VEC_NEAR(ray.direction, cam->gameObject().transform().forward());
    // The ray starts on the near plane, not at the camera itself. For the second row that is x = 5
    // + nearClip.
    EXPECT_VEC_NEAR(ray.origin, c.at + c.forward * cam->nearClip);
  }
}

// The screen's edges lie at the field of view's half-angles from the forward axis.
TEST_F(CameraTest, EdgeAndCornerRaysOpenAtTheFieldOfView) {
  struct Case {
    const char* name;
    Vec2 screen;
    Vec3 direction;  // before normalising
  };
  // Half the view's height and width at distance 1, so each expected direction is simply a point
  // on that plane seen from the camera.
  const float h = kTan30, w = kTan30 * kAspect;
  const Case cases[] = {
      {"top edge", {540, 1920}, {0, h, 1}},          {"bottom edge", {540, 0}, {0, -h, 1}},
      {"right edge", {1080, 960}, {w, 0, 1}},        {"bottom-left corner", {0, 0}, {-w, -h, 1}},
      {"top-right corner", {1080, 1920}, {w, h, 1}},
  };
  Camera* cam = makeCamera({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rays have unit length, so the expected vector is normalised first: the top edge (0, 0.577,
    // 1) becomes (0, 0.5, 0.866).
    EXPECT_VEC_NEAR(cam->screenPointToRay(c.screen).direction, c.direction.normalized());
  }
  // Both vectors have length 1, so their dot product is the cosine of the angle between them:
  // 0.866 gives 30 degrees, half of the field of view.
  float topAngle = std::acos(cam->screenPointToRay({540, 1920}).direction.dot({0, 0, 1}));
  EXPECT_NEAR(topAngle * 180 / std::numbers::pi_v<float>, cam->fieldOfView / 2, 1e-3);
}

TEST_F(CameraTest, AScreenPointAtDepthThreeLiesThreeUnitsAheadOfTheCamera) {
  Camera* cam = makeCamera({5, 1, 0}, 90);
  // A yaw of 90 degrees turns the view axis to +x, so three units ahead of (5, 1, 0) is (8, 1, 0).
  EXPECT_VEC_NEAR(cam->screenToWorldPoint({540, 960, 3}), (Vec3{8, 1, 0}));
  // The top edge at depth 3: up by 3 tan 30 degrees.
  EXPECT_VEC_NEAR(cam->screenToWorldPoint({540, 1920, 3}), (Vec3{8, 1 + 3 * kTan30, 0}));
  // The corner point is about 3.6 from the camera in a straight line, yet its projection on the
  // view axis is 3. Reading z as a distance would fail here.
  Vec3 corner = cam->screenToWorldPoint({0, 0, 3});
  EXPECT_NEAR((corner - Vec3{5, 1, 0}).dot({1, 0, 0}), 3, 1e-4) << "depth is along the view axis";
}

TEST_F(CameraTest, WorldToScreenUndoesScreenToWorld) {
  struct Case {
    Vec3 screen;
  };
  const Case cases[] = {
      {{540, 960, 3}}, {{0, 0, 3}}, {{1080, 1920, 10}}, {{123, 1700, 0.5f}}, {{900, 40, 250}}};
  // The camera is off the origin and yawed by 30 degrees, so a conversion that dropped the
  // translation or the rotation in one direction would show.
  Camera* cam = makeCamera({2, 3, -4}, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(enginetest::text(c.screen));
    Vec3 world = cam->screenToWorldPoint(c.screen);
    Vec3 back = cam->worldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 0.05f);
    EXPECT_NEAR(back.y, c.screen.y, 0.05f);
    // The allowed error grows with depth, as float rounding does: 0.0005 at depth 0.5 and 0.25 at
    // depth 250.
    EXPECT_NEAR(back.z, c.screen.z, 1e-3f * c.screen.z);
  }
}

TEST_F(CameraTest, OnlyAnActiveEnabledMainCameraIsTheMainCamera) {
  Camera* cam = makeCamera({0, 0, 0});
  ASSERT_EQ(engine.mainCamera(), cam);
  // Each condition is broken alone and restored before the next, so every null result has one
  // cause.
  cam->isMain = false;
  EXPECT_EQ(engine.mainCamera(), nullptr);
  cam->isMain = true;
  cam->setEnabled(false);
  EXPECT_EQ(engine.mainCamera(), nullptr);
  cam->setEnabled(true);
  cam->gameObject().setActive(false);
  EXPECT_EQ(engine.mainCamera(), nullptr);
}

// Three boxes down the camera's view: Near on the layer rays ignore, Far on layer 0, Farther on
// layer 8.
void buildRange(Scene& s) {
  // The camera looks along +z from z = -10. The boxes are one unit wide and centred on its axis,
  // so their front faces lie at z = -0.5, 4.5 and 9.5.
  GameObject* cam = s.createObject("Main Camera");
  cam->transform().setLocalPosition({0, 0, -10});
  cam->addComponent<Camera>();
  struct Box {
    const char* name;
    float z;
    int layer;
  };
  for (Box b : {Box{"Near", 0, GameObject::kIgnoreRaycastLayer}, Box{"Far", 5, 0}, Box{"Farther", 10, 8}}) {
    GameObject* go = s.createObject(b.name);
    go->transform().setLocalPosition({0, 0, b.z});
    go->addComponent<platform::BoxCollider>();
    go->setLayer(b.layer);
  }
}

TEST_F(CameraTest, RaysThroughTheSceneHonourTheLayerMask) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    float maxDistance;
    const char* hit;  // nullptr: nothing
  };
  // Bit n of the mask admits layer n. In the "too short" row the front face of Farther is 19.5
  // from the camera, beyond the ray's length of 15.
  const Case cases[] = {
      {"default layers skip the ignored one", platform::Engine::kDefaultRaycastLayers, 100, "Far"},
      {"every layer", ~0u, 100, "Near"},
      {"only the ignored layer", 1u << GameObject::kIgnoreRaycastLayer, 100, "Near"},
      {"only layer 8", 1u << 8, 100, "Farther"},
      {"only layer 8, too short", 1u << 8, 15, nullptr},
      {"no layer", 0, 100, nullptr},
  };
  loadNew("Range", buildRange);
  Camera* cam = engine.mainCamera();
  ASSERT_NE(cam, nullptr);
  platform::Ray ray = cam->screenPointToRay({540, 960});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = engine.raycast(ray, c.maxDistance, c.mask);
    EXPECT_EQ(hit ? hit->object->name() : "nothing", c.hit ? c.hit : "nothing");
  }
  // The hit's details are checked on Far: its front face is at 5 - 0.5 = 4.5, with the normal
  // pointing back at the camera.
  auto far = engine.raycast(ray, 100, platform::Engine::kDefaultRaycastLayers);
  ASSERT_TRUE(far);
  EXPECT_VEC_NEAR(far->point, (Vec3{0, 0, 4.5f}));
  EXPECT_VEC_NEAR(far->normal, (Vec3{0, 0, -1}));
  // Distance counts from the ray's origin on the near plane, not from the camera's position.
  EXPECT_NEAR(far->distance, 4.5f - ray.origin.z, 1e-3);
  // The boxes carry a collider without a rigid body, so the hit has no body to report.
  EXPECT_EQ(far->rigidBody, nullptr);
}

TEST_F(CameraTest, AHiddenObjectIsNotHit) {
  loadNew("Range", buildRange);
  platform::Ray ray = engine.mainCamera()->screenPointToRay({540, 960});
  // No frame runs between hiding the object and casting, so the change must reach the physics at
  // once. The same holds when it is shown again.
  scene().find("Far")->setActive(false);
  auto hit = engine.raycast(ray, 100, platform::Engine::kDefaultRaycastLayers);
  EXPECT_EQ(hit ? hit->object->name() : "nothing", "Farther");
  scene().findAny("Far")->setActive(true);
  hit = engine.raycast(ray, 100, platform::Engine::kDefaultRaycastLayers);
  EXPECT_EQ(hit ? hit->object->name() : "nothing", "Far");
}

TEST_F(CameraTest, ARayIntoASceneWithoutBodiesHitsNothing) {
  Camera* cam = makeCamera({0, 0, 0});
  EXPECT_FALSE(engine.raycast(cam->screenPointToRay({540, 960}), 100, ~0u));
}

}  // namespace
