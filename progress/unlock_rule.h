// The unlock rule of the stage selection: a stage opens once the stars collected over all stages
// reach its need.
#pragma once

namespace progress {

// The stars collected are enough for a stage whose need is given.
constexpr bool hasStarsFor(int totalStars, int need) { return totalStars >= need; }

// The selection may step right from `selected`: the next stage exists (up to finalStage) and
// its need is met.
constexpr bool canStepRight(int selected, int finalStage, int totalStars, int needOfNext) {
  return selected < finalStage && hasStarsFor(totalStars, needOfNext);
}

}  // namespace progress
