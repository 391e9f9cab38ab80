// Start-up of the game controller: runs once, on the first frame after the scene is loaded.
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "progress/saved_keys.h"
#include "progress/timing_offset.h"

namespace game {

using progress::SavedProgress;
namespace keys = progress::keys;

void GameScript::start() {
  // The video service first, on every load of the scene.
  initVideoService();
  // A restart made during a slow motion leaves the clock at the schedule's last scale, and the
  // routine that would have ended it ended with the old scene: every game begins at 1.
  engine().time().setTimeScale(1);
  setupScreenShape();
  finalStageNum = kStageCount;
  SetStageAndEnemyName();
  bestStageStars.assign(static_cast<std::size_t>(finalStageNum), 0);
  averageStageStars.assign(static_cast<std::size_t>(finalStageNum), 0);
  audioSource = gameObject().getComponent<platform::AudioSource>();
  readStoredProgress();
  showEndingButtons();
  SetStageStars();
  totalStarNum = GetTotalStar();
  readStageRecords();
  readTimingOffset();
  lookUpStage();
  createStageInstances();
  findEnemies();
  takeParticles();
  showFirstRunOrStartScreen();
  BGMPlay(selectedStage);
  prepareRingAndTarget();
  TimeSpeed = engine().random().range(timeRandomRangeMin, timeRandomRangeMax);
  totalTime = 3;
  hideAtStartUp();
  SetDifficulty();
}

void GameScript::setupScreenShape() {
  const auto& d = engine().device();
  // Only screens at least twice as tall as wide keep the phone collider. The screen is the
  // whole one the game is shown on (the window's drawable area), not the letterboxed picture.
  if (d.displayHeight() / d.displayWidth() <= 1) hide(phoneCollider);
}

void GameScript::readStoredProgress() {
  SavedProgress saved(engine().store());
  selectedStage = saved.readInt(keys::kSelectedStage, 1);
  fastPlayFlag = saved.readInt(keys::kFastPlayFlag, 1);
  VidraAdsCount = saved.readInt(keys::kVidraAdsCount, 1);
  isEndrollEnd = saved.readInt(keys::kEndroll, 0);
  fastTutorialFlag = saved.readInt(keys::kFastTutorialFlag, 0);
  fastReviewFlag = saved.readInt(keys::kFastReviewFlag, 0);
  checkStoredVideoCounter();
}

void GameScript::showEndingButtons() {
  show(endrollButton, isEndrollEnd >= 1 && isEndrollEnd <= 3);
  show(endrollButton2, isEndrollEnd == 2 || isEndrollEnd == 3);
  show(endrollButton3, isEndrollEnd == 3);
}

void GameScript::readStageRecords() {
  SavedProgress saved(engine().store());
  BestAverageScore = saved.readStageFloat(keys::kBestAverageScore, selectedStage, progress::kNoRecord);
  BestHighScore = saved.readStageFloat(keys::kBestHighScore, selectedStage, progress::kNoRecord);
}

void GameScript::lookUpStage() {
  stageName = GetBGObject(selectedStage);
  enemyName = GetEnemyObject(selectedStage);
  timeRandomRangeMax = GetRandomSpeedMax(selectedStage);
  timeRandomRangeMin = GetRandomSpeedMin(selectedStage);
}

void GameScript::createStageInstances() {
  auto& scene = gameObject().scene();
  scene.instantiate(stageName);
  scene.instantiate(enemyName);
}

void GameScript::findEnemies() {
  auto& scene = gameObject().scene();
  for (std::size_t i = 0; i < EnemyModel.size(); ++i) {
    std::string name = "Enemy_" + std::to_string(i + 1);
    EnemyModel[i] = scene.find(name);
    if (!EnemyModel[i]) engine().log("the enemy set " + enemyName + " has no active " + name);
  }
  EnemyModelDemo = scene.find("Enemy_demo");
}

void GameScript::takeParticles() {
  for (std::size_t i = 0; i < EnemyModel.size(); ++i) {
    particles[i] = nullptr;
    if (!EnemyModel[i]) continue;
    auto* es = EnemyModel[i]->getComponent<enemyScript>();
    platform::GameObject* at = es ? EnemyModel[i]->findChild(es->rootString) : nullptr;
    particles[i] = at ? at->getComponent<platform::ParticleEffect>() : nullptr;
  }
}

void GameScript::showFirstRunOrStartScreen() {
  if (fastPlayFlag == 1) {
    // The very first start-up goes straight to a game without the stage selection.
    hide(startUIObjectAll);
    show(gameStartHanteiPanelsyokai);
    hide(gameStartHanteiPanel);
    fastPlayFlag = 0;
    SavedProgress saved(engine().store());
    saved.writeInt(keys::kFastPlayFlag, 0);
    saved.save();
    hide(bestScoreButton);
    return;
  }
  show(startUIObjectAll);
  hide(gameStartHanteiPanelsyokai);
  show(gameStartHanteiPanel);
  showTitleStars();
  SetUnlockStarNum();
  SetYajirushiCondition();
  setText(totalStarNumObject, std::to_string(totalStarNum));
  setText(totalStarNumObjectScoreBord, std::to_string(totalStarNum));
  SetStageNumTitle(selectedStage);
  SetBestScore();
  // The tutorial comes first; the review request needs a stage average that beats the normal
  // tier's three-star threshold, whatever the stage's tier. Each flag is stored before its
  // window would open, so neither is ever offered twice.
  registerStartWindows();
  SavedProgress saved(engine().store());
  if (totalStarNum >= 61 && fastTutorialFlag == 0) {
    saved.writeInt(keys::kFastTutorialFlag, 1);
    saved.save();
    startRoutine("LongTapTutorial");
  } else if (totalStarNum >= 19 && fastReviewFlag == 0 && BestAverageScore < averageScore3Star &&
             reviewPageOpens()) {
    saved.writeInt(keys::kFastReviewFlag, 1);
    saved.save();
    startRoutine("RequestReviewStart");
  }
}

void GameScript::prepareRingAndTarget() {
  ringRect = UIobjCountRing ? UIobjCountRing->gameObject().getComponent<platform::UIRect>() : nullptr;
  if (ringRect) {
    float s = totalTime * static_cast<float>(ringSpeed) + 0.8333333f;
    ringRect->gameObject().transform().setLocalScale({s, s, 0});
  }
  targetRect = targetObject ? targetObject->getComponent<platform::UIRect>() : nullptr;
  placeTarget();
}

void GameScript::placeTarget() {
  if (!targetRect) return;
  // x is drawn before y.
  float x = engine().random().range(-randomRangeX, randomRangeX);
  float y = engine().random().range(-randomRangeY, randomRangeY);
  targetRect->gameObject().transform().setLocalPosition({x, y - 150, 0});
}

void GameScript::hideAtStartUp() {
  for (platform::Image* img : {UIobj, UIobjClockwise, UIobjCountMiss, UIobjCount[0], UIobjCount[1],
                               UIobjCount[2], UIobjCount[3], UIobjCountRing, shareButtonObject})
    disable(img);
  show(readyTextObject);
  show(readyTextObject2);
  hide(startTextObject);
  hide(targetClickHanteiObject);
  for (auto* fx : punchEffectObject) hide(fx);
  hide(ConfettiRightObject);
  hide(ConfettiLeftObject);
  for (auto* p : particles)
    if (p) p->pause();
  for (std::size_t i = 0; i < EnemyModel.size(); ++i)
    EnemyModelScript[i] = EnemyModel[i] ? EnemyModel[i]->getComponent<enemyScript>() : nullptr;
  for (auto* e : EnemyModel) hide(e);
  show(EnemyModelDemo);
  for (auto* k : kirokuScoreObject) hide(k);
  for (auto* o : {averageKirokuScoreObject, averageTitleObject, bestKirokuScoreObject, bestTitleObject,
                  averageTitleBordObject, defeatTextObject, averageStarObjectAll, bestStarObjectAll})
    hide(o);
}

}  // namespace game

namespace game {

void GameScript::readTimingOffset() {
  bool refused = false;
  timingOffset_ = progress::storedOffset(engine().store(), &refused);
  if (refused)
    engine().log("the stored TimingOffset " +
                 std::to_string(engine().store().getFloat(progress::keys::kTimingOffset, 0)) +
                 " is not a usable offset (at most 0.25 from zero); taps are judged without one");
}

}  // namespace game
