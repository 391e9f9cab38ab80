// The fixed data of the 300 stages, as rules over the stage's place in its tier
// (m = ((n - 1) mod 100) + 1): unlock requirement, countdown speed range, enemy set and
// background. The controller copies the tables into its fields and answers look-ups from them.
#pragma once

#include <string>

namespace stages {

inline constexpr int kStages = 300;

// 1..100 for a stage 1..300.
int placeInTier(int stage);
// Stars needed to step onto stage n.
int unlockRequirement(int stage);
float speedMin(int stage);
float speedMax(int stage);
// The enemy-set template of a stage.
std::string enemySetName(int stage);
// The background template of stages 2..300 by the fixed list; "TestStage1" for everything else.
const std::string& backgroundName(int stage);

}  // namespace stages
