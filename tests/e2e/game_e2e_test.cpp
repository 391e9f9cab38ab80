// Whole games played through the automation console on the real game scene.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

const std::string kGm = "GameManeger.GameScript.";

TEST(GameE2E, FirstRunStartTapReadyDelayAndAJudgedTap) {
  Console c("first-tap");
  auto r = c.run({
      "frames 1",
      "expect startUIObjectAll.active == false",
      "expect gameStartHanteiPanelsyokai.active == true",
      "expect store.int.FastPlayFlag == 0",
      "tap gameStartHanteiPanelsyokai",
      "expect " + kGm + "gameStartFlag == true",
      "expect startTextObject.active == true",
      "until " + kGm + "gameReadyFlag == true max 200",
      "expect targetClickHanteiObject.active == true",
      "expect Enemy_1.activeInHierarchy == true",
      "until " + kGm + "totalTime <= 0.02 max 400",
      "get " + kGm + "totalTime",
      "tap targetObject",
      "get scoreTextObject.text",
      "expect " + kGm + "rendaBoushi == 1",
      "expect " + kGm + "StageCount == 1",
      "get time.scale",
      "get Enemy_1.Rigidbody.isKinematic",
      "get Enemy_1.enemyScript.knockedOut",
      "events",
  });
  ASSERT_EQ(r.exitCode, 0) << [&] {
    std::string all;
    for (auto& a : r.answers) all += a + "\n";
    return all;
  }();
  float t = std::stof(r.value(11));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%s%.5f", t >= 0 ? "+" : "", static_cast<double>(t));
  EXPECT_EQ(r.value(13), expected);
  // Near zero: fantastic or amazing, both of which start slow motion.
  EXPECT_LE(std::fabs(t), 0.05f);
  EXPECT_EQ(r.value(16), "0.300000012");
  EXPECT_EQ(r.value(17), "false");
  EXPECT_EQ(r.value(18), "true");
  EXPECT_NE(r.value(19).find("\"clip\":\"se_gong\""), std::string::npos);
  EXPECT_NE(r.value(19).find("\"type\":\"vibrate\""), std::string::npos);
}

}  // namespace
