// Star ratings of the result and start screens, the per-stage star memory, the total that
// unlocks stages, and the start screen's record texts. The twelve rating operations differ only
// in what they rate and where they show it; each names its kind and tier and the one rating
// step below does the rest.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/engine.h"
#include "progress/saved_keys.h"

namespace game {

using progress::StarKind;
using stages::Tier;

namespace {

void showStars(const Images3& images, int count) {
  for (std::size_t k = 0; k < images.size(); ++k) enable(images[k], count > static_cast<int>(k));
}

// The controller's threshold fields by kind and tier: one, two and three stars.
using Threshold = float GameScript::*;
constexpr Threshold kThresholdFields[2][stages::kTierCount][3] = {
    {{&GameScript::averageScore1Star, &GameScript::averageScore2Star, &GameScript::averageScore3Star},
     {&GameScript::averageScore1StarHard, &GameScript::averageScore2StarHard,
      &GameScript::averageScore3StarHard},
     {&GameScript::averageScore1StarCrazy, &GameScript::averageScore2StarCrazy,
      &GameScript::averageScore3StarCrazy}},
    {{&GameScript::bestScore1Star, &GameScript::bestScore2Star, &GameScript::bestScore3Star},
     {&GameScript::bestScore1StarHard, &GameScript::bestScore2StarHard, &GameScript::bestScore3StarHard},
     {&GameScript::bestScore1StarCrazy, &GameScript::bestScore2StarCrazy, &GameScript::bestScore3StarCrazy}},
};

}  // namespace

progress::StarThresholds GameScript::thresholdsOf(StarKind kind, Tier tier) const {
  const auto& f = kThresholdFields[static_cast<int>(kind)][static_cast<int>(tier)];
  return {this->*f[0], this->*f[1], this->*f[2]};
}

int GameScript::starsOf(StarKind kind, Tier tier, float value) const {
  return progress::starsOf(kind, value, thresholdsOf(kind, tier));
}

void GameScript::showResultStars(StarKind kind, Tier tier, float value) {
  getStarNum = starsOf(kind, tier, value);
  showStars(kind == StarKind::Average ? averageStarObject : bestStarObject, getStarNum);
}

void GameScript::showTitleStars(StarKind kind, Tier tier, float value) {
  showStars(kind == StarKind::Average ? averageStarObject_title : bestStarObject_title,
            starsOf(kind, tier, value));
}

void GameScript::SetAverageScoreStarObject(float v) { showResultStars(StarKind::Average, Tier::Normal, v); }
void GameScript::SetAverageScoreStarObjectHard(float v) { showResultStars(StarKind::Average, Tier::Hard, v); }
void GameScript::SetAverageScoreStarObjectCrazy(float v) {
  showResultStars(StarKind::Average, Tier::Crazy, v);
}

// The best-kind result setters rate the game's best attempt, not their argument.
void GameScript::SetBestScoreStarObject(float) { showResultStars(StarKind::Best, Tier::Normal, bestScore); }
void GameScript::SetBestScoreStarObjectHard(float) { showResultStars(StarKind::Best, Tier::Hard, bestScore); }
void GameScript::SetBestScoreStarObjectCrazy(float) {
  showResultStars(StarKind::Best, Tier::Crazy, bestScore);
}

void GameScript::SetAverageScoreStarObjectTitle(float v) {
  showTitleStars(StarKind::Average, Tier::Normal, v);
}
void GameScript::SetAverageScoreStarObjectTitleHard(float v) {
  showTitleStars(StarKind::Average, Tier::Hard, v);
}
void GameScript::SetAverageScoreStarObjectTitleCrazy(float v) {
  showTitleStars(StarKind::Average, Tier::Crazy, v);
}
void GameScript::SetBestScoreStarObjectTitle(float v) { showTitleStars(StarKind::Best, Tier::Normal, v); }
void GameScript::SetBestScoreStarObjectTitleHard(float v) { showTitleStars(StarKind::Best, Tier::Hard, v); }
void GameScript::SetBestScoreStarObjectTitleCrazy(float v) { showTitleStars(StarKind::Best, Tier::Crazy, v); }

void GameScript::showTitleStars() {
  const Tier tier = stages::tierOf(selectedStage);
  showTitleStars(StarKind::Average, tier, BestAverageScore);
  showTitleStars(StarKind::Best, tier, BestHighScore);
}

void GameScript::SetStageStars() {
  progress::SavedProgress saved(engine().store());
  const auto n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(finalStageNum, 0)), averageStageStars.size());
  for (std::size_t i = 0; i < n; ++i)
    averageStageStars[i] = saved.readStageInt(progress::keys::kStageAverageStar, static_cast<int>(i) + 1, 0);
  for (std::size_t i = 0; i < std::min(n, bestStageStars.size()); ++i)
    bestStageStars[i] = saved.readStageInt(progress::keys::kStageBestStar, static_cast<int>(i) + 1, 0);
}

int GameScript::GetTotalStar() const {
  // Summed wide and held within int: a tampered count near the int limit must not wrap the total
  // into a negative number (600 counts of int size cannot overflow 64 bits).
  std::int64_t total = 0;
  for (int s : averageStageStars) total += s;
  for (int s : bestStageStars) total += s;
  return static_cast<int>(
      std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A selected stage outside 1..300 has no entry and no key: the count is dropped.
void GameScript::saveStageStars(IntList& stars, const char* key, int starNum) {
  if (!stages::isStage(selectedStage) || static_cast<std::size_t>(selectedStage) > stars.size()) return;
  stars[static_cast<std::size_t>(selectedStage - 1)] = starNum;
  progress::SavedProgress(engine().store()).writeStageInt(key, selectedStage, starNum);
}

void GameScript::SaveAverageStar(int starNum) {
  saveStageStars(averageStageStars, progress::keys::kStageAverageStar, starNum);
}

void GameScript::SaveBestStar(int starNum) {
  saveStageStars(bestStageStars, progress::keys::kStageBestStar, starNum);
}

void GameScript::SetBestScore() {
  setText(bestAverageScoreObject, f5(BestAverageScore));
  setText(bestHighScoreObject, f5(BestHighScore));
}

}  // namespace game
