// Scene objects and behaviours: names, activation, transforms, look-ups, templates, deferred
// destruction, the behaviour steps, and changes to the scene made while the engine walks it.
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Probe;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec3;

// In radians, as Quat::axisAngle takes its angle.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

using SceneTest = EngineTest;

TEST_F(SceneTest, ObjectsKeepTheirNamesAndReportTheirPath) {
  loadNew("Names", [](Scene& s) {
    GameObject* root = s.createObject("Root");
    // createChild returns the new child, so chained calls go one level deeper each time.
    root->createChild("Hips")->createChild("Head");
  });
  GameObject* head = scene().findPath("Root/Hips/Head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->name(), "Head");
  EXPECT_EQ(head->path(), "Root/Hips/Head");
  // Only the middle object is renamed. Head's path changes with it, so a path is valid only as
  // long as no object along it is renamed.
  head->parent()->setName("Spine");
  EXPECT_EQ(head->path(), "Root/Spine/Head");
  EXPECT_EQ(scene().findPath("Root/Hips/Head"), nullptr);
}

// Root / Mid / Leaf: which flags each object shows after one of them is hidden.
TEST_F(SceneTest, HidingAnObjectHidesItsChildrenButKeepsTheirOwnFlags) {
  struct Case {
    const char* hidden;
    bool rootInHierarchy, midInHierarchy, leafInHierarchy;
  };
  // The flags stay true just for the objects above the hidden one. Hiding Mid, for example, leaves
  // Root visible and takes Mid and Leaf out.
  const Case cases[] = {
      {"Root", false, false, false},
      {"Root/Mid", true, false, false},
      {"Root/Mid/Leaf", true, true, false},
  };
  loadNew("Chain", [](Scene& s) { s.createObject("Root")->createChild("Mid")->createChild("Leaf"); });
  GameObject* root = scene().findPath("Root");
  GameObject* mid = scene().findPath("Root/Mid");
  GameObject* leaf = scene().findPath("Root/Mid/Leaf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    GameObject* hidden = scene().findPath(c.hidden);
    hidden->setActive(false);
    EXPECT_FALSE(hidden->activeSelf());
    for (GameObject* g : {root, mid, leaf}) {
      // The hidden object's own flag was checked above. The other two must keep theirs, even where
      // a hidden parent makes them invisible.
      if (g == hidden) continue;
      EXPECT_TRUE(g->activeSelf()) << g->name();
    }
    EXPECT_EQ(root->activeInHierarchy(), c.rootInHierarchy);
    EXPECT_EQ(mid->activeInHierarchy(), c.midInHierarchy);
    EXPECT_EQ(leaf->activeInHierarchy(), c.leafInHierarchy);
    // Restores the chain, so every case starts with all three objects visible.
    hidden->setActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
  }
}

TEST_F(SceneTest, AChildCreatedUnderAHiddenParentIsHiddenInTheHierarchy) {
  loadNew("Hidden", [](Scene& s) { s.createObject("Parent")->setActive(false); });
  // The parent is hidden, so find would not answer it and findAny is needed.
  GameObject* child = scene().findAny("Parent")->createChild("Child");
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
}

// A child at a local position under a parent that is moved, scaled and turned a quarter about Y.
struct ParentCase {
  const char* name;
  Vec3 parentPosition;
  float parentScale;
  float parentYaw;  // radians about +Y
  Vec3 childLocal;
  Vec3 childWorld;
};

// The scale applies first, then the turn, then the move. In the last row (1,0,0) is scaled to
// (2,0,0), turned to (0,0,-2) and moved by (1,2,3) to (1,2,1).
const ParentCase kParentCases[] = {
    {"moved", {1, 2, 3}, 1, 0, {1, 0, 0}, {2, 2, 3}},
    {"scaled", {0, 0, 0}, 2, 0, {1, 1, 0}, {2, 2, 0}},
    {"turned", {0, 0, 0}, 1, kQuarterTurn, {1, 0, 0}, {0, 0, -1}},
    {"moved, scaled and turned", {1, 2, 3}, 2, kQuarterTurn, {1, 0, 0}, {1, 2, 1}},
};

// Makes a root object from the case. The scale is the same on all three axes, so the turn cannot
// skew the child's position.
GameObject* makeParent(Scene& s, const ParentCase& c) {
  GameObject* parent = s.createObject(std::string("Parent ") + c.name);
  parent->transform().setLocalPosition(c.parentPosition);
  parent->transform().setLocalScale({c.parentScale, c.parentScale, c.parentScale});
  parent->transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, c.parentYaw));
  return parent;
}

TEST_F(SceneTest, AChildsWorldPositionComposesItsParentsMoveScaleAndTurn) {
  loadNew("Empty", [](Scene&) {});
  for (const ParentCase& c : kParentCases) {
    SCOPED_TRACE(c.name);
    GameObject* child = makeParent(scene(), c)->createChild("Child");
    child->transform().setLocalPosition(c.childLocal);
    EXPECT_VEC_NEAR(child->transform().position(), c.childWorld);
    // Reading the world position must leave the stored local one as it was.
    EXPECT_VEC_NEAR(child->transform().localPosition(), c.childLocal);
  }
}

TEST_F(SceneTest, SettingAChildsWorldPositionFindsTheLocalPositionUnderItsParent) {
  loadNew("Empty", [](Scene&) {});
  for (const ParentCase& c : kParentCases) {
    SCOPED_TRACE(c.name);
    GameObject* child = makeParent(scene(), c)->createChild("Child");
    // Runs the composition backwards. In the last case (1,2,1) less the parent's (1,2,3) is
    // (0,0,-2), turned back it is (2,0,0), and divided by the scale 2 it is (1,0,0).
    child->transform().setPosition(c.childWorld);
    EXPECT_VEC_NEAR(child->transform().localPosition(), c.childLocal);
    EXPECT_VEC_NEAR(child->transform().position(), c.childWorld);
  }
}

TEST_F(SceneTest, ScalesMultiplyDownTheChain) {
  loadNew("Empty", [](Scene&) {});
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setLocalScale({2, 3, 4});
  GameObject* child = parent->createChild("Child");
  child->transform().setLocalScale({0.5f, 1, 2});
  // With no rotation in the chain each axis multiplies by itself: 2 x 0.5 = 1, 3 x 1 = 3 and 4 x 2
  // = 8.
  EXPECT_VEC_NEAR(child->transform().lossyScale(), (Vec3{1, 3, 8}));
  EXPECT_VEC_NEAR(child->transform().localScale(), (Vec3{0.5f, 1, 2}));
}

TEST_F(SceneTest, AChildsRotationIsItsOwnTurnFollowedByItsParents) {
  loadNew("Empty", [](Scene&) {});
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, kQuarterTurn));
  GameObject* child = parent->createChild("Child");
  child->transform().setLocalRotation(Quat::axisAngle({1, 0, 0}, kQuarterTurn));
  // Pitching forward turns +Z down; the parent's yaw leaves down as it is. The other order
  // would give +X.
  EXPECT_VEC_NEAR(child->transform().forward(), (Vec3{0, -1, 0}));

  Quat target = Quat::axisAngle({0, 0, 1}, kQuarterTurn);
  // The target is a world rotation while the parent keeps its yaw, so the local rotation has to
  // make up for the parent's.
  child->transform().setRotation(target);
  // Compares what the rotations do to the three axes and not their components, because a
  // quaternion and its negative stand for the same rotation.
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
    EXPECT_VEC_NEAR(child->transform().rotation().rotate(v), target.rotate(v));
}

TEST_F(SceneTest, ReparentingKeepsTheLocalTransform) {
  loadNew("Empty", [](Scene&) {});
  GameObject* parent = scene().createObject("Parent");
  parent->transform().setLocalPosition({5, 0, 0});
  GameObject* child = parent->createChild("Child");
  child->transform().setLocalPosition({1, 0, 0});
  // A null parent makes the child a root. Its local (1,0,0) is kept, so its world x drops from 6
  // to 1.
  child->setParent(nullptr);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_VEC_NEAR(child->transform().position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(scene().findPath("Child"), child);
  EXPECT_TRUE(parent->children().empty());
}

// Root / Off (hidden) / Inside, Root / Shown, Off2 (hidden) / Twin on layer 5, and a visible root
// Twin on layer 0.
void buildLookups(Scene& s) {
  // Off and Off2 are hidden only through their own flags. Inside and the first Twin stay active
  // themselves and are out of sight because of their parents. The layer tells the two Twins apart.
  GameObject* root = s.createObject("Root");
  GameObject* off = root->createChild("Off");
  off->createChild("Inside");
  off->setActive(false);
  root->createChild("Shown");
  GameObject* off2 = s.createObject("Off2");
  off2->createChild("Twin")->setLayer(5);
  off2->setActive(false);
  s.createObject("Twin");
}

TEST_F(SceneTest, FindAnswersActiveObjectsOnlyAndFindAnyAnswersHiddenOnesToo) {
  struct Case {
    const char* name;
    const char* foundPath;     // by find; nullptr: not found
    const char* foundAnyPath;  // by findAny
  };
  // For Twin, findAny also answers the visible root, although the hidden one under Off2 was
  // created earlier.
  const Case cases[] = {
      {"Shown", "Root/Shown", "Root/Shown"},
      {"Off", nullptr, "Root/Off"},
      {"Inside", nullptr, "Root/Off/Inside"},  // active itself, hidden by its parent
      {"Twin", "Twin", "Twin"},                // the hidden Twin comes first but is skipped
      {"Missing", nullptr, nullptr},
  };
  loadNew("Lookups", buildLookups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* found = scene().find(c.name);
    GameObject* any = scene().findAny(c.name);
    // A missing object is turned into the word none on both sides, so found and missing cases
    // share one comparison and a null pointer is never followed.
    EXPECT_EQ(found ? found->path() : "none", c.foundPath ? c.foundPath : "none");
    EXPECT_EQ(any ? any->path() : "none", c.foundAnyPath ? c.foundAnyPath : "none");
  }
  EXPECT_EQ(scene().find("Twin")->layer(), 0);
}

TEST_F(SceneTest, SlashPathsReachHiddenChildren) {
  struct Case {
    const char* path;
    const char* expected;  // nullptr: not found
  };
  // These paths are relative to Root, which is not named in them, and each segment must be a
  // direct child of the one before.
  const Case fromRoot[] = {
      {"Off", "Root/Off"},     {"Off/Inside", "Root/Off/Inside"},
      {"Shown", "Root/Shown"}, {"Off/Missing", nullptr},
      {"Inside", nullptr},  // a grandchild is not a child
  };
  // From the scene the first segment must name a root object, which is why Off/Inside finds
  // nothing here. A leading slash makes no difference.
  const Case fromScene[] = {
      {"Root/Off/Inside", "Root/Off/Inside"},
      {"/Root/Off", "Root/Off"},
      {"Off2/Twin", "Off2/Twin"},
      {"Root", "Root"},
      {"Off/Inside", nullptr},
      {"Missing/Off", nullptr},
  };
  loadNew("Lookups", buildLookups);
  GameObject* root = scene().findPath("Root");
  ASSERT_NE(root, nullptr);
  for (const Case& c : fromRoot) {
    SCOPED_TRACE(c.path);
    GameObject* g = root->findChild(c.path);
    EXPECT_EQ(g ? g->path() : "none", c.expected ? c.expected : "none");
  }
  for (const Case& c : fromScene) {
    SCOPED_TRACE(c.path);
    GameObject* g = scene().findPath(c.path);
    EXPECT_EQ(g ? g->path() : "none", c.expected ? c.expected : "none");
  }
}

// A crate template: a root with a lid child and a behaviour whose field the template sets.
GameObject* buildCrate(Scene& s) {
  GameObject* crate = s.createObject("Crate");
  crate->createChild("Lid")->transform().setLocalPosition({0, 1, 0});
  // The value is set after the component has been added, so only a creation step that waits for
  // the template to be finished can see the 7.
  crate->addComponent<Probe>()->value = 7;
  // The template hands back its root, the object that instantiate gives a name, a position and a
  // rotation.
  return crate;
}

TEST_F(SceneTest, InstantiateBuildsATemplateAsARootCloneAtAPositionAndRotation) {
  engine.templates().add("Crate", buildCrate);
  loadNew("Empty", [](Scene&) {});
  Quat turn = Quat::axisAngle({0, 1, 0}, kQuarterTurn);
  // A quarter turn about +Y takes forward from +Z to +X, which is checked below. The second clone
  // gives no rotation and keeps facing +Z.
  GameObject* a = scene().instantiate("Crate", {3, 0, 0}, turn);
  GameObject* b = scene().instantiate("Crate", {-3, 0, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "Crate(Clone)");
  EXPECT_EQ(a->parent(), nullptr);
  // Each clone adds one root. The lids hang under their crates and do not count.
  EXPECT_EQ(scene().roots().size(), 2u);
  EXPECT_VEC_NEAR(a->transform().position(), (Vec3{3, 0, 0}));
  EXPECT_VEC_NEAR(a->transform().forward(), (Vec3{1, 0, 0}));
  EXPECT_VEC_NEAR(b->transform().forward(), (Vec3{0, 0, 1}));
  // The clone's children come along and follow it.
  GameObject* lid = a->findChild("Lid");
  ASSERT_NE(lid, nullptr);
  // The lid's local (0,1,0) lies on the axis of the turn, so only the crate's move shows: (3,1,0).
  EXPECT_VEC_NEAR(lid->transform().position(), (Vec3{3, 1, 0}));
  // The template's own wiring is done before the clone's behaviours wake.
  EXPECT_EQ(a->getComponent<Probe>()->awakes, 1);
  EXPECT_EQ(a->getComponent<Probe>()->valueSeenInAwake, 7);
}

TEST_F(SceneTest, AMissingTemplateIsLoggedAndInstantiatesNothing) {
  loadNew("Empty", [](Scene&) {});
  EXPECT_EQ(scene().instantiate("NoSuchThing", {1, 2, 3}), nullptr);
  EXPECT_TRUE(logged("NoSuchThing"));
  // A failed instantiate must not leave an empty object behind either.
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  std::vector<std::string> seenLater;  // what a later behaviour sees in the same frame
  int doomedUpdates = 0;
  loadNew("Doom", [&](Scene& s) {
    // Killer is created first and Watcher last, so within one frame the destruction comes before
    // the doomed child's turn and before the look that Watcher takes.
    s.createObject("Killer")->addComponent<Probe>()->onUpdate = [](Probe& p) {
      // Only in the first frame, because in the second there is no Doomed left for find to answer.
      if (p.updates == 1) p.gameObject().scene().destroy(p.gameObject().scene().find("Doomed"));
    };
    GameObject* doomed = s.createObject("Doomed");
    doomed->createChild("DoomedChild")->addComponent<Probe>()->onUpdate = [&](Probe&) { ++doomedUpdates; };
    s.createObject("Watcher")->addComponent<Probe>()->onUpdate = [&seenLater](Probe& p) {
      Scene& sc = p.gameObject().scene();
      GameObject* d = sc.find("Doomed");
      // Until the frame ends a destroyed object can still be found and used, and only isDestroyed
      // tells it from a living one.
      seenLater.push_back(d ? (d->isDestroyed() ? "destroyed" : "alive") : "gone");
      seenLater.push_back(sc.findPath("Doomed/DoomedChild") ? "child there" : "child gone");
    };
  });
  frames(1);
  EXPECT_EQ(doomedUpdates, 0) << "a destroyed object's behaviour still got its update";
  frames(1);
  // The first two entries come from frame 1, where the objects are marked but still in place, the
  // last two from frame 2, after they were removed.
  EXPECT_EQ(seenLater, (std::vector<std::string>{"destroyed", "child there", "gone", "child gone"}));
  EXPECT_EQ(scene().findAny("Doomed"), nullptr);
  EXPECT_EQ(scene().findAny("DoomedChild"), nullptr);
  // Killer and Watcher remain, with one behaviour each. The doomed child's behaviour has left the
  // list together with its object.
  EXPECT_EQ(scene().objectCount(), 2u);
  EXPECT_EQ(scene().behaviours().size(), 2u);
}

TEST_F(SceneTest, DestroyingAChildLeavesItsParentAndRepeatsAreHarmless) {
  loadNew("Doom", [](Scene& s) { s.createObject("Parent")->createChild("Child"); });
  GameObject* child = scene().findPath("Parent/Child");
  scene().destroy(child);
  scene().destroy(child);
  // Asking the child for its parent still works here because nothing is removed before the frame
  // ends.
  scene().destroy(child->parent());  // the parent goes too; the child with it, once
  scene().destroy(nullptr);
  frames(1);
  EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, AwakeComesWhenTheBuildEndsSoBuilderFieldsAreSeen) {
  loadNew("Wired", [](Scene& s) {
    auto* p = s.createObject("Wired")->addComponent<Probe>();
    p->value = 42;  // set after the component exists, as every builder does
    EXPECT_EQ(p->awakes, 0) << "awake ran before the build ended";
  });
  // No frame has run since the build, so the creation step belongs to the load itself and not to
  // the first frame.
  Probe* p = scene().findAny("Wired")->getComponent<Probe>();
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->valueSeenInAwake, 42);
}

TEST_F(SceneTest, AHiddenObjectWakesWhenFirstShownAndOnlyOnce) {
  loadNew("Sleeper", [](Scene& s) {
    GameObject* parent = s.createObject("Parent");
    parent->createChild("Sleeper")->addComponent<Probe>();
    // Hidden before the build ends, so the child's creation step is held back although its own
    // flag is on.
    parent->setActive(false);
  });
  GameObject* parent = scene().findAny("Parent");
  Probe* p = scene().findAny("Sleeper")->getComponent<Probe>();
  frames(2);
  EXPECT_EQ(p->awakes, 0);
  EXPECT_EQ(p->starts, 0);
  EXPECT_EQ(p->updates, 0);
  parent->setActive(true);
  // No frame lies in between: showing the parent wakes the child inside the setActive call.
  EXPECT_EQ(p->awakes, 1);
  parent->setActive(false);
  parent->setActive(true);
  frames(2);
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->starts, 1);
  // Only the two frames after the parent was shown count. The two at the beginning, while it was
  // hidden, added nothing.
  EXPECT_EQ(p->updates, 2);
}

TEST_F(SceneTest, ABehaviourAddedOutsideABuildWakesAtOnce) {
  loadNew("Empty", [](Scene&) {});
  // With no build under way the creation step runs inside addComponent, so fields set on the
  // returned pointer come too late for it.
  auto* p = scene().createObject("Late")->addComponent<Probe>();
  EXPECT_EQ(p->awakes, 1);
  auto* hidden = scene().createObject("Hidden");
  hidden->setActive(false);
  // Under a hidden object even a late addition does not wake at once.
  EXPECT_EQ(hidden->addComponent<Probe>()->awakes, 0);
}

TEST_F(SceneTest, StartComesOnceBeforeTheFirstUpdateAndUpdatesStopWhileHidden) {
  std::vector<std::string> steps;
  loadNew("Steps", [&](Scene& s) {
    auto* p = s.createObject("Stepper")->addComponent<Probe>();
    p->onStart = [&](Probe&) { steps.push_back("start"); };
    p->onUpdate = [&](Probe&) { steps.push_back("update"); };
  });
  GameObject* go = scene().findAny("Stepper");
  Probe* p = go->getComponent<Probe>();
  EXPECT_TRUE(steps.empty()) << "steps ran before the first frame";
  frames(3);
  // Start and the first update share frame 1, and the other two frames add one update each.
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "update", "update", "update"}));
  go->setActive(false);
  frames(2);
  EXPECT_EQ(p->updates, 3);
  go->setActive(true);
  frames(1);
  EXPECT_EQ(p->updates, 4);
  // Hiding and showing the object again resumes its updates but does not repeat its start.
  EXPECT_EQ(p->starts, 1);
  p->setEnabled(false);
  frames(1);
  EXPECT_EQ(p->updates, 4) << "a disabled behaviour was updated";
}

TEST_F(SceneTest, ADisabledBehaviourIsNotStarted) {
  loadNew("Disabled", [](Scene& s) { s.createObject("Off")->addComponent<Probe>()->setEnabled(false); });
  Probe* p = scene().findAny("Off")->getComponent<Probe>();
  frames(2);
  EXPECT_EQ(p->starts, 0);
  EXPECT_EQ(p->updates, 0);
  // The start was only put off. It comes in the first frame in which the behaviour is enabled,
  // together with the first update.
  p->setEnabled(true);
  frames(1);
  EXPECT_EQ(p->starts, 1);
  EXPECT_EQ(p->updates, 1);
}

TEST_F(SceneTest, BothBehavioursHearWhenABallLandsOnTheFloor) {
  loadNew("Drop", [](Scene& s) {
    GameObject* floor = s.createObject("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. The ball's lowest point
    // begins at 2 - 0.5 = 1.5 and has that far to fall.
    floor->transform().setLocalPosition({0, -0.5f, 0});
    floor->addComponent<platform::BoxCollider>()->size = {20, 1, 20};
    floor->addComponent<Probe>();
    GameObject* ball = s.createObject("Ball");
    ball->transform().setLocalPosition({0, 2, 0});
    ball->addComponent<platform::SphereCollider>()->radius = 0.5f;
    // Only the ball has a body. The floor is a bare collider that stays where it is, yet its
    // behaviour hears of the contact as well.
    ball->addComponent<platform::RigidBody>();
    ball->addComponent<Probe>();
  });
  GameObject* floor = scene().findAny("Floor");
  GameObject* ball = scene().findAny("Ball");
  Probe* ballProbe = ball->getComponent<Probe>();
  int frame = 0;
  // Stops at the first contact, or after 180 frames so that a ball that misses the floor fails the
  // test and does not hang it.
  while (ballProbe->collisions == 0 && frame < 180) {
    frames(1);
    ++frame;
  }
  ASSERT_EQ(ballProbe->collisions, 1) << "the ball never touched the floor";
  EXPECT_GT(frame, 10) << "the contact came before the ball could have fallen";
  EXPECT_EQ(ballProbe->lastOther, floor);
  EXPECT_EQ(floor->getComponent<Probe>()->collisions, 1);
  EXPECT_EQ(floor->getComponent<Probe>()->lastOther, ball);
  frames(30);
  EXPECT_EQ(ballProbe->collisions, 1) << "a resting contact was reported again";
  // At rest the centre sits one radius above the floor's top, at 0.5.
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

// One update that adds objects, removes one, and shows a hidden one, all while the engine walks
// the behaviour list.
TEST_F(SceneTest, AnUpdateMayCreateDestroyAndShowObjects) {
  engine.templates().add("Crate", buildCrate);
  loadNew("Busy", [](Scene& s) {
    s.createObject("Builder")->addComponent<Probe>()->onUpdate = [](Probe& p) {
      if (p.updates != 1) return;
      Scene& sc = p.gameObject().scene();
      // Fifty additions let the behaviour list grow while it is being walked, so a walk that
      // relied on iterators into a growing vector would break here.
      for (int i = 0; i < 50; ++i) sc.createObject("Made")->addComponent<Probe>();
      sc.instantiate("Crate", {0, 5, 0});
      sc.destroy(sc.find("Victim"));
      // Sleeper is hidden, so it has to be looked up with findAny. Showing it wakes it in the
      // middle of the update.
      sc.findAny("Sleeper")->setActive(true);
    };
    s.createObject("Victim")->addComponent<Probe>();
    GameObject* sleeper = s.createObject("Sleeper");
    sleeper->addComponent<Probe>();
    sleeper->setActive(false);
  });
  Probe* sleeper = scene().findAny("Sleeper")->getComponent<Probe>();
  frames(1);
  EXPECT_EQ(sleeper->awakes, 1);
  EXPECT_EQ(scene().findAny("Victim"), nullptr);
  // Builder and Sleeper, the fifty made objects, and the crate with its lid make 54. Victim was
  // removed at the end of the frame.
  EXPECT_EQ(scene().objectCount(), 1u + 1u + 50u + 2u);
  frames(1);
  int made = 0;
  for (auto& root : scene().roots())
    if (root->name() == "Made") {
      ++made;
      auto* p = root->getComponent<Probe>();
      EXPECT_EQ(p->awakes, 1);
      EXPECT_EQ(p->starts, 1);
      // One update after two frames: objects made during the first frame's updates wake at once
      // but get their start and first update in the next frame.
      EXPECT_EQ(p->updates, 1);
    }
  EXPECT_EQ(made, 50);
  // The same holds for an object shown during an update, which also gets its first update one
  // frame later.
  EXPECT_EQ(sleeper->updates, 1);
}

TEST_F(SceneTest, ABehaviourMayDestroyItsOwnObject) {
  // Stays at -1 if the destroy step never comes. It is declared outside the scene because the
  // behaviour's callback writes to it through a reference.
  int destroyedAt = -1;
  loadNew("Self", [&](Scene& s) {
    GameObject* go = s.createObject("Quitter");
    go->createChild("Part")->addComponent<Probe>();
    auto* p = go->addComponent<Probe>();
    p->onUpdate = [](Probe& self) {
      // The behaviour is still running on the object it destroys. Removal waits for the end of the
      // frame, so the next line can still reach the object, and the repeat changes nothing.
      self.gameObject().scene().destroy(&self.gameObject());
      self.gameObject().scene().destroy(&self.gameObject());  // twice in one step
    };
    p->onDestroy = [&](Probe& self) { destroyedAt = static_cast<int>(self.engine().frameCount()); };
  });
  frames(1);
  // The destroy step ran within the first frame, when the frame count already stood at 1.
  EXPECT_EQ(destroyedAt, 1);
  EXPECT_EQ(scene().objectCount(), 0u);
  // Further frames walk the behaviour list after the removal, which must hold neither the object's
  // behaviour nor its child's.
  frames(2);
  EXPECT_TRUE(scene().behaviours().empty());
}

}  // namespace
