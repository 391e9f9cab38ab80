#include <gtest/gtest.h>

#include "game/enemy_script.h"

namespace {

TEST(KnockOutPoint, MirrorsTheTapThroughTheTargetAtHalfDistance) {
  struct Case {
    platform::Vec3 target;
    platform::Vec2 tap;
    platform::Vec2 through;
  } cases[] = {
      {{540, 800, 0}, {540, 800}, {540, 800}},  // a tap right on the target
      {{540, 800, 0}, {500, 800}, {560, 800}},  // 40 px to the left: 20 px to the right
      {{540, 800, 0}, {540, 900}, {540, 750}},
      {{100, 200, 0}, {120, 170}, {90, 215}},
  };
  for (auto c : cases) {
    platform::Vec2 s = game::enemyScript::knockOutPoint(c.target, c.tap);
    EXPECT_FLOAT_EQ(s.x, c.through.x);
    EXPECT_FLOAT_EQ(s.y, c.through.y);
  }
}

}  // namespace
