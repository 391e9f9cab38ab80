// The fixed data of the 300 stages, as rules over the stage's place in its tier: unlock
// requirement, countdown speed range, enemy set and background.
#pragma once

#include <string>

namespace stages {

// Stars needed to step onto stage n (1..300).
int unlockRequirement(int stage);
// The stage whose catalogue entry a look-up by n reads: n itself for a stage 1..300; outside,
// the unlock need answers stage 9's and every other look-up stage 1's.
int unlockEntryOf(int n);
int entryOf(int n);
// The need the selection screen uses for any number: the requirement of unlockEntryOf(n).
int unlockNeed(int n);
// The countdown speed range of a stage 1..300.
float speedMin(int stage);
float speedMax(int stage);
// The enemy-set template of a stage 1..300 (stage 1's for any other number).
std::string enemySetName(int stage);
// The background template of stages 2..300 by the fixed list; "TestStage1" for everything else.
const std::string& backgroundName(int stage);

}  // namespace stages
