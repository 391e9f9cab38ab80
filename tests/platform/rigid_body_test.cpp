#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/physics_system.h"
#include "support/engine_fixture.h"

namespace {

// A rigid body's drag is read when its body enters the world: the same throw slows down with
// drag and keeps its speed without.
TEST(RigidBodyDrag, DragValuesSlowTheBody) {
  auto run = [](float drag, float angularDrag) {
    support::TempFolder folder("drag");
    platform::Engine e(enginetest::quietConfig(folder.path()));
    platform::RigidBody* rb = nullptr;
    e.scenes().add("S", [&](platform::Scene& s) {
      auto* go = s.createObject("Ball");
      go->transform().setLocalPosition({0, 100, 0});
      go->addComponent<platform::SphereCollider>();
      rb = go->addComponent<platform::RigidBody>();
      rb->drag = drag;
      rb->angularDrag = angularDrag;
    });
    e.loadScene("S");
    e.frame(1.0 / 60);
    auto& world = e.scene()->physics().world();
    world.setLinearVelocity(rb->bodyId, {10, 0, 0});
    for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
    return std::abs(rb->velocity().x);
  };
  float plain = run(0, 0.05f), damped = run(0.5f, 0.85f);
  EXPECT_NEAR(plain, 10.f, 0.01f);
  EXPECT_LT(damped, plain * 0.9f);
}

}  // namespace
