// Star ratings of the result and start screens, the per-stage star memory, the total that
// unlocks stages, and the start screen's record texts.
#include <cmath>

#include "game/game_script.h"
#include "game/scene_refs.h"
#include "platform/engine.h"
#include "progress/saved_keys.h"
#include "progress/star_rule.h"

namespace progress {

// The borders are 100 to 101 and 200 to 201. There is no range check: 0 and below count as Normal,
// anything above 300 as Crazy.
Tier tierOf(int stage) { return stage >= 201 ? Tier::Crazy : (stage >= 101 ? Tier::Hard : Tier::Normal); }

int starsFor(float x, float t1, float t2, float t3) {
  // Tests the tightest limit first, which relies on t3 <= t2 <= t1. With limits 0.3, 0.2 and 0.1,
  // a score of 0.15 earns 2 stars and exactly 0.1 earns 3. A NaN fails every test and earns 0.
  if (x <= t3) return 3;
  if (x <= t2) return 2;
  if (x <= t1) return 1;
  return 0;
}

}  // namespace progress

namespace game {

namespace {
void showStars(const Images3& images, int count) {
  // Every image is set either way, so stars from an earlier rating are switched off when the count
  // drops.
  for (std::size_t k = 0; k < images.size(); ++k) enable(images[k], count > static_cast<int>(k));
}
}  // namespace

void GameScript::SetAverageScoreStarObject(float averageScore) {
  // getStarNum is shared by the average and best setters of the result screen. Each call
  // overwrites it, so a caller that needs this count must read it before the next setter runs.
  getStarNum = progress::starsFor(averageScore, averageScore1Star, averageScore2Star, averageScore3Star);
  showStars(averageStarObject, getStarNum);
}

void GameScript::SetAverageScoreStarObjectHard(float averageScore) {
  // Uses the same images as the normal tier; only the thresholds change.
  getStarNum = progress::starsFor(averageScore, averageScore1StarHard, averageScore2StarHard, averageScore3StarHard);
  showStars(averageStarObject, getStarNum);
}

void GameScript::SetAverageScoreStarObjectCrazy(float averageScore) {
  getStarNum = progress::starsFor(averageScore, averageScore1StarCrazy, averageScore2StarCrazy, averageScore3StarCrazy);
  showStars(averageStarObject, getStarNum);
}

// The best-kind result setters rate the game's best attempt, not their argument.
void GameScript::SetBestScoreStarObject(float) {
  // bestScore must already hold the finished game's best attempt. It is signed, and without the
  // magnitude a large negative error would pass as a perfect score.
  getStarNum = progress::starsFor(std::abs(bestScore), bestScore1Star, bestScore2Star, bestScore3Star);
  showStars(bestStarObject, getStarNum);
}

void GameScript::SetBestScoreStarObjectHard(float) {
  getStarNum = progress::starsFor(std::abs(bestScore), bestScore1StarHard, bestScore2StarHard, bestScore3StarHard);
  showStars(bestStarObject, getStarNum);
}

void GameScript::SetBestScoreStarObjectCrazy(float) {
  getStarNum = progress::starsFor(std::abs(bestScore), bestScore1StarCrazy, bestScore2StarCrazy, bestScore3StarCrazy);
  showStars(bestStarObject, getStarNum);
}

void GameScript::SetAverageScoreStarObjectTitle(float v) {
  // The start screen setters leave getStarNum alone, so redrawing that screen cannot disturb the
  // count of the last result.
  showStars(averageStarObject_title, progress::starsFor(v, averageScore1Star, averageScore2Star, averageScore3Star));
}

void GameScript::SetAverageScoreStarObjectTitleHard(float v) {
  showStars(averageStarObject_title,
            progress::starsFor(v, averageScore1StarHard, averageScore2StarHard, averageScore3StarHard));
}

void GameScript::SetAverageScoreStarObjectTitleCrazy(float v) {
  showStars(averageStarObject_title,
            progress::starsFor(v, averageScore1StarCrazy, averageScore2StarCrazy, averageScore3StarCrazy));
}

void GameScript::SetBestScoreStarObjectTitle(float v) {
  // The record passed in is signed like the attempt it came from, so its magnitude is rated.
  showStars(bestStarObject_title, progress::starsFor(std::abs(v), bestScore1Star, bestScore2Star, bestScore3Star));
}

void GameScript::SetBestScoreStarObjectTitleHard(float v) {
  showStars(bestStarObject_title,
            progress::starsFor(std::abs(v), bestScore1StarHard, bestScore2StarHard, bestScore3StarHard));
}

void GameScript::SetBestScoreStarObjectTitleCrazy(float v) {
  showStars(bestStarObject_title,
            progress::starsFor(std::abs(v), bestScore1StarCrazy, bestScore2StarCrazy, bestScore3StarCrazy));
}

void GameScript::SetStageStars() {
  progress::SavedProgress saved(engine().store());
  // A negative finalStageNum becomes 0 before the cast, which would otherwise turn it into a huge
  // count. Entries from n upwards keep their old values.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(finalStageNum, 0)), averageStageStars.size());
  for (std::size_t i = 0; i < n; ++i)
    averageStageStars[i] = saved.readStageInt(progress::keys::kStageAverageStar, static_cast<int>(i) + 1, 0);
  // The second limit is needed because n was only checked against the size of the average array.
  for (std::size_t i = 0; i < std::min(n, bestStageStars.size()); ++i)
    bestStageStars[i] = saved.readStageInt(progress::keys::kStageBestStar, static_cast<int>(i) + 1, 0);
}

int GameScript::GetTotalStar() const {
  // Adds up the arrays in memory, not the store, so SetStageStars has to run first for saved stars
  // to count. A stage with 3 average stars and 2 best stars adds 5.
  int total = 0;
  for (int s : averageStageStars) total += s;
  for (int s : bestStageStars) total += s;
  return total;
}

// A selected stage outside 1..300 has no entry and no key: the count is dropped.
void GameScript::SaveAverageStar(int starNum) {
  // The size check protects the array access below in case the array holds fewer entries than
  // there are stages.
  if (!progress::isStage(selectedStage) || static_cast<std::size_t>(selectedStage) > averageStageStars.size()) return;
  // Array and stored value change together, so GetTotalStar is current without another read. The
  // new count replaces the old one even when it is lower; keeping the higher one is up to the
  // caller.
  averageStageStars[static_cast<std::size_t>(selectedStage - 1)] = starNum;
  progress::SavedProgress(engine().store()).writeStageInt(progress::keys::kStageAverageStar, selectedStage, starNum);
}

void GameScript::SaveBestStar(int starNum) {
  // Checked against its own array, whose size need not match that of the average stars.
  if (!progress::isStage(selectedStage) || static_cast<std::size_t>(selectedStage) > bestStageStars.size()) return;
  bestStageStars[static_cast<std::size_t>(selectedStage - 1)] = starNum;
  progress::SavedProgress(engine().store()).writeStageInt(progress::keys::kStageBestStar, selectedStage, starNum);
}

void GameScript::SetBestScore() {
  setText(bestAverageScoreObject, f5(BestAverageScore));
  setText(bestHighScoreObject, f5(BestHighScore));
}

void GameScript::showTitleStars() {
  // The selected stage's tier decides which thresholds rate both records. BestAverageScore and
  // BestHighScore must already be those of that stage, since nothing is loaded here.
  switch (progress::tierOf(selectedStage)) {
    case progress::Tier::Crazy:
      SetAverageScoreStarObjectTitleCrazy(BestAverageScore);
      SetBestScoreStarObjectTitleCrazy(BestHighScore);
      break;
    case progress::Tier::Hard:
      SetAverageScoreStarObjectTitleHard(BestAverageScore);
      SetBestScoreStarObjectTitleHard(BestHighScore);
      break;
    case progress::Tier::Normal:
      SetAverageScoreStarObjectTitle(BestAverageScore);
      SetBestScoreStarObjectTitle(BestHighScore);
      break;
  }
}

}  // namespace game
