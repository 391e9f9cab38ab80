// The stage-selection screen: a light step that moves the number and every cheap display, and
// a heavy swap of background, enemies and music, run once when the arrow is released.
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "progress/saved_keys.h"
#include "progress/unlock_rule.h"
#include "stages/stage_range.h"

namespace game {

void GameScript::changeStageLite(bool selectRight) {
  if (gameStarted()) return;
  const int before = selectedStage;
  if (selectRight) {
    if (canStepRight()) selectedStage += 1;
  } else if (selectedStage > stages::kFirstStage) {
    selectedStage -= 1;
  }
  lastStepRefused_ = selectedStage == before;
  // Everything below runs whether or not the selection moved.
  readStageRecords();
  SetBestScore();
  showTitleStars();
  SetStageNumTitle(selectedStage);
  SetUnlockStarNum();
  SetYajirushiCondition();
  SetDifficulty();
  timeRandomRangeMax = GetRandomSpeedMax(selectedStage);
  timeRandomRangeMin = GetRandomSpeedMin(selectedStage);
  // Seven chances in nine for the lower bound; never a value between the two.
  TimeSpeed = engine().random().range(1, 10) > 2 ? timeRandomRangeMin : timeRandomRangeMax;
  progress::SavedProgress saved(engine().store());
  saved.writeInt(progress::keys::kSelectedStage, selectedStage);
  saved.save();
}

void GameScript::yajirushiLeftLite() {
  if (!gameStarted()) changeStageLite(false);
}

void GameScript::yajirushiRightLite() {
  if (!gameStarted()) changeStageLite(true);
}

void GameScript::saveOldstageNum() { oldselectedStage = selectedStage; }

void GameScript::playSeStageSelect() {
  if (!seStageSelect) return;
  if (!stepClip_) stepClip_ = seStageSelect->clip;
  seStageSelect->clip = lastStepRefused_ && seStageRefused ? seStageRefused : stepClip_;
  seStageSelect->play();
}

void GameScript::loadStageObj() {
  const std::string enemy = GetEnemyObject(selectedStage);
  const std::string background = GetBGObject(selectedStage);
  destroyOldBGObject();
  stageName = background;
  loadNewBG(background);
  // Once the start tap is made the game plays with the line-up it started with: every selection
  // step is refused from then on, so the stage is the same, and a new line-up would take away the
  // enemy being punched and leave the game's references to the old one pointing at freed objects.
  if (!gameStarted()) changeEnemy(enemy);
  BGMChange(selectedStage, oldselectedStage);
}

void GameScript::changeBG(const std::string& stageNameString) {
  destroyOldBGObject();
  stageName = stageNameString;
  loadNewBG(stageNameString);
}

void GameScript::destroyOldBGObject() { destroyInstanceOf(stageName); }

void GameScript::loadNewBG(const std::string& newStageName) {
  stageName = newStageName;
  instantiateAndStore(stageName, progress::keys::kStageName);
}

void GameScript::SetStageNumTitle(int stage) {
  setText(stageNumObject, "STAGE " + std::to_string(stage));
  // The title's Japanese copy, a child drawn instead on a Japanese system, says the same.
  if (stageNumObject)
    setText(stageNumObject->findChild("stageNumObjectJapanese"), "ステージ " + std::to_string(stage));
}

void GameScript::SetUnlockStarNum() {
  const int need = GetUnlockStarNum(stages::stageAfter(selectedStage));
  if (!progress::hasStarsFor(totalStarNum, need)) {
    setText(unlockStarNumObject, std::to_string(need));
    show(unlockStageNumObjectAll);
  } else {
    hide(unlockStageNumObjectAll);
  }
}

void GameScript::SetYajirushiCondition() {
  enable(yajirushiRightWhite, canStepRight());
  enable(yajirushiLeftWhite, selectedStage != stages::kFirstStage);
}

void GameScript::SetDifficulty() {
  const stages::Tier tier = stages::tierOf(selectedStage);
  show(ui_crazy, tier == stages::Tier::Crazy);
  show(ui_hard, tier == stages::Tier::Hard);
}

bool GameScript::canStepRight() const {
  return progress::canStepRight(selectedStage, finalStageNum, totalStarNum,
                                GetUnlockStarNum(stages::stageAfter(selectedStage)));
}

}  // namespace game
