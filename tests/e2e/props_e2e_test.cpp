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

// The endings' views hold their stages' own enemies: in the first ending's opening view the
// middle one falls to a click (a click on the sky leaves it standing), and in every later view
// the middle one is knocked flying three seconds after its view comes in.
TEST(PropsE2E, TheEndingsEnemiesFallToAClickAndToTheRollsOwnPunches) {
  Console console("props-ending");
  auto r = console.run({
      "store int FastPlayFlag 0", "store int FastTutorialFlag 1", "store int FastReviewFlag 1",
      "store int isEndroll 1", "store save", e2e::kUntilGameStarted, "tap endrollButton",
      "until scene.name == endroll max 100", "frames 30", "expect Enemy_1.Rigidbody.isKinematic == true",
      // The sky: a collider with no body, so the enemy goes on standing.
      "tap 300 1800", "frames 2", "expect Enemy_1.Rigidbody.isKinematic == true",
      "get Enemy_1.position",  // 13
      "tap Enemy_1", "expect Enemy_1.Rigidbody.isKinematic == false",
      "expect Enemy_1.Animator.enabled == false", "frames 20",
      "get Enemy_1.position",  // 18
      // The second view: its middle enemy stands, then flies at three seconds in.
      "until camera2.active == true max 700", "frames 60", "expect Enemy_1.enemyScript.knockedOut == false",
      "get Enemy_1.position",  // 22
      "frames 180", "expect Enemy_1.enemyScript.knockedOut == true", "frames 30",
      "get Enemy_1.position",  // 26
  });
  ASSERT_EQ(r.exitCode, 0) << r.all();
  EXPECT_NE(r.value(13), r.value(18));  // knocked along the click's ray
  EXPECT_GT(xyz(r.value(26))[2], xyz(r.value(22))[2] + 1) << "thrown away from the view";
}

}  // namespace
