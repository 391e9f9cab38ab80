/*
 * Gathers the saved records of all stages into the output fields and shows them as texts, tier
 * marks and star rows. The order within the opening matters: the two update steps read the store
 * first, the display steps then work only from the fields, and the window is shown last. Stars are
 * counted against the thresholds held in the window's own fields, so these must be set before it
 * opens.
 */
#include "game/best_score_script.h"

#include "game/safe_ui.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "progress/record_summary.h"
#include "progress/saved_keys.h"
#include "progress/star_rule.h"

namespace game {

using progress::SavedProgress;
namespace keys = progress::keys;

namespace {
// Star k is lit when count is greater than k, so a count of 2 shows stars 0 and 1 and hides star
// 2. Hiding the rest matters because the same objects are used again at each opening.
void showStars(const bestScoreScript::Stars& stars, int count) {
  for (std::size_t k = 0; k < stars.size(); ++k) show(stars[k], count > static_cast<int>(k));
}
}  // namespace

void bestScoreScript::thisOpenWindow() {
  if (seWindowOpen) seWindowOpen->play();
  updateAverageScore();
  updateBestScore();
  changeNanidoHyouki();
  setTextByScore();
  SetAverageNormalStarObject(averageNormalOutput);
  SetAverageHardStarObject(averageHardOutput);
  SetAverageCrazyStarObject(averageCrazyOutput);
  SetBestStarObject(bestScoreOutput);
  show(windowObject);
}

void bestScoreScript::thisCloseWindow() {
  hide(windowObject);
  if (seWindowClose) seWindowClose->play();
}

void bestScoreScript::updateAverageScore() {
  const auto means = progress::tierMeans(
      SavedProgress(engine().store()).readEveryStageFloat(keys::kBestAverageScore, progress::kNoRecord));
  // The means are indexed by the numeric value of the tier, so the order of the Tier enum and of
  // the array from tierMeans must stay in step.
  averageNormalOutput = means[static_cast<std::size_t>(stages::Tier::Normal)];
  averageHardOutput = means[static_cast<std::size_t>(stages::Tier::Hard)];
  averageCrazyOutput = means[static_cast<std::size_t>(stages::Tier::Crazy)];
}

void bestScoreScript::updateBestScore() {
  // bestScoreStage is not reset: with no record anywhere it keeps its last value.
  const auto best = progress::bestAttemptOf(
      SavedProgress(engine().store()).readEveryStageFloat(keys::kBestHighScore, progress::kNoRecord),
      progress::kNoRecord, bestScoreStage);
  bestScoreOutput = best.score;
  bestScoreStage = best.stage;
}

void bestScoreScript::changeNanidoHyouki() {
  // Works from the stage of the best attempt, so updateBestScore has to run first. A tier other
  // than Hard or Crazy leaves both objects hidden.
  const stages::Tier tier = stages::tierOf(bestScoreStage);
  show(hardObject, tier == stages::Tier::Hard);
  show(crazyObject, tier == stages::Tier::Crazy);
}

void bestScoreScript::setTextByScore() {
  setText(bestScoreStageText, std::to_string(bestScoreStage));
  setText(bestScoreText, f5(bestScoreOutput));
  setText(averageNormalText, f5(averageNormalOutput));
  setText(averageHardText, f5(averageHardOutput));
  setText(averageCrazyText, f5(averageCrazyOutput));
}

void bestScoreScript::setThresholds(const progress::StarThresholds& average,
                                    const progress::StarThresholds& best) {
  averageScore1Star = average.oneStar, averageScore2Star = average.twoStars,
  averageScore3Star = average.threeStars;
  bestScore1Star = best.oneStar, bestScore2Star = best.twoStars, bestScore3Star = best.threeStars;
}

progress::StarThresholds bestScoreScript::thresholdsOf(progress::StarKind kind) const {
  // Each kind other than Average gets the best-attempt thresholds.
  if (kind == progress::StarKind::Average) return {averageScore1Star, averageScore2Star, averageScore3Star};
  return {bestScore1Star, bestScore2Star, bestScore3Star};
}

void bestScoreScript::showRating(const Stars& stars, progress::StarKind kind, float v) {
  // The thresholds are read at the moment of the call, so a later setThresholds does not change
  // stars already shown.
  showStars(stars, progress::starsOf(kind, v, thresholdsOf(kind)));
}

void bestScoreScript::SetAverageNormalStarObject(float v) {
  showRating(averageStarObjectNormal, progress::StarKind::Average, v);
}

void bestScoreScript::SetAverageHardStarObject(float v) {
  showRating(averageStarObjectHard, progress::StarKind::Average, v);
}

void bestScoreScript::SetAverageCrazyStarObject(float v) {
  showRating(averageStarObjectCrazy, progress::StarKind::Average, v);
}

void bestScoreScript::SetBestStarObject(float v) {
  showRating(averageStarObjectBest, progress::StarKind::Best, v);
}

void bestScoreScript::inspect(platform::Fields& f) const { BESTSCORESCRIPT_FIELDS(BRAKKON_INSPECT_FIELD) }

}  // namespace game
