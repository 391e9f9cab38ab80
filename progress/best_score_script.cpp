/*
 * Fills and shows the best-score window from the stored per-stage records. Opening it first reads
 * the store into the output fields, then derives the tier labels, texts and stars from those
 * fields, and shows the window last, once its content is in place. The update methods therefore
 * have to run before the ones that display. Smaller scores are better throughout, and best
 * attempts carry a sign while averages do not.
 */
#include "progress/best_score_script.h"

#include <cmath>

#include "game/scene_refs.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "progress/saved_keys.h"
#include "progress/star_rule.h"

namespace progress {

namespace {
void showStars(const bestScoreScript::Stars& stars, int count) {
  // Sets every star, not just the earned ones, so nothing lingers from an earlier opening: a count
  // of 2 shows the first two and hides the third.
  for (std::size_t k = 0; k < stars.size(); ++k) game::show(stars[k], count > static_cast<int>(k));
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
  game::show(windowObject);
}

void bestScoreScript::thisCloseWindow() {
  game::hide(windowObject);
  if (seWindowClose) seWindowClose->play();
}

void bestScoreScript::updateAverageScore() {
  SavedProgress saved(engine().store());
  float normal = 0, hard = 0, crazy = 0;
  for (int n = 1; n <= kLastStage; ++n) {
    // A stage without a record adds kNoRecord, 9.99999, rather than being skipped. A single normal
    // record of 0.1 with 99 empty stages gives a mean of about 9.90.
    float r = saved.readStageFloat(keys::kBestAverageScore, n, kNoRecord);
    if (n <= 100) normal += r;
    else if (n <= 200) hard += r;
    else crazy += r;
  }
  // Divides by the size of a tier, not by the number of stages that have a record.
  averageNormalOutput = normal / 100;
  averageHardOutput = hard / 100;
  averageCrazyOutput = crazy / 100;
}

void bestScoreScript::updateBestScore() {
  // bestScoreStage is not reset: with no record anywhere it keeps its last value.
  SavedProgress saved(engine().store());
  float best = kNoRecord;
  for (int n = 1; n <= kLastStage; ++n) {
    float r = saved.readStageFloat(keys::kBestHighScore, n, kNoRecord);
    // Compares magnitudes but keeps the signed value: -0.02 beats 0.03 and is stored as -0.02. The
    // strict comparison leaves a tie with the lower stage, and stages without a record never win.
    if (std::abs(best) > std::abs(r)) {
      best = r;
      bestScoreStage = n;
    }
  }
  bestScoreOutput = best;
}

void bestScoreScript::changeNanidoHyouki() {
  // Stages 1 to 100 match neither range, so both labels are hidden for them.
  game::show(hardObject, bestScoreStage >= 101 && bestScoreStage <= 200);
  game::show(crazyObject, bestScoreStage >= 201);
}

void bestScoreScript::setTextByScore() {
  game::setText(bestScoreStageText, std::to_string(bestScoreStage));
  game::setText(bestScoreText, game::f5(bestScoreOutput));
  game::setText(averageNormalText, game::f5(averageNormalOutput));
  game::setText(averageHardText, game::f5(averageHardOutput));
  game::setText(averageCrazyText, game::f5(averageCrazyOutput));
}

void bestScoreScript::SetAverageNormalStarObject(float v) {
  // The three tiers share one set of average thresholds here; only the star objects differ.
  showStars(averageStarObjectNormal, starsFor(v, averageScore1Star, averageScore2Star, averageScore3Star));
}

void bestScoreScript::SetAverageHardStarObject(float v) {
  showStars(averageStarObjectHard, starsFor(v, averageScore1Star, averageScore2Star, averageScore3Star));
}

void bestScoreScript::SetAverageCrazyStarObject(float v) {
  showStars(averageStarObjectCrazy, starsFor(v, averageScore1Star, averageScore2Star, averageScore3Star));
}

void bestScoreScript::SetBestStarObject(float v) {
  // The sign has to go before rating, or an early tap of -2 would pass any positive threshold and
  // earn three stars.
  showStars(averageStarObjectBest, starsFor(std::abs(v), bestScore1Star, bestScore2Star, bestScore3Star));
}

void bestScoreScript::inspect(platform::Fields& f) const {
  f.add("averageNormalOutput", averageNormalOutput);
  f.add("averageHardOutput", averageHardOutput);
  f.add("averageCrazyOutput", averageCrazyOutput);
  f.add("bestScoreOutput", bestScoreOutput);
  f.add("bestScoreStage", bestScoreStage);
  f.add("hardObject", hardObject);
  f.add("crazyObject", crazyObject);
  f.add("bestScoreStageText", bestScoreStageText);
  f.add("bestScoreText", bestScoreText);
  f.add("averageNormalText", averageNormalText);
  f.add("averageHardText", averageHardText);
  f.add("averageCrazyText", averageCrazyText);
  f.add("windowObject", windowObject);
  f.add("averageScore1Star", averageScore1Star);
  f.add("averageScore2Star", averageScore2Star);
  f.add("averageScore3Star", averageScore3Star);
  f.add("bestScore1Star", bestScore1Star);
  f.add("bestScore2Star", bestScore2Star);
  f.add("bestScore3Star", bestScore3Star);
  f.add("seWindowOpen", seWindowOpen);
  f.add("seWindowClose", seWindowClose);
  f.add("averageStarObjectNormal", averageStarObjectNormal);
  f.add("averageStarObjectHard", averageStarObjectHard);
  f.add("averageStarObjectCrazy", averageStarObjectCrazy);
  f.add("averageStarObjectBest", averageStarObjectBest);
}

}  // namespace progress
