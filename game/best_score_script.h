// bestScoreScript: the best-score window, which sums up the records of all stages each time it
// opens: the mean average record of each tier and the best attempt of all, with stars.
#pragma once

#include <array>

#include "game/field_list.h"
#include "platform/behaviour.h"
#include "progress/star_rule.h"

namespace platform {
class AudioSource;
}

namespace game {

// The window's fields; its thresholds are its own, set by the scene.
#define BESTSCORESCRIPT_FIELDS(F)                               \
  F(public, float, averageNormalOutput, 0)                      \
  F(public, float, averageHardOutput, 0)                        \
  F(public, float, averageCrazyOutput, 0)                       \
  F(public, float, bestScoreOutput, 0)                          \
  F(public, int, bestScoreStage, 0)                             \
  F(public, platform::GameObject*, hardObject, nullptr)         \
  F(public, platform::GameObject*, crazyObject, nullptr)        \
  F(public, platform::GameObject*, bestScoreStageText, nullptr) \
  F(public, platform::GameObject*, bestScoreText, nullptr)      \
  F(public, platform::GameObject*, averageNormalText, nullptr)  \
  F(public, platform::GameObject*, averageHardText, nullptr)    \
  F(public, platform::GameObject*, averageCrazyText, nullptr)   \
  F(public, platform::GameObject*, windowObject, nullptr)       \
  F(public, float, averageScore1Star, 0)                        \
  F(public, float, averageScore2Star, 0)                        \
  F(public, float, averageScore3Star, 0)                        \
  F(public, float, bestScore1Star, 0)                           \
  F(public, float, bestScore2Star, 0)                           \
  F(public, float, bestScore3Star, 0)                           \
  F(public, platform::AudioSource*, seWindowOpen, nullptr)      \
  F(public, platform::AudioSource*, seWindowClose, nullptr)     \
  F(public, Stars, averageStarObjectNormal, {})                 \
  F(public, Stars, averageStarObjectHard, {})                   \
  F(public, Stars, averageStarObjectCrazy, {})                  \
  F(public, Stars, averageStarObjectBest, {})

class bestScoreScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(bestScoreScript)
  using Stars = std::array<platform::GameObject*, 3>;

  BESTSCORESCRIPT_FIELDS(BRAKKON_PUBLIC_FIELD)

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
