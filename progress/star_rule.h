// The star rule shared by every rating: a value at or below a threshold earns its stars,
// tested from three stars down.
#pragma once

#include <array>

namespace progress {

enum class Tier { Normal, Hard, Crazy };
// Stages 201 and above are crazy, 101 and above hard, everything else normal.
Tier tierOf(int stage);

int starsFor(float value, float oneStar, float twoStars, float threeStars);

}  // namespace progress
