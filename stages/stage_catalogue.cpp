/*
 * Stage data is computed from the stage number: stage_range.h splits it into tier and place, and
 * the place picks a base speed or an enemy row. Unlock needs follow the whole number instead, so
 * they keep rising across tiers. Look-ups by name and unlockNeed replace or catch numbers outside
 * 1..300; the speed functions and unlockRequirement do not, and expect a valid stage.
 */
#include "stages/stage_catalogue.h"

#include <array>

#include "stages/stage_range.h"

namespace stages {

// The step from the stage before is 3 up to stage 49, 4 up to 100 and 5 beyond, and the pieces
// join without a jump: 0 for stage 1, 144 for 49, 148 for 50, 348 for 100, 353 for 101.
int unlockRequirement(int n) {
  if (n <= 49) return 3 * (n - 1);
  if (n <= 100) return 4 * n - 52;
  return 5 * n - 152;
}

int unlockEntryOf(int n) {
  constexpr int kFallbackStage = 9;
  return isStage(n) ? n : kFallbackStage;
}

int entryOf(int n) { return isStage(n) ? n : kFirstStage; }

int unlockNeed(int n) { return unlockRequirement(unlockEntryOf(n)); }

namespace {

// Places 98 to 100 are tested first, since 99 also ends in 9 and would otherwise get the closing
// speed 3.0.
float baseSpeed(int m) {
  bool closing = m % 10 == 9;
  if (m == 100) return 4.0f;
  if (m == 99) return 3.5f;
  if (m == 98) return 3.0f;
  if (m <= 49) return closing ? 2.5f : 2.0f;
  return closing ? 3.0f : 2.5f;
}

struct EnemyRow {
  int first;             // first place of the row
  const char* turns[3];  // taken in turn from the first place
  const char* closing;   // the set of the row's closing place
};

// Indexed by place / 10, so the rows must stay in order of tens. The first row starts at 1 because
// there is no place 0, which shifts its turns by one.
constexpr EnemyRow kRows[] = {
    {1, {"EnemyCity1", "EnemyCity2", "EnemyCity3"}, "EnemyCityBoss"},
    {10, {"EnemyHeist1", "EnemyHeist2", "EnemyHeist3"}, "EnemyHeistBoss"},
    {20, {"EnemyCity1", "EnemyCity2", "EnemyCity3"}, "EnemyCityBoss"},
    {30, {"EnemyFarm1", "EnemyFarm2", "EnemyFarm3"}, "EnemyFarmBoss"},
    {40, {"EnemyGang1", "EnemyGang2", "EnemyGang3"}, "EnemyGangBoss"},
    {50, {"EnemyZonbie1", "EnemyZonbie2", "EnemyZonbie3"}, "EnemyZonbie4"},
    {60, {"EnemyZonbie5", "EnemyZonbie6", "EnemyZonbie7"}, "EnemyZonbie8"},
    {70, {"EnemyZonbie2", "EnemyZonbie4", "EnemyZonbie6"}, "EnemyZonbie9"},
    {80, {"EnemyZonbie3", "EnemyZonbie6", "EnemyZonbie9"}, "EnemyZonbie8"},
    {90, {"EnemyZonbie1", "EnemyZonbie5", "EnemyZonbie9"}, "EnemyZonbie2"},
};

}  // namespace

float speedMin(int n) {
  float base = baseSpeed(placeInTier(n));
  switch (tierOf(n)) {
    case Tier::Normal:
      return base;
    case Tier::Hard:
      return base + 1.0f;
    case Tier::Crazy:
      break;
  }
  // Crazy stages share a fixed lower bound while speedMax still follows the place: stage 250
  // ranges from 2.0 to 3.5. In the other tiers both bounds are equal.
  return 2.0f;
}

float speedMax(int n) {
  float base = baseSpeed(placeInTier(n));
  return tierOf(n) == Tier::Normal ? base : base + 1.0f;
}

std::string enemySetName(int n) {
  const int m = placeInTier(entryOf(n));
  // Place 100 must leave here, as index 10 would be past the last row.
  if (m == kStagesPerTier) return "EnemyAlien";
  const EnemyRow& row = kRows[m / 10];
  if (m % 10 == 9) return row.closing;
  // Stage 112 has place 12 in the row starting at 10, so (12 - 10) % 3 = 2 picks "EnemyHeist3".
  return row.turns[(m - row.first) % 3];
}

// Both statics are built on the first call and live until the program ends, so the returned
// reference stays valid.
const std::string& backgroundName(int n) {
  // Stages 2..300: "TestStage2".."TestStage100", then "TestStage1".."TestStage100" twice.
  static const std::array<std::string, kStageCount - 1> list = [] {
    std::array<std::string, kStageCount - 1> l;
    for (int s = 2; s <= kLastStage; ++s)
      l[static_cast<std::size_t>(s - 2)] = "TestStage" + std::to_string(placeInTier(s));
    return l;
  }();
  static const std::string first = "TestStage1";
  if (n >= 2 && isStage(n)) return list[static_cast<std::size_t>(n - 2)];
  return first;
}

}  // namespace stages
