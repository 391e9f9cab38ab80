// Props in real stages, through the console: a knocked-out enemy flying into one sets it free.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

TEST(PropsE2E, AKnockedOutEnemyKnocksThePropOfItsStageLoose) {
  struct Case {
    int stage;
    const char* prop;
    const char* tapAt;  // the countdown value the tap waits for: the grade, so the flight
  };
  const Case cases[] = {
      {1, "GlassPane", "0.02"},  // the city's bus-shelter glass, struck by a fantastic punch
      {31, "Sheep", "0.07"},     // a farm's sheep, struck by a great one that flies lower
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    Console console("props");
    const std::string rb = std::string(c.prop) + ".Rigidbody.isKinematic";
    auto r = console.run({
        "store int FastPlayFlag 0",
        "store int FastTutorialFlag 1",
        "store int FastReviewFlag 1",
        "store int SlectedStage " + std::to_string(c.stage),
        "store save",
        e2e::kUntilGameStarted,
        "expect " + rb + " == true",
        "tap gameStartHanteiPanel",
        "until GameManeger.GameScript.gameReadyFlag == true max 300",
        "frames 30",
        "expect " + rb + " == true",  // standing still: nothing has touched it
        "get " + std::string(c.prop) + ".position",
        std::string("until GameManeger.GameScript.totalTime <= ") + c.tapAt + " max 600",
        "tap targetObject",
        "expect Enemy_1.enemyScript.knockedOut == true",
        "until " + rb + " == false max 300",
        "frames 60",
        "get " + std::string(c.prop) + ".position",
    });
    ASSERT_EQ(r.exitCode, 0) << r.all();
    // Free, it is moved by the hit and by physics.
    EXPECT_NE(r.value(11), r.value(17));
  }
}

// "x,y,z" as the console answers a position.
std::array<float, 3> xyz(const std::string& answer) {
  std::array<float, 3> v{};
  std::istringstream in(answer);
  char comma;
  in >> v[0] >> comma >> v[1] >> comma >> v[2];
  return v;
}

TEST(PropsE2E, TheFirstEndingsFigureFallsToAClickAndItsCamerasKeepBesideTheWalkers) {
  Console console("props-ending");
  auto r = console.run({
      "store int FastPlayFlag 0", "store int FastTutorialFlag 1", "store int FastReviewFlag 1",
      "store int isEndroll 1", "store save", e2e::kUntilGameStarted, "tap endrollButton",
      "until scene.name == endroll max 100", "frames 30", "expect TestEnemy.Rigidbody.isKinematic == true",
      // The sky: a collider with no body, so the figure goes on standing.
      "tap 300 1600", "frames 2", "expect TestEnemy.Rigidbody.isKinematic == true",
      "expect TestEnemyHead.Rigidbody.isKinematic == true",
      "get TestEnemy.position",  // 14
      "tap TestEnemy", "expect TestEnemy.Rigidbody.isKinematic == false",
      "expect TestEnemyHead.Rigidbody.isKinematic == false",
      "expect TestEnemyLegs.Rigidbody.isKinematic == false", "expect TestEnemy.Animator.enabled == false",
      "frames 20",
      "get TestEnemy.position",  // 21
      // The tour goes on: its second and third cameras come in on time, each beside its walker.
      "until camera2.active == true max 700", "frames 60",
      "get Dancer.position",   // 24
      "get camera2.position",  // 25
      "frames 240",
      "get Dancer.position",   // 27
      "get camera2.position",  // 28
      "until camera3.active == true max 700", "expect camera2.active == false", "frames 120",
      "get Zombie.position",   // 32
      "get camera3.position",  // 33
      "frames 240",
      "get Zombie.position",   // 35
      "get camera3.position",  // 36
  });
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_NE(r.value(14), r.value(21));  // knocked along the click's ray
  for (std::size_t walker : {24u, 27u, 32u, 35u}) {
    SCOPED_TRACE(walker);
    const auto w = xyz(r.value(walker)), cam = xyz(r.value(walker + 1));
    // Beside it along x (a frame behind, as the walker moves after the camera), at its own
    // height, level with it in z.
    EXPECT_NEAR(cam[0], w[0] + 3.5f, 0.05f);
    EXPECT_FLOAT_EQ(cam[1], 3.5f);
    EXPECT_FLOAT_EQ(cam[2], w[2]);
  }
  // The walkers cross their sets, and the cameras with them.
  EXPECT_GT(xyz(r.value(28))[0], xyz(r.value(25))[0] + 2);
  EXPECT_GT(xyz(r.value(36))[0], xyz(r.value(33))[0] + 2);
}

}  // namespace
