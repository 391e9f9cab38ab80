// bestScoreScript: the best-score window, which sums up the records of all stages each time it
// opens: the mean average record of each tier and the best attempt of all, with stars.
#pragma once

#include <array>

#include "platform/behaviour.h"
#include "progress/star_rule.h"

namespace platform {
class AudioSource;
}

namespace game {

class bestScoreScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(bestScoreScript)
  using Stars = std::array<platform::GameObject*, 3>;

  float averageNormalOutput = 0, averageHardOutput = 0, averageCrazyOutput = 0;
  float bestScoreOutput = 0;
  int bestScoreStage = 0;
  platform::GameObject* hardObject = nullptr;
  platform::GameObject* crazyObject = nullptr;
  platform::GameObject* bestScoreStageText = nullptr;
  platform::GameObject* bestScoreText = nullptr;
  platform::GameObject* averageNormalText = nullptr;
  platform::GameObject* averageHardText = nullptr;
  platform::GameObject* averageCrazyText = nullptr;
  platform::GameObject* windowObject = nullptr;
  // The window's own thresholds, set by the scene.
  float averageScore1Star = 0, averageScore2Star = 0, averageScore3Star = 0;
  float bestScore1Star = 0, bestScore2Star = 0, bestScore3Star = 0;
  platform::AudioSource* seWindowOpen = nullptr;
  platform::AudioSource* seWindowClose = nullptr;
  Stars averageStarObjectNormal{}, averageStarObjectHard{}, averageStarObjectCrazy{}, averageStarObjectBest{};

  // Sets the window's thresholds of both kinds.
  void setThresholds(const progress::StarThresholds& average, const progress::StarThresholds& best);

  void thisOpenWindow();
  void thisCloseWindow();
  void updateAverageScore();
  void updateBestScore();
  void changeNanidoHyouki();
  void setTextByScore();
  void SetAverageNormalStarObject(float averageScore);
  void SetAverageHardStarObject(float averageScore);
  void SetAverageCrazyStarObject(float averageScore);
  void SetBestStarObject(float bestScore);

  void inspect(platform::Fields& f) const override;

 private:
  // The window's own thresholds of a kind, and the one rating step behind its four setters.
  progress::StarThresholds thresholdsOf(progress::StarKind kind) const;
  void showRating(const Stars& stars, progress::StarKind kind, float value);
};

}  // namespace game
