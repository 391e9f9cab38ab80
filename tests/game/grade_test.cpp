#include <gtest/gtest.h>

#include <cmath>

#include "game/game_script.h"

namespace {

using game::Grade;

float below(float x) { return std::nextafter(x, -INFINITY); }
float above(float x) { return std::nextafter(x, INFINITY); }

TEST(Grade, BoundaryTable) {
  struct Case {
    float t;
    Grade g;
  } cases[] = {
      {-0.5f, Grade::TooLate},
      {above(-0.5f), Grade::Good},
      {0.5f, Grade::TooEarly},
      {below(0.5f), Grade::Good},
      {-1.0f, Grade::TooLate},
      {1.0f, Grade::TooEarly},
      {0.0f, Grade::Fantastic},
      {-0.0f, Grade::Fantastic},
      // The float nearest 0.01 lies just below it and is fantastic; so is its negation.
      {0.01f, Grade::Fantastic},
      {-0.01f, Grade::Fantastic},
      {above(0.01f), Grade::Amazing},
      {below(-0.01f), Grade::Amazing},
      // The floats nearest 0.05 and 0.1 lie just outside them.
      {0.05f, Grade::Great},
      {-0.05f, Grade::Great},
      {below(0.05f), Grade::Amazing},
      {above(-0.05f), Grade::Amazing},
      {0.1f, Grade::Good},
      {-0.1f, Grade::Good},
      {below(0.1f), Grade::Great},
      {above(-0.1f), Grade::Great},
      {0.3f, Grade::Good},
      {-0.07f, Grade::Great},
      {0.02f, Grade::Amazing},
      {-0.005f, Grade::Fantastic},
  };
  for (auto c : cases)
    EXPECT_EQ(game::gradeOf(c.t), c.g) << "t=" << c.t << " got " << game::gradeName(game::gradeOf(c.t));
}

TEST(Grade, EveryValueAndItsNegationShareAGrade) {
  // Walk the floats around each bound on both sides; too early and too late are the two sides of
  // the outermost grade.
  auto side = [](Grade g) { return g == Grade::TooEarly ? Grade::TooLate : g; };
  for (float bound : {0.5f, 0.1f, 0.05f, 0.01f}) {
    float t = bound;
    for (int i = 0; i < 64; ++i) t = below(t);
    for (int i = 0; i < 128; ++i, t = above(t))
      EXPECT_EQ(side(game::gradeOf(t)), side(game::gradeOf(-t))) << "t=" << t;
  }
}

TEST(Grade, ForcesByGradeWithTheDefaults) {
  game::GameScript g;
  struct Case {
    Grade grade;
    int force;
  } cases[] = {{Grade::TooLate, 25}, {Grade::TooEarly, 25},  {Grade::Good, 50},
               {Grade::Great, 150},  {Grade::Amazing, 2750}, {Grade::Fantastic, 4500}};
  for (auto c : cases) EXPECT_EQ(g.forceOf(c.grade), c.force) << game::gradeName(c.grade);
}

}  // namespace
