// The scene props: loosened by a hit, felled by a click, following a player.
#include "props/scene_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace {

using platform::GameObject;
using platform::RigidBody;
using platform::Scene;
using platform::Vec3;

// Each case enters a scene of its own: after the first frame a load takes effect at the end of
// the next one.
class ScenePropsTest : public enginetest::EngineTest {
 protected:
  void enter(const std::string& name, platform::SceneRegistry::Builder builder) {
    loadNew(name, std::move(builder));
    for (int i = 0; i < 3 && engine.scene()->name() != name; ++i) frames(1);
    ASSERT_EQ(engine.scene()->name(), name);
  }
};

// A ball dropped onto a kinematic prop (or one already free), with the prop's behaviour added
// by `carry`. The floor is a static collider: a collision with the floor alone must not free
// anything, since only the ball can touch the kinematic prop.
struct DropScene {
  GameObject* prop = nullptr;
  RigidBody* body = nullptr;
  RigidBody* strayBody = nullptr;  // a body the scene wrongly named in the prop's field
  GameObject* ball = nullptr;
};

void buildDrop(Scene& s, DropScene& d, bool startsKinematic, const std::function<void(GameObject*)>& carry) {
  GameObject* floor = s.createObject("Floor");
  floor->transform().setLocalPosition({0, -0.5f, 0});
  floor->addComponent<platform::BoxCollider>()->size = {20, 1, 20};
  d.prop = s.createObject("Prop");
  d.prop->transform().setLocalPosition({0, 0.5f, 0});
  d.prop->addComponent<platform::BoxCollider>()->size = {1, 1, 1};
  d.body = d.prop->addComponent<RigidBody>();
  d.body->setKinematic(startsKinematic);
  d.prop->addComponent<platform::Animator>();
  GameObject* stray = s.createObject("Stray");
  stray->transform().setLocalPosition({8, 5, 8});
  stray->addComponent<platform::SphereCollider>();
  d.strayBody = stray->addComponent<RigidBody>();
  d.strayBody->setKinematic(true);
  carry(d.prop);
  d.ball = s.createObject("Ball");
  d.ball->transform().setLocalPosition({0, 3, 0});
  d.ball->addComponent<platform::SphereCollider>()->radius = 0.3f;
  d.ball->addComponent<RigidBody>();
}

TEST_F(ScenePropsTest, AHitSetsTheAnimalAndTheGlassFreeAndLaterHitsChangeNothing) {
  struct Case {
    const char* name;
    bool animal;
    bool startsKinematic;
  };
  for (const Case& c : {Case{"animal", true, true}, Case{"glass", false, true},
                        Case{"free animal", true, false}, Case{"free glass", false, false}}) {
    SCOPED_TRACE(c.name);
    DropScene d;
    props::animalScript* animal = nullptr;
    props::glassScript* glass = nullptr;
    enter(std::string("Drop") + c.name, [&](Scene& s) {
      buildDrop(s, d, c.startsKinematic, [&](GameObject* go) {
        if (c.animal)
          animal = go->addComponent<props::animalScript>();
        else
          glass = go->addComponent<props::glassScript>();
      });
      // The scene's value of the field is replaced by the object's own body.
      if (animal) animal->rb = d.strayBody;
      if (glass) glass->rb = d.strayBody;
    });
    frames(1);
    EXPECT_EQ(c.animal ? animal->rb : glass->rb, d.body);
    EXPECT_EQ(d.body->isKinematic(), c.startsKinematic) << "freed before anything touched it";
    auto* anim = d.prop->getComponent<platform::Animator>();
    // A kinematic prop stands untouched on the floor; a free one lands on it, a collision too.
    if (c.startsKinematic) {
      EXPECT_TRUE(anim->enabled());
    }
    frames(90);  // the ball falls 2.2 units onto the prop
    EXPECT_FALSE(d.body->isKinematic());
    EXPECT_TRUE(d.strayBody->isKinematic()) << "only the prop's own body is set free";
    // The animal's animation stops; the glass has none to stop.
    EXPECT_EQ(anim->enabled(), !c.animal);
    frames(60);
    EXPECT_FALSE(d.body->isKinematic());
    EXPECT_EQ(anim->enabled(), !c.animal);
  }
}

TEST_F(ScenePropsTest, APropWithoutItsBodyIsNamedInTheLogAndAHitCostsNothing) {
  GameObject* prop = nullptr;
  loadNew("Bodiless", [&](Scene& s) {
    prop = s.createObject("Pane");
    prop->addComponent<platform::BoxCollider>();
    prop->addComponent<props::glassScript>();
    prop->addComponent<props::animalScript>();
    GameObject* ball = s.createObject("Ball");
    ball->transform().setLocalPosition({0, 2, 0});
    ball->addComponent<platform::SphereCollider>();
    ball->addComponent<RigidBody>();
  });
  frames(90);
  EXPECT_TRUE(logged("glassScript on \"Pane\" has no rigid body"));
  EXPECT_TRUE(logged("animalScript on \"Pane\" has no rigid body"));
}

// Figures of two bodies, held by their animation, in front of a camera; a wall without a body
// to one side.
struct Figures {
  std::vector<GameObject*> figures;
  GameObject* wall = nullptr;
  platform::Camera* camera = nullptr;
};

void buildFigures(Scene& s, Figures& f, int count) {
  GameObject* cam = s.createObject("Main Camera");
  f.camera = cam->addComponent<platform::Camera>();
  for (int i = 0; i < count; ++i) {
    GameObject* root = s.createObject("Figure" + std::to_string(i));
    root->transform().setLocalPosition({static_cast<float>(i) * 1.5f, 0, 10});
    root->addComponent<platform::BoxCollider>()->size = {0.6f, 1, 0.4f};
    root->addComponent<RigidBody>();
    root->addComponent<platform::Animator>();
    GameObject* head = s.createObject("Head", root);
    head->transform().setLocalPosition({0, 0.8f, 0});
    head->addComponent<platform::SphereCollider>()->radius = 0.25f;
    head->addComponent<RigidBody>();
    root->addComponent<props::testEnemy>();
    f.figures.push_back(root);
  }
  f.wall = s.createObject("Wall");
  f.wall->transform().setLocalPosition({-4, 0, 10});
  f.wall->addComponent<platform::BoxCollider>()->size = {2, 4, 1};
}

TEST_F(ScenePropsTest, AClickOnABodyFellsEveryTestEnemyAndAClickOnNothingOrOnAWallNone) {
  enum Aim { AtNothing, AtWall, AtFirstHead };
  struct Case {
    const char* name;
    int figures;
    Aim aim;
  };
  const Case cases[] = {{"nothing", 1, AtNothing},
                        {"wall", 1, AtWall},
                        {"head", 1, AtFirstHead},
                        {"head, two figures", 2, AtFirstHead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Figures f;
    enter(std::string("Figures ") + c.name, [&](Scene& s) { buildFigures(s, f, c.figures); });
    frames(1);
    for (GameObject* fig : f.figures)
      for (RigidBody* rb : fig->getComponentsInChildren<RigidBody>()) EXPECT_TRUE(rb->isKinematic());
    const Vec3 aimAt = c.aim == AtWall        ? Vec3{-4, 0, 10}
                       : c.aim == AtFirstHead ? Vec3{0, 0.8f, 10}
                                              : Vec3{0, 30, 10};
    const Vec3 screen = f.camera->worldToScreenPoint(aimAt);
    engine.input().push({platform::PointerEvent::Kind::Down, {screen.x, screen.y}, 0});
    frames(1);
    const bool felled = c.aim == AtFirstHead;
    for (GameObject* fig : f.figures) {
      SCOPED_TRACE(fig->name());
      EXPECT_EQ(fig->getComponent<platform::Animator>()->enabled(), !felled);
      for (RigidBody* rb : fig->getComponentsInChildren<RigidBody>()) EXPECT_EQ(rb->isKinematic(), !felled);
    }
    if (felled) {
      // Each test enemy pushes the hit body once along the ray: 100 units of speed apiece.
      const Vec3 v = f.figures[0]->findChild("Head")->getComponent<RigidBody>()->velocity();
      const float speed = std::sqrt(v.x * v.x + v.z * v.z);
      EXPECT_NEAR(speed, props::testEnemy::kPush * static_cast<float>(c.figures), 2.f);
      EXPECT_GT(v.z, 0);
    }
  }
}

TEST_F(ScenePropsTest, FollowCamerasKeepBesideThePlayerAtTheirHeightWhateverItsOwn) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "zombie" : "dance");
    GameObject *player = nullptr, *cam = nullptr;
    enter("Follow" + std::to_string(kind), [&](Scene& s) {
      player = s.createObject("Player");
      player->transform().setLocalPosition({1, 2, 3});
      cam = s.createObject("FollowCamera");
      cam->transform().setLocalRotation(platform::Quat::axisAngle({0, 1, 0}, -1.5707963f));
      props::FollowCamera* follow = nullptr;
      if (kind == 0)
        follow = cam->addComponent<props::zombie_mocap_01_follow_player>();
      else
        follow = cam->addComponent<props::dance_mocap_01_follow_player>();
      follow->Player = player;
      follow->cameraDistance = kind == 0 ? 5.f : -3.f;
    });
    const platform::Quat turned = cam->transform().rotation();
    frames(1);
    const float d = kind == 0 ? 5.f : -3.f;
    EXPECT_VEC_NEAR(cam->transform().position(), (Vec3{1 + d, 10, 3}));
    player->transform().setLocalPosition({4, 9, -2});  // a jump, and a step
    frames(1);
    EXPECT_VEC_NEAR(cam->transform().position(), (Vec3{4 + d, 10, -2}));
    EXPECT_NEAR(cam->transform().rotation().w, turned.w, 1e-6f);
    EXPECT_NEAR(cam->transform().rotation().y, turned.y, 1e-6f);
    EXPECT_TRUE(logged("4.0"));
  }
}

}  // namespace
