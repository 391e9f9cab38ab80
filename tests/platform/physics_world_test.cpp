/*
 * Checks a rigid-body world through its public calls: tests describe bodies, step time in
 * sixtieths of a second, then read back positions, velocities, contacts, ray hits and joint
 * counts. The fixture owns a world that starts empty for each test, and its stepping helper
 * gathers the begin-contact events of the frames it runs. Several tests that loop over cases build
 * a local world per case, so nothing carries over from one to the next. Expected numbers come from
 * simple motion, such as a fall of about g t^2 / 2, with tolerances for the solver and the frame
 * length.
 */
#include "platform/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The box is centred half a unit down with a half-height of 0.5, which puts its top at zero. A
// ball of radius 0.5 therefore rests with its centre at y = 0.5, the height the landing tests
// expect.
BodyDesc floorDesc() {
  // Top face at y = 0.
  return {.shape = Shape::box({20, 0.5f, 20}), .isStatic = true, .position = {0, -0.5f, 0}};
}

// Fields not named here keep the defaults of BodyDesc, which give a movable body that falls;
// callers set kinematic, mass or layer on the result where they need something else.
BodyDesc sphereDesc(const Vec3& at, float radius = 0.5f) {
  return {.shape = Shape::sphere(radius), .position = at};
}

BodyDesc boxDesc(const Vec3& at, const Vec3& halfExtents = {0.5f, 0.5f, 0.5f}) {
  return {.shape = Shape::box(halfExtents), .position = at};
}

// The tolerance applies to each axis by itself, not to the distance between the points, so a
// failure names the component that is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world may report the two bodies of a contact in either order, so both orders count as the
// same pair.
bool involves(const ContactPair& pair, BodyId a, BodyId b) {
  return (pair.a == a && pair.b == b) || (pair.a == b && pair.b == a);
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  Vec3 position(BodyId id) const { return world.getTransform(id).position; }

  // Steps whole frames and returns every begin-contact event seen on the way.
  std::vector<ContactPair> run(float seconds) {
    // Events are copied after every step because the world's list covers just the latest step;
    // reading it once at the end would lose earlier landings.
    std::vector<ContactPair> begun;
    // Rounding matters: 0.5 s divided by a float sixtieth may come out a hair under 30, and plain
    // truncation would then drop a frame.
    for (int frame = 0; frame < int(std::lround(seconds / kFrame)); ++frame) {
      world.step(kFrame);
      begun.insert(begun.end(), world.contactsBegun().begin(), world.contactsBegun().end());
    }
    return begun;
  }

  static long countPairs(const std::vector<ContactPair>& pairs, BodyId a, BodyId b) {
    return std::count_if(pairs.begin(), pairs.end(), [&](const ContactPair& p) { return involves(p, a, b); });
  }

  // GoogleTest builds a new fixture object for each test, so body ids, gravity, masks and bounds
  // set in one test do not reach another.
  PhysicsWorld world;
};

// --- Falling, resting and begin-contact events ---

TEST_F(PhysicsWorldTest, SphereFallsOntoFloorRestsAndBeginsContactOnce) {
  BodyDesc floor = floorDesc();
  // Different user values on the two bodies let the checks below notice if the event attaches them
  // to the wrong side.
  floor.user = 11;
  BodyDesc ball = sphereDesc({0, 5, 0});
  ball.user = 22;
  BodyId floorId = world.createBody(floor);
  BodyId ballId = world.createBody(ball);

  // The ball's underside starts 4.5 above the floor and needs about 0.96 s to get there, so half a
  // second must pass without a contact.
  EXPECT_TRUE(run(0.5f).empty());
  // Semi-implicit Euler lands a little below the closed-form 5 - g t^2 / 2.
  EXPECT_NEAR(position(ballId).y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(world.linearVelocity(ballId).y, -4.f);

  std::vector<ContactPair> begun = run(3.f);
  // Three more seconds cover the landing and a long rest. One single event shows that a contact
  // that persists is not reported again in later frames.
  ASSERT_EQ(begun.size(), 1u);
  const ContactPair& touch = begun.front();
  EXPECT_TRUE(involves(touch, floorId, ballId));
  // The ball can be on either side of the pair, so the user value is taken from the side whose id
  // matches.
  EXPECT_EQ(touch.a == ballId ? touch.userA : touch.userB, 22u);
  EXPECT_EQ(touch.a == floorId ? touch.userA : touch.userB, 11u);
  expectNear(touch.point, {0, 0, 0}, 0.05f);

  expectNear(position(ballId), {0, 0.5f, 0}, 0.02f);
  EXPECT_LT(world.linearVelocity(ballId).length(), 0.05f);
}

TEST_F(PhysicsWorldTest, ContactBeginsAgainAfterTheBodiesSeparate) {
  BodyId floorId = world.createBody(floorDesc());
  // The ball starts exactly touching the floor, at centre height 0.5, and that first touch counts
  // as one begin event.
  BodyId ballId = world.createBody(sphereDesc({0, 0.5f, 0}));
  EXPECT_EQ(countPairs(run(1.f), floorId, ballId), 1);

  // A teleport lands exactly where asked, then the body falls from there.
  world.setTransform(ballId, {0, 3, 0}, Quat::identity());
  EXPECT_EQ(position(ballId), (Vec3{0, 3, 0}));
  // From a centre height of 3 the underside has 2.5 to fall, about 0.71 s. Nothing may touch in
  // the first 0.3 s, and the next 1.5 s must hold one new landing.
  EXPECT_EQ(countPairs(run(0.3f), floorId, ballId), 0);
  EXPECT_EQ(countPairs(run(1.5f), floorId, ballId), 1);
}

TEST_F(PhysicsWorldTest, DestroyingBodiesWhileIteratingACopyDropsTheirPairs) {
  BodyId floorId = world.createBody(floorDesc());
  BodyId doomed = world.createBody(sphereDesc({-2, 0.6f, 0}));
  BodyId kept = world.createBody(sphereDesc({2, 0.6f, 0}));
  // Both drop the same short height, so they land in the same step.
  for (int frame = 0; frame < 30 && world.contactsBegun().empty(); ++frame) world.step(kFrame);
  // A drop of 0.1 takes about 9 frames, so the cap of 30 just keeps the loop from running on if
  // nothing lands. The loop stops at the first step with events, and both landings must be in that
  // step's list.
  ASSERT_EQ(world.contactsBegun().size(), 2u);

  // destroyBody removes the body's pairs from the world's own list, which would upset a loop
  // running over that list directly. Hence the loop walks a copy.
  std::vector<ContactPair> copy = world.contactsBegun();
  for (const ContactPair& pair : copy) {
    if (involves(pair, floorId, doomed)) world.destroyBody(doomed);
  }

  // The pair is gone at once, with no step in between, while the other ball's event from the same
  // step stays readable.
  ASSERT_EQ(world.contactsBegun().size(), 1u);
  EXPECT_TRUE(involves(world.contactsBegun().front(), floorId, kept));
  EXPECT_EQ(world.bodyCount(), 2u);
  EXPECT_EQ(countPairs(run(0.5f), floorId, doomed), 0);
}

// Static bodies probed from above: the surface shows where the shape really is.
TEST_F(PhysicsWorldTest, ShapesHaveTheirDescribedSizeOffsetAndRotation) {
  // One static shape at the origin, with the height at which a ray coming straight down should
  // meet it.
  struct Case {
    const char* name;
    Shape shape;
    Vec3 offset;
    Quat rotation;
    float topY;
  };
  // The quarter turn stands a half-extent of 1 upright, so the top rises from 0.25 to 1. The
  // capsule's height of 2 includes both caps and gives a top at 1; if it measured the straight
  // part alone, the radius of 0.25 would add up to 1.25.
  const Case cases[] = {
      {"box", Shape::box({1, 0.25f, 1}), {}, Quat::identity(), 0.25f},
      {"rotated box", Shape::box({1, 0.25f, 1}), {}, Quat::euler(0, 0, 90), 1.f},
      {"sphere", Shape::sphere(0.5f), {}, Quat::identity(), 0.5f},
      {"capsule height includes its caps", Shape::capsule(0.25f, 2), {}, Quat::identity(), 1.f},
      {"offset sphere", Shape::sphere(0.5f), {0, 1, 0}, Quat::identity(), 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the shapes sit at the same place, so each case needs a world of its own or the ray would
    // meet an earlier shape.
    PhysicsWorld probe;
    probe.createBody({.shape = c.shape, .shapeOffset = c.offset, .isStatic = true, .rotation = c.rotation});
    std::optional<RayHit> hit = probe.raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, c.topY, 1e-3f);
  }
}

TEST_F(PhysicsWorldTest, DisabledBodiesNeitherMoveNorCollide) {
  BodyId floorId = world.createBody(floorDesc());
  BodyId ballId = world.createBody(sphereDesc({0, 5, 0}));

  world.setEnabled(ballId, false);
  EXPECT_FALSE(world.isEnabled(ballId));
  run(1.f);
  // Exact equality is intended: a disabled body is not integrated at all, so not even rounding may
  // change its position.
  EXPECT_EQ(position(ballId), (Vec3{0, 5, 0}));

  world.setEnabled(ballId, true);
  world.setEnabled(floorId, false);
  // With the floor disabled instead, the ball falls through where it stands and no event is
  // reported.
  EXPECT_TRUE(run(2.f).empty());
  EXPECT_LT(position(ballId).y, -1.f);

  world.setEnabled(floorId, true);
  // The ball is far below the floor by now, so it is put back above it to show that the enabled
  // floor stops bodies again.
  world.setTransform(ballId, {0, 2, 0}, Quat::identity());
  EXPECT_EQ(countPairs(run(1.5f), floorId, ballId), 1);
  EXPECT_NEAR(position(ballId).y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
  // The discrete run is the control: it proves that the speed and wall chosen here really make a
  // body skip the wall when continuous collision is off.
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    PhysicsWorld arena;
    arena.createBody({.shape = Shape::box({5, 5, 0.05f}), .isStatic = true, .position = {0, 0, 0}});
    BodyId bullet = arena.createBody(sphereDesc({0, 0, -2}, 0.1f));
    arena.setContinuous(bullet, continuous);
    EXPECT_EQ(arena.isContinuous(bullet), continuous);
    // At 300 units a second the ball moves 5 units per frame. From z = -2 one frame takes it to
    // about 3, past a wall just 0.1 thick, without any frame in which the two overlap.
    arena.setLinearVelocity(bullet, {0, 0, 300});
    for (int frame = 0; frame < 12; ++frame) arena.step(kFrame);
    float z = arena.getTransform(bullet).position.z;
    if (continuous) {
      EXPECT_LT(z, 0.f);
    } else {
      EXPECT_GT(z, 1.f);
    }
  }
}

// --- Kinematic and dynamic bodies ---

class KinematicToDynamicTest : public PhysicsWorldTest, public ::testing::WithParamInterface<float> {};

// Runs once per mass in the suite below, and the results must be the same for the light and the
// heavy body.
TEST_P(KinematicToDynamicTest, HeldInPlaceThenFallsAndTakesExactVelocityChanges) {
  const float mass = GetParam();
  BodyId floorId = world.createBody(floorDesc());
  // The position is off the origin on all axes, so a switch of body kind that reset any part of it
  // would show.
  BodyDesc desc = sphereDesc({1, 5, 2});
  desc.kinematic = true;
  desc.mass = mass;
  BodyId id = world.createBody(desc);

  run(1.f);
  EXPECT_TRUE(world.isKinematic(id));
  EXPECT_EQ(position(id), (Vec3{1, 5, 2}));
  // The mass is reported while the body is kinematic and again after the switch, so turning
  // dynamic needs no new setMass call.
  EXPECT_EQ(world.mass(id), mass);

  world.setKinematic(id, false);
  EXPECT_FALSE(world.isKinematic(id));
  EXPECT_EQ(world.mass(id), mass);
  run(0.5f);
  // Half a second of falling covers about 1.2 units, from 5 to roughly 3.8, which shows that
  // gravity acts after the switch.
  EXPECT_LT(position(id).y, 4.f);
  EXPECT_EQ(countPairs(run(2.f), floorId, id), 1);
  expectNear(position(id), {1, 0.5f, 2}, 0.02f);

  Vec3 before = world.linearVelocity(id);
  // The amount is added to the velocity whatever the mass, and can be read back before the next
  // step. Treated as an impulse, 4500 on a mass of 80 would give just 56.25.
  world.addVelocityChange(id, {0, 0, 4500});
  Vec3 after = world.linearVelocity(id);
  EXPECT_FLOAT_EQ(after.z, 4500.f);
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);
}

INSTANTIATE_TEST_SUITE_P(Masses, KinematicToDynamicTest, ::testing::Values(0.8f, 80.f));

TEST_F(PhysicsWorldTest, BecomingKinematicFreezesAFallingBodyAndKeepsItsMass) {
  BodyId floorId = world.createBody(floorDesc());
  BodyId id = world.createBody(sphereDesc({0, 10, 0}));
  run(0.5f);
  world.setKinematic(id, true);
  // The mass is set while the body is kinematic, and must be remembered until it turns dynamic
  // again further down.
  world.setMass(id, 5);
  // Turning kinematic drops the speed gained in the fall, so the body stays where it was caught.
  EXPECT_EQ(world.linearVelocity(id), Vec3{});
  Vec3 frozen = position(id);
  run(1.f);
  EXPECT_EQ(position(id), frozen);

  // Kinematic and static bodies pass through each other without contacts.
  world.setTransform(id, {0, 0.4f, 0}, Quat::identity());
  // At a centre height of 0.4 the ball is sunk 0.1 into the floor, yet the pair yields no event
  // and no push.
  EXPECT_EQ(countPairs(run(0.5f), floorId, id), 0);
  EXPECT_EQ(position(id), (Vec3{0, 0.4f, 0}));

  // The overlap of 0.1 is still there when the body turns dynamic, so the solver now has to lift
  // it to its resting height of 0.5.
  world.setKinematic(id, false);
  EXPECT_EQ(world.mass(id), 5.f);
  run(1.f);
  expectNear(position(id), {0, 0.5f, 0}, 0.02f);
}

// Bullet keeps gravity as a force scaled by the mass; a mass change must not leave the old weight behind.
TEST_F(PhysicsWorldTest, ChangingMassKeepsBodiesFallingAtTheSameRate) {
  BodyId reference = world.createBody(sphereDesc({-5, 10, 0}));
  BodyId light = world.createBody(sphereDesc({0, 10, 0}));
  BodyId heavy = world.createBody(sphereDesc({5, 10, 0}));
  world.setMass(light, 0.1f);
  world.setMass(heavy, 50);
  // A negative mass is ignored and the 50 set just before stays in force.
  world.setMass(heavy, -1);
  EXPECT_EQ(world.mass(light), 0.1f);
  EXPECT_EQ(world.mass(heavy), 50.f);

  run(0.5f);
  // Without this check the comparisons below would also pass if all three bodies hung still.
  ASSERT_LT(position(reference).y, 9.f);
  EXPECT_NEAR(position(light).y, position(reference).y, 1e-4f);
  EXPECT_NEAR(position(heavy).y, position(reference).y, 1e-4f);
}

TEST_F(PhysicsWorldTest, MovingKinematicBodyPushesDynamicBody) {
  world.createBody(floorDesc());
  BodyId crate = world.createBody(boxDesc({0, 0.5f, 0}));
  BodyDesc pusherDesc = boxDesc({-2, 0.5f, 0});
  pusherDesc.kinematic = true;
  BodyId pusher = world.createBody(pusherDesc);
  run(3.f);  // long enough for the crate to settle and fall asleep

  // The pusher advances 0.05 per frame, a speed of 3 units a second. It meets the crate at x = -1,
  // where the faces touch, and must wake it from its sleep.
  for (float x = -2; x < 2; x += 3 * kFrame) {
    world.setTransform(pusher, {x, 0.5f, 0}, Quat::identity());
    // A new transform can be read back at once, before the step that acts on it.
    EXPECT_EQ(position(pusher).x, x);
    world.step(kFrame);
  }
  // The pusher ends near x = 1.95 and the crate's centre is one full width ahead, near 2.95; the
  // bound leaves room for some overlap.
  EXPECT_GT(position(crate).x, 2.5f);
}

// --- Ray casts ---

class RaycastTest : public PhysicsWorldTest {
 protected:
  // Two unit boxes stand in line on the z axis with front faces at 4.5 and 9.5. They are dynamic,
  // but the ray tests do not step the world, so they stay in place.
  void SetUp() override {
    near = world.createBody(
        {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .position = {0, 0, 5}, .layer = 1, .user = 1});
    far = world.createBody(
        {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .position = {0, 0, 10}, .layer = 2, .user = 2});
  }

  std::optional<RayHit> castForward(float maxDistance = 100, std::uint32_t mask = kAllLayers) const {
    return world.raycast({0, 0, 0}, {0, 0, 1}, maxDistance, mask);
  }

  BodyId near = kNoBody;
  BodyId far = kNoBody;
};

TEST_F(RaycastTest, HitsTheNearestBodyOnTheMaskedLayers) {
  struct Case {
    const char* name;
    // Bit n of the mask selects layer n, so 1u << 2 skips the near box on layer 1 and lets the ray
    // reach the far one behind it.
    std::uint32_t mask;
    const BodyId* expected;  // null: nothing is hit
    float distance;
  };
  const Case cases[] = {
      {"all layers", kAllLayers, &near, 4.5f},
      {"both layers", (1u << 1) | (1u << 2), &near, 4.5f},
      {"near layer ignored", 1u << 2, &far, 9.5f},
      {"neither layer", 1u << 3, nullptr, 0},
      {"no layers", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RayHit> hit = castForward(100, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    BodyId expected = *c.expected;
    EXPECT_EQ(hit->body, expected);
    EXPECT_EQ(hit->user, world.info(expected)->user);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along z, so the z of the hit equals the distance. The
    // normal points back towards the start of the ray.
    expectNear(hit->point, {0, 0, c.distance}, 1e-3f);
    expectNear(hit->normal, {0, 0, -1}, 1e-3f);
  }
}

TEST_F(RaycastTest, MissesReturnNothing) {
  // In turn: a ray pointing away from the boxes, one passing 2.5 above their tops, one ending 0.1
  // short of the front face at 4.5, and one that just reaches it.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100, kAllLayers).has_value());
  EXPECT_FALSE(world.raycast({0, 3, 0}, {0, 0, 1}, 100, kAllLayers).has_value());
  EXPECT_FALSE(castForward(4.4f).has_value());
  EXPECT_TRUE(castForward(4.6f).has_value());
}

TEST_F(RaycastTest, DisabledBodiesAreNotHit) {
  // Ray casts notice the change without a step: the box behind is found at once, and the near one
  // again as soon as it is enabled.
  world.setEnabled(near, false);
  ASSERT_TRUE(castForward().has_value());
  EXPECT_EQ(castForward()->body, far);

  world.setEnabled(near, true);
  ASSERT_TRUE(castForward().has_value());
  EXPECT_EQ(castForward()->body, near);
}

TEST_F(RaycastTest, UnlimitedRayReachesDistantBodies) {
  // Both boxes from SetUp lie on the ray's path and would be hit first.
  world.destroyBody(near);
  world.destroyBody(far);
  BodyId distant = world.createBody(boxDesc({0, 0, 10000}));

  std::optional<RayHit> hit = castForward(std::numeric_limits<float>::infinity());
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, distant);
  // Floats near 10000 are about 0.001 apart, so the tolerance is wider than in the shorter casts.
  EXPECT_NEAR(hit->distance, 9999.5f, 0.01f);
  EXPECT_FALSE(castForward(9000).has_value());
}

// --- Joints ---

// A wall on a layer that collides with nothing still catches rays, while a sphere on the
// default layer passes through it; a wall on a layer left alone stops the sphere.
TEST_F(PhysicsWorldTest, LayerWithoutCollisionsCatchesRaysButLetsBodiesThrough) {
  world.setGravity({0, 0, 0});
  constexpr std::uint32_t kCatcher = 8, kOther = 9;
  world.setCollisionMask(kCatcher, 0);
  EXPECT_EQ(world.collisionMask(kCatcher), 0u);
  // Emptying the mask of one layer leaves the others at their default of colliding with all
  // layers.
  EXPECT_EQ(world.collisionMask(kOther), kAllLayers);
  struct Case {
    std::uint32_t wallLayer;
    bool passes;
  };
  for (Case c : {Case{kCatcher, true}, Case{kOther, false}}) {
    PhysicsWorld w;
    w.setGravity({0, 0, 0});
    // Only the wall layer's mask is emptied; the ball's own layer still accepts all layers. An
    // empty mask on one side is enough to prevent the contact.
    w.setCollisionMask(kCatcher, 0);
    BodyDesc wall = {.shape = Shape::box({5, 5, 0.25f}), .isStatic = true, .position = {0, 0, 5}};
    wall.layer = c.wallLayer;
    BodyId wallId = w.createBody(wall);
    BodyId ball = w.createBody(sphereDesc({0, 0, 0}, 0.3f));
    // The ray starts at z = 1, clear of the ball of radius 0.3 at the origin, and passes no mask,
    // so the default one must include the wall's layer.
    auto hit = w.raycast({0, 0, 1}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit) << c.wallLayer;
    EXPECT_EQ(hit->body, wallId);
    // Unhindered, the ball covers 10 units in the 60 frames. A solid wall holds it in front of z =
    // 4.75, so comparing with 5 tells the two outcomes apart.
    w.addVelocityChange(ball, {0, 0, 10});
    for (int frame = 0; frame < 60; ++frame) w.step(kFrame);
    EXPECT_EQ(w.getTransform(ball).position.z > 5, c.passes) << "wall on layer " << c.wallLayer;
  }
}

// Gravity set on the world reaches bodies already in it, and bodies made afterwards.
TEST_F(PhysicsWorldTest, GravityCanBeSetForTheWholeWorld) {
  BodyId before = world.createBody(sphereDesc({0, 100, 0}));
  world.setGravity({0, -49.05f, 0});
  expectNear(world.gravity(), {0, -49.05f, 0}, 1e-4f);
  BodyId after = world.createBody(sphereDesc({10, 100, 0}));
  run(1);
  for (BodyId id : {before, after}) EXPECT_NEAR(world.linearVelocity(id).y, -49.05f, 0.5f) << id;
  // A gravity that is not finite is refused as a whole and the earlier value stays.
  world.setGravity({0, std::numeric_limits<float>::quiet_NaN(), 0});
  expectNear(world.gravity(), {0, -49.05f, 0}, 1e-4f);
}

TEST_F(PhysicsWorldTest, BallJointKeepsBodiesPinnedAtTheAnchorWhileFalling) {
  BodyId a = world.createBody(sphereDesc({0, 10, 0}, 0.25f));
  BodyId b = world.createBody(sphereDesc({1, 10, 0}, 0.25f));
  // The anchor is given in world coordinates, here halfway between the two centres.
  ASSERT_NE(world.createJoint({.kind = JointKind::Ball, .a = a, .b = b, .anchor = {0.5f, 10, 0}}), kNoJoint);
  // Without the joint this kick would carry b away from a.
  world.addVelocityChange(b, {0, 3, 4});

  for (int frame = 0; frame < 60; ++frame) {
    world.step(kFrame);
    BodyTransform ta = world.getTransform(a);
    BodyTransform tb = world.getTransform(b);
    // In each body's own frame the anchor lies 0.5 from the centre, towards the other body.
    // Turning that offset by the body's rotation gives its view of the anchor, and a working joint
    // keeps both views together.
    Vec3 anchorOnA = ta.position + ta.rotation.rotate({0.5f, 0, 0});
    Vec3 anchorOnB = tb.position + tb.rotation.rotate({-0.5f, 0, 0});
    ASSERT_LT((anchorOnA - anchorOnB).length(), 0.05f) << "frame " << frame;
    ASSERT_NEAR((ta.position - tb.position).length(), 1.f, 0.05f) << "frame " << frame;
  }
  // The upward kick of 3 is shared by two equal masses, so the pair's centre ends near 10 + 1.5 -
  // 4.9 = 6.6: the joint holds the bodies together but does not hold them up.
  EXPECT_LT(position(a).y, 7.f);
  EXPECT_LT(position(b).y, 7.f);
}

TEST_F(PhysicsWorldTest, JoinedBodiesDoNotCollideWithEachOther) {
  struct Case {
    const char* name;
    bool joined;
    int framesBeforeJoining;  // a step first leaves a contact behind that the joint must clear
  };
  const Case cases[] = {
      {"not joined", false, 0},
      {"joined from the start", true, 0},
      {"joined while touching", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld pair;
    // Overlapping by half their width.
    BodyId a = pair.createBody(boxDesc({0, 10, 0}));
    BodyId b = pair.createBody(boxDesc({0.5f, 10, 0}));
    auto centres = [&] { return pair.getTransform(b).position - pair.getTransform(a).position; };
    for (int frame = 0; frame < c.framesBeforeJoining; ++frame) pair.step(kFrame);
    // Measured after the early step, because that step may already have pushed the boxes apart a
    // little.
    const float gapAtJoin = centres().length();
    Vec3 midpoint = pair.getTransform(a).position + centres() * 0.5f;
    if (c.joined) pair.createJoint({.a = a, .b = b, .anchor = midpoint});

    // Events are gathered from after the joining, so a contact from the earlier step does not
    // count as touching.
    bool touched = false;
    for (int frame = 0; frame < 30; ++frame) {
      pair.step(kFrame);
      for (const ContactPair& contact : pair.contactsBegun()) touched |= involves(contact, a, b);
    }
    EXPECT_EQ(touched, !c.joined);
    if (c.joined) {
      // Joined boxes keep their overlap, while unjoined ones are pushed from a gap of 0.5 towards
      // their full width of 1.
      EXPECT_NEAR(centres().length(), gapAtJoin, 0.01f);
    } else {
      EXPECT_GT(centres().length(), 0.9f);
    }
  }
}

TEST_F(PhysicsWorldTest, ConeTwistJointLimitsTheSwing) {
  const float swingLimit = 0.3f;
  // The ball joint serves as the control: it shows that the kick alone swings the limb past twice
  // the limit, so the narrower result comes from the cone.
  for (JointKind kind : {JointKind::Ball, JointKind::ConeTwist}) {
    SCOPED_TRACE(kind == JointKind::Ball ? "ball" : "cone twist");
    PhysicsWorld rig;
    BodyDesc hookDesc = boxDesc({0, 10, 0}, {0.1f, 0.1f, 0.1f});
    // A kinematic hook is not pulled down by the limb, so the anchor stays at y = 10 while the
    // limb swings beneath it.
    hookDesc.kinematic = true;
    BodyId hook = rig.createBody(hookDesc);
    BodyId limb = rig.createBody({.shape = Shape::capsule(0.1f, 1), .position = {0, 9.5f, 0}});
    rig.createJoint({.kind = kind,
                     .a = hook,
                     .b = limb,
                     .anchor = {0, 10, 0},
                     .twistAxis = {0, -1, 0},
                     .swingLimit1 = swingLimit,
                     .swingLimit2 = swingLimit,
                     .twistLimit = 0.1f});
    rig.addVelocityChange(limb, {2, 0, 0});

    float widest = 0;
    for (int frame = 0; frame < 120; ++frame) {
      rig.step(kFrame);
      Vec3 hanging = (rig.getTransform(limb).position - Vec3{0, 10, 0}).normalized();
      // This is the angle away from straight down: a limb hanging still has y = -1 and gives
      // acos(1) = 0. Rounding can push the value slightly beyond 1, where acos would return NaN,
      // hence the clamp.
      widest = std::max(widest, std::acos(std::clamp(-hanging.y, -1.f, 1.f)));
    }
    if (kind == JointKind::Ball) {
      EXPECT_GT(widest, 2 * swingLimit);
    } else {
      // The limit is soft, so the first swing overshoots it a little.
      EXPECT_LT(widest, swingLimit + 0.05f);
      // The lower bound shows that the limb does swing out to its limit and is not simply held
      // stiff.
      EXPECT_GT(widest, swingLimit - 0.05f);
    }
  }
}

TEST_F(PhysicsWorldTest, DestroyingABodyDestroysItsJoints) {
  BodyDesc hookDesc = boxDesc({0, 10, 0}, {0.1f, 0.1f, 0.1f});
  hookDesc.kinematic = true;
  BodyId hook = world.createBody(hookDesc);
  BodyId weight = world.createBody(sphereDesc({0, 9, 0}, 0.2f));
  JointId rope = world.createJoint({.a = hook, .b = weight, .anchor = {0, 10, 0}});
  ASSERT_NE(rope, kNoJoint);
  run(1.f);
  EXPECT_NEAR(position(weight).y, 9.f, 0.05f);

  // Destroying one end removes the joint as well, which leaves the rope id stale; destroying it
  // again must do nothing.
  world.destroyBody(hook);
  EXPECT_EQ(world.jointCount(), 0u);
  world.destroyJoint(rope);
  run(1.f);
  // The weight hung still for a second, yet it must start to fall once its support is gone: about
  // 4.9 units from a height of 9.
  EXPECT_LT(position(weight).y, 5.f);
}

TEST_F(PhysicsWorldTest, JointsNeedTwoDifferentMovableBodies) {
  BodyId floorId = world.createBody(floorDesc());
  BodyId ball = world.createBody(sphereDesc({0, 2, 0}));
  BodyId gone = world.createBody(sphereDesc({0, 4, 0}));
  world.destroyBody(gone);
  // The ball itself, a static body, a destroyed body and no body at all are refused. A kinematic
  // partner is allowed, as the hooks in the tests above show.
  const BodyId partners[] = {ball, floorId, gone, kNoBody};
  for (BodyId partner : partners) {
    SCOPED_TRACE(partner);
    EXPECT_EQ(world.createJoint({.a = ball, .b = partner, .anchor = {0, 2, 0}}), kNoJoint);
  }
  EXPECT_EQ(world.jointCount(), 0u);
}

// --- Robustness ---

// --- Rest and the simulation bounds ---

TEST_F(PhysicsWorldTest, ABodyAtRestIsNotMovingUntilSomethingWakesIt) {
  world.createBody(floorDesc());
  BodyId ball = world.createBody(sphereDesc({0, 2, 0}));
  // A new body counts as moving before its first step.
  EXPECT_TRUE(world.isMoving(ball));
  run(4.f);  // lands, settles and falls asleep
  EXPECT_FALSE(world.isMoving(ball));
  const Vec3 rested = position(ball);
  EXPECT_TRUE(run(1.f).empty());
  // A sleeping body is not integrated, so its position can be compared exactly.
  EXPECT_EQ(position(ball), rested);

  world.addVelocityChange(ball, {0, 4, 0});
  EXPECT_TRUE(world.isMoving(ball));
  run(0.2f);
  EXPECT_GT(position(ball).y, rested.y + 0.3f);
}

// A ball thrown out through each face of a box 10 wide stops just past that face, still enabled
// but out of the simulation (not moving, not hit by rays), while a ball inside goes on.
TEST_F(PhysicsWorldTest, BodiesThatLeaveTheBoundsStopJustPastThemUntilPlacedBackInside) {
  world.setGravity({0, 0, 0});
  world.setSimulationBounds({-5, -5, -5}, {5, 5, 5});
  const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    BodyId thrown = world.createBody(sphereDesc({0, 0, 0}, 0.5f));
    // It starts on the far side of the centre from the thrown ball's path, so the two do not meet.
    BodyId inside = world.createBody(sphereDesc({-d.x * 3, -d.y * 3, -d.z * 3}, 0.5f));
    world.addVelocityChange(thrown, d * 6);
    // Shifting the components gives a direction square to d: (1, 0, 0) becomes (0, 0, 1). At 1.8 a
    // second the ball has drifted 4.5 when last checked, still within the bounds.
    world.addVelocityChange(inside, Vec3{d.y, d.z, d.x} * 1.8f);  // fast enough to stay awake
    run(2.f);
    const Vec3 stopped = position(thrown);
    // The dot product gives the distance travelled along d, so one pair of limits serves all six
    // faces: y = -5.55 under a downward throw reads as 5.55.
    const float along = stopped.x * d.x + stopped.y * d.y + stopped.z * d.z;
    EXPECT_GT(along, 5.5f);  // wholly outside: its near side is past the face
    // Leaving is noticed at the end of a step, so the ball may overshoot by up to one frame of
    // travel, 6 / 60 = 0.1.
    EXPECT_LT(along, 5.5f + 6 * kFrame + 0.01f);
    EXPECT_TRUE(world.isEnabled(thrown));
    EXPECT_FALSE(world.isMoving(thrown));
    EXPECT_TRUE(world.isMoving(inside));
    EXPECT_FALSE(world.raycast({0, 0, 0}, d, 100, kAllLayers).has_value());
    const Vec3 insideAt = position(inside);
    run(0.5f);
    EXPECT_EQ(position(thrown), stopped);
    EXPECT_GT((position(inside) - insideAt).length(), 0.2f);

    // Moved but still outside it stays out; placed inside it flies on with its velocity.
    world.setTransform(thrown, d * 8, Quat::identity());
    run(0.2f);
    EXPECT_EQ(position(thrown), d * 8);
    world.setTransform(thrown, {0, 0, 0}, Quat::identity());
    EXPECT_TRUE(world.isMoving(thrown));
    run(0.5f);
    // The velocity of 6 was kept while the ball stood outside, so half a second carries it 3
    // units.
    EXPECT_NEAR((position(thrown) - d * 3).length(), 0, 0.05f);
    // All directions share one world, so both balls must go before the next throw.
    world.destroyBody(thrown);
    world.destroyBody(inside);
  }
}

// Jointed bodies leave together once all of them are out, so a body half across the edge stays
// whole; enabling them afresh, or making one kinematic, brings them back.
TEST_F(PhysicsWorldTest, JointedBodiesLeaveTheBoundsTogetherAndComeBackWhenEnabledAfresh) {
  world.setGravity({0, 0, 0});
  world.setSimulationBounds({-5, -5, -5}, {5, 5, 5});
  BodyId a = world.createBody(sphereDesc({0, 0, 3.5f}, 0.25f));
  BodyId b = world.createBody(sphereDesc({0, 0, 2.5f}, 0.25f));
  ASSERT_NE(world.createJoint({.kind = JointKind::Ball, .a = a, .b = b, .anchor = {0, 0, 3}}), kNoJoint);
  world.addVelocityChange(a, {0, 0, 3});
  world.addVelocityChange(b, {0, 0, 3});
  bool sawHalfOut = false;
  for (int frame = 0; frame < 180 && world.isMoving(b); ++frame) {
    world.step(kFrame);
    // With a radius of 0.25, a is wholly outside above z = 5.25 and b wholly inside below 4.75. In
    // that span a has to stay in the simulation because of the joint.
    if (position(a).z > 5.25f && position(b).z < 4.75f) {
      sawHalfOut = true;
      EXPECT_TRUE(world.isMoving(a)) << "left before the body it is joined to";
    }
  }
  // Makes sure the check inside the loop really ran, since it would otherwise pass without having
  // tested anything.
  EXPECT_TRUE(sawHalfOut);
  EXPECT_FALSE(world.isMoving(a));
  EXPECT_FALSE(world.isMoving(b));
  EXPECT_GT(position(b).z, 5.25f);
  const Vec3 aOut = position(a);
  run(0.5f);
  EXPECT_EQ(position(a), aOut);

  // The bounds are widened first, so that the bodies are inside them when they are switched off
  // and on.
  world.setSimulationBounds({-50, -50, -50}, {50, 50, 50});
  for (BodyId id : {a, b}) {
    world.setEnabled(id, false);
    world.setEnabled(id, true);
    EXPECT_TRUE(world.isMoving(id));
  }
  run(1.f);
  // The old velocity of 3 survives the time outside, so a second adds about 3 units.
  EXPECT_GT(position(a).z, aOut.z + 2);
  EXPECT_NEAR((position(a) - position(b)).length(), 1, 0.05f);  // joined again

  world.setSimulationBounds({-5, -5, -5}, {5, 5, 5});
  run(0.1f);
  EXPECT_FALSE(world.isMoving(b));
  // The narrow bounds have just taken b out again; turning it kinematic must let it be placed
  // anywhere, even beyond them.
  world.setKinematic(b, true);
  world.setTransform(b, {0, 0, 30}, Quat::identity());
  run(0.1f);
  EXPECT_EQ(position(b), (Vec3{0, 0, 30}));  // kinematic bodies go where they are put
  EXPECT_TRUE(world.isKinematic(b));
  world.destroyBody(a);
  world.destroyBody(b);
  EXPECT_EQ(world.bodyCount(), 0u);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  world.setSimulationBounds({1, 0, 0}, {0, 1, 1});  // inside out: ignored
  world.setSimulationBounds({nan, 0, 0}, {1, 1, 1});
  // At z = 4 the body lies inside the earlier bounds but beyond both refused ones, so it would
  // have been stopped had either been accepted. It has no velocity and no gravity acts: isMoving
  // tells whether it is simulated and awake, not whether its speed is above zero.
  BodyId c = world.createBody(sphereDesc({0, 0, 4.f}, 0.25f));
  run(0.1f);
  EXPECT_TRUE(world.isMoving(c));  // the last usable bounds hold
}

TEST_F(PhysicsWorldTest, UnknownAndDestroyedIdsAreHarmless) {
  BodyId ball = world.createBody(sphereDesc({0, 5, 0}));
  BodyId destroyed = world.createBody(sphereDesc({3, 5, 0}));
  world.destroyBody(destroyed);
  run(0.2f);
  // No step follows, so any later change in the ball's position could only come from a call made
  // with a bad id.
  const Vec3 ballAt = position(ball);

  // Covers the id for no body, a number that was not handed out here, and one whose body has been
  // destroyed. Setters must do nothing, and getters must return false, zero or the identity
  // rotation.
  for (BodyId id : {kNoBody, BodyId(9999), destroyed}) {
    SCOPED_TRACE(id);
    world.destroyBody(id);
    world.setEnabled(id, true);
    world.setKinematic(id, true);
    world.setMass(id, 3);
    world.setContinuous(id, true);
    world.addVelocityChange(id, {1, 2, 3});
    world.setLinearVelocity(id, {1, 2, 3});
    world.setTransform(id, {1, 2, 3}, Quat::identity());
    world.destroyJoint(JointId(id));
    EXPECT_EQ(world.createJoint({.a = ball, .b = id}), kNoJoint);

    EXPECT_FALSE(world.info(id).has_value());
    EXPECT_FALSE(world.isEnabled(id));
    EXPECT_FALSE(world.isKinematic(id));
    EXPECT_FALSE(world.isContinuous(id));
    EXPECT_EQ(world.mass(id), 0.f);
    EXPECT_EQ(world.linearVelocity(id), Vec3{});
    EXPECT_EQ(world.angularVelocity(id), Vec3{});
    EXPECT_EQ(world.getTransform(id).position, Vec3{});
    EXPECT_EQ(world.getTransform(id).rotation, Quat::identity());
  }
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(position(ball), ballAt);
  // The calls above tried to give a velocity with x = 1, which must not have ended up on the
  // remaining ball.
  EXPECT_EQ(world.linearVelocity(ball).x, 0.f);
}

TEST_F(PhysicsWorldTest, BadStepsAndRaysAreIgnored) {
  BodyId ball = world.createBody(sphereDesc({0, 5, 0}));
  // Zero, negative and NaN times leave the world as it was, so gravity has not moved the ball at
  // all.
  for (float dt : {0.f, -kFrame, std::numeric_limits<float>::quiet_NaN()}) world.step(dt);
  EXPECT_EQ(position(ball), (Vec3{0, 5, 0}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100, kAllLayers).has_value());
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 1, 0}, nan, kAllLayers).has_value());
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 1, 0}, -1, kAllLayers).has_value());
  EXPECT_FALSE(world.raycast({nan, 0, 0}, {0, 1, 0}, 100, kAllLayers).has_value());
  // The same ray with valid arguments hits the ball, which shows that the misses above come from
  // the bad values.
  EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 1, 0}, 100, kAllLayers).has_value());
}

TEST_F(PhysicsWorldTest, BadBodyDescriptionsFallBackToSafeValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    BodyDesc desc;
    BodyKind kind;
    float mass;
    std::uint32_t layer;
  };
  // Just the bad field is replaced: the shape with a NaN radius keeps its mass of 2 and its layer
  // 3. When static and kinematic are both set, static wins and the mass reads 0.
  const Case cases[] = {
      {"negative mass", {.mass = -3}, BodyKind::Dynamic, 1.f, 0},
      {"layer out of range", {.layer = 40}, BodyKind::Dynamic, 1.f, 0},
      {"static and kinematic", {.mass = 4, .kinematic = true, .isStatic = true}, BodyKind::Static, 0.f, 0},
      {"non-finite size", {.shape = Shape::sphere(nan), .mass = 2, .layer = 3}, BodyKind::Dynamic, 2.f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld scratch;
    BodyId id = scratch.createBody(c.desc);
    std::optional<BodyInfo> info = scratch.info(id);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->mass, c.mass);
    EXPECT_EQ(info->layer, c.layer);
    EXPECT_TRUE(std::isfinite(info->shape.radius));
  }

  // A position with a NaN falls back to the origin. The rotation of all zeros has no length and
  // cannot be normalised, yet the body must still be created.
  BodyId lost = world.createBody({.position = {nan, 0, 0}, .rotation = {0, 0, 0, 0}});
  EXPECT_EQ(world.getTransform(lost).position, Vec3{});
  world.setTransform(lost, {0, nan, 0}, Quat::identity());
  run(0.5f);
  EXPECT_TRUE(std::isfinite(position(lost).y));
  // After the NaN transform the body must still have a finite place and fall normally, about 1.2
  // units in half a second.
  EXPECT_LT(position(lost).y, -0.5f);
}

}  // namespace
}  // namespace platform
