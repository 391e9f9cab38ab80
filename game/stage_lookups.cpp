// The controller's stage look-ups: its per-stage tables, filled from the stage catalogue, read
// with the catalogue's own answer for a number outside 1..300.
#include "game/game_script.h"
#include "stages/stage_catalogue.h"

namespace game {

namespace {
std::size_t at(int stage) { return static_cast<std::size_t>(stage); }
}  // namespace

void GameScript::SetStageAndEnemyName() {
  for (int n = stages::kFirstStage; n <= stages::kLastStage; ++n)
    enemyObject_Stage[at(n)] = stages::enemySetName(n);
}

int GameScript::GetUnlockStarNum(int n) const { return UnlockStarNum_Stage[at(stages::unlockEntryOf(n))]; }

float GameScript::GetRandomSpeedMax(int n) const { return RandomSpeedMax_Stage[at(stages::entryOf(n))]; }

float GameScript::GetRandomSpeedMin(int n) const { return RandomSpeedMin_Stage[at(stages::entryOf(n))]; }

std::string GameScript::GetEnemyObject(int n) const { return enemyObject_Stage[at(stages::entryOf(n))]; }

std::string GameScript::GetBGObject(int n) const { return stages::backgroundName(n); }

}  // namespace game
