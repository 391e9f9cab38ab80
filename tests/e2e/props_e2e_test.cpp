// Props in real stages, through the console: a knocked-out enemy flying into one sets it free.
#include <gtest/gtest.h>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

std::string joined(const e2e::Run& r) {
  std::string all;
  for (auto& a : r.answers) all += a + "\n";
  return all;
}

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
    ASSERT_EQ(r.exitCode, 0) << joined(r);
    // Free, it is moved by the hit and by physics.
    EXPECT_NE(r.value(11), r.value(17));
  }
}

}  // namespace
