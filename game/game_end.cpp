// Game end, scoring and restart: each judged attempt is recorded and the next enemy steps up;
// the fifth clears the game with its average, best, stars and records; a countdown past -4
// loses it.
#include <algorithm>
#include <chrono>
#include <span>

#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "game/timing_strip.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "progress/records.h"
#include "progress/saved_keys.h"
#include "progress/timing_history.h"
#include "stages/stage_range.h"

namespace game {

// Called after a judged attempt, with StageCount as the 1-based attempt number. A count outside 1
// to 5 records nothing and shows no enemy, but the next round is still set up.
void GameScript::gameRestart() {
  const int k = StageCount;
  hide(scoreTextObject);
  uiSetActiveFalse();
  hide(newRecordObjectIngame);
  if (k >= 1 && k <= 5) {
    const auto i = static_cast<std::size_t>(k - 1);
    const float score = totalTime;  // still the timing error: the countdown stood since the tap
    kirokuScore[i] = score;
    if (progress::becomesBestAttempt(k, bestScore, score)) bestScore = score;
    // A positive error gets its plus sign here, so attempt 3 at 0.12 has the prefix "3:+". At zero
    // or below, the prefix is just "3:".
    std::string prefix = std::to_string(k) + (score > 0 ? ":+" : ":");
    setText(kirokuScoreObject[i], f5(prefix, score));
  }
  if (k >= 1 && k <= 4) {
    const auto next = static_cast<std::size_t>(k);
    // The 1-based number of the attempt just judged is also the 0-based index of the next enemy.
    // After attempt 2, EnemyModel[2] (found as "Enemy_3") appears, while the voice comes from slot
    // 1.
    show(EnemyModel[next]);
    particle = particles[next];
    if (particle) particle->stop();
    // The start voice comes from the enemy of the attempt just judged.
    if (EnemyModelScript[next - 1]) EnemyModelScript[next - 1]->PlayAttack();
  }
  if (k == 5) gameClear();
  // After the fifth attempt gameClear has just set this flag. Returning here keeps the countdown
  // images it disabled from being enabled again below.
  if (gameClearFlag) return;
  placeTarget();
  TimeSpeed = engine().random().range(timeRandomRangeMin, timeRandomRangeMax);
  setFill(UIobj, 1);
  setFill(UIobjClockwise, 0);
  // Refilled only now because the score above was read from this same field.
  totalTime = totalTimeBase;
  enable(UIobjCount[3]);
  disable(UIobjCount[0]);
  disable(UIobjCount[1]);
  disable(UIobjCount[2]);
  rendaBoushi = 0;
  for (auto* fx : punchEffectObject) hide(fx);
}

// A store that could not be read at launch may be readable by now: the records are judged against
// what it really holds, never against the defaults read in its absence.
void GameScript::rereadRecordsIfStoreCameBack() {
  platform::SettingsStore& store = engine().store();
  if (store.knowsStoredValues()) return;
  store.reconnect();
  if (!store.knowsStoredValues()) return;
  readStageRecords();
  SetStageStars();
}

void GameScript::gameClear() {
  rereadRecordsIfStoreCameBack();
  // A record the store cannot keep (its values unknown, another copy holding it, a read-only
  // folder) is not celebrated: the warning on screen says why.
  const bool kept = engine().store().keepsChanges();
  const float average = progress::averageOfAttempts(kirokuScore);
  setText(averageKirokuScoreObject, f5(average));
  setText(bestKirokuScoreObject, f5(bestScore > 0 ? "+" : "", bestScore));

  const stages::Tier tier = stages::tierOf(selectedStage);
  showResultStars(progress::StarKind::Average, tier, average);
  const int averageStars = getStarNum;
  showResultStars(progress::StarKind::Best, tier, bestScore);
  const int bestStars = getStarNum;

  if (progress::beatsAverageRecord(BestAverageScore, average)) {
    BestAverageScore = average;
    show(newRecordObjectResulAverage, kept);
    SaveAverageStar(averageStars);
    show(ConfettiRightObject, kept);
    show(ConfettiLeftObject, kept);
  }
  if (progress::beatsBestRecord(BestHighScore, bestScore)) {
    BestHighScore = bestScore;
    show(newRecordObjectResultBest, kept);
    SaveBestStar(bestStars);
    show(ConfettiRightObject, kept);
    show(ConfettiLeftObject, kept);
    if (audioSource && kept) {
      audioSource->playOneShot(se_highscore1);
      audioSource->playOneShot(se_highscore2);
    }
  }
  if (audioSource) audioSource->playOneShot(se_gameclear);

  // Both records are written in every cleared game, changed or not, and one save covers all.
  progress::SavedProgress saved(engine().store());
  saved.writeStageFloat(progress::keys::kBestAverageScore, selectedStage, BestAverageScore);
  saved.writeStageFloat(progress::keys::kBestHighScore, selectedStage, BestHighScore);
  totalStarNum = GetTotalStar();
  keepAttempts(5);  // in the same save as the records: a crash keeps both or neither
  saved.save();

  for (platform::Image* img : {UIobjCount[3], UIobjCount[0], UIobjCount[1], UIobjCount[2], UIobjCountMiss,
                               UIobj, UIobjClockwise, UIobjCountRing})
    disable(img);
  for (auto* o : {averageKirokuScoreObject, averageTitleObject, bestKirokuScoreObject, bestTitleObject,
                  averageStarObjectAll, bestStarObjectAll})
    show(o);
  enable(shareButtonObject);
  show(restartHanteiObject[1]);
  show(restartHanteiObject[2]);
  hide(targetClickHanteiObject);
  gameClearFlag = true;
}

void GameScript::gameLose() {
  // Called again every frame after the loss; the attempts go to the history once.
  if (!historyKept_) {
    const int judged = std::clamp(StageCount, 0, 5);
    keepAttempts(judged);
    if (judged > 0) progress::SavedProgress(engine().store()).save();
  }
  show(defeatTextObject);
  show(restartHanteiObject[3]);
  hide(targetClickHanteiObject);
  gameClearFlag = true;
  show(averageTitleBordObject);
}

void GameScript::keepAttempts(int judged) {
  historyKept_ = true;
  const auto n = static_cast<std::size_t>(std::clamp(judged, 0, 5));
  const std::span<const float> errors(kirokuScore.data(), n);
  std::array<int, 5> grades{};
  for (std::size_t i = 0; i < n; ++i) grades[i] = static_cast<int>(gradeOf(errors[i]));
  if (n > 0) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    progress::appendGame(progress::timingHistory(engine().store()), selectedStage, errors,
                         std::span<const int>(grades.data(), n),
                         std::span<const float>(tapTimeScales_.data(), n), now.time_since_epoch().count());
  }
  if (timingStrip) timingStrip->showAttempts(errors, timingOffset_);
}

void GameScript::uiSetActiveFalse() {
  for (auto* label : {ui_tooLate, ui_good, ui_great, ui_amageing, ui_fantastic, ui_tooArly}) hide(label);
}

void GameScript::gameReset() { engine().loadScene(0); }

}  // namespace game
