#include "game/game_script.h"

#include "game/enemy_script.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/ui.h"
#include "stages/stage_catalogue.h"

namespace game {

const char* gradeName(Grade g) {
  switch (g) {
    case Grade::TooLate:
      return "tooLate";
    case Grade::Good:
      return "good";
    case Grade::Great:
      return "great";
    case Grade::Amazing:
      return "amazing";
    case Grade::Fantastic:
      return "fantastic";
    case Grade::TooEarly:
      return "tooEarly";
  }
  return "tooLate";
}

Grade gradeOf(float t) {
  // The outer bands compare in single precision; the finer ones widen t to double, so the float
  // nearest 0.01 (just below it) is fantastic while the floats nearest ±0.05 and ±0.1 fall
  // outside those bounds.
  const double d = t;
  if (t <= -0.5f) return Grade::TooLate;
  if (d < -0.1) return Grade::Good;
  if (d < -0.05) return Grade::Great;
  if (d < -0.01) return Grade::Amazing;
  if (d < 0.01) return Grade::Fantastic;
  if (d < 0.05) return Grade::Amazing;
  if (d < 0.1) return Grade::Great;
  if (t < 0.5f) return Grade::Good;
  return Grade::TooEarly;
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::StartScreen:
      return "startScreen";
    case Phase::ReadyDelay:
      return "readyDelay";
    case Phase::Countdown:
      return "countdown";
    case Phase::Judged:
      return "judged";
    case Phase::Result:
      return "result";
    case Phase::Lost:
      return "lost";
  }
  return "startScreen";
}

Phase GameScript::phase() const {
  // A loss stops the countdown with no tap pending; a result follows the fifth judged tap, which
  // is never cleared.
  if (gameClearFlag) return rendaBoushi != 0 ? Phase::Result : Phase::Lost;
  if (gameReadyFlag) return rendaBoushi != 0 ? Phase::Judged : Phase::Countdown;
  return gameStartFlag ? Phase::ReadyDelay : Phase::StartScreen;
}

GameScript::GameScript() {
  // The three private per-stage tables take their final values here; the enemy-set table is
  // filled by start-up.
  for (int n = 1; n <= kStageCount; ++n) {
    auto i = static_cast<std::size_t>(n);
    RandomSpeedMax_Stage[i] = stages::speedMax(n);
    RandomSpeedMin_Stage[i] = stages::speedMin(n);
    if (n != 1) UnlockStarNum_Stage[i] = stages::unlockRequirement(n);
  }
  registerEndingLoads();
}

int GameScript::forceOf(Grade g) const {
  switch (g) {
    case Grade::TooLate:
    case Grade::TooEarly:
      return impactLate * impactCoefficient;
    case Grade::Good:
      return impactGood * impactCoefficient;
    case Grade::Great:
      return impactGreat * impactCoefficient;
    case Grade::Amazing:
      return impactAmaging * impactCoefficient;
    case Grade::Fantastic:
      return impactFantastic * impactCoefficient;
  }
  return 0;
}

void GameScript::inspect(platform::Fields& f) const {
#define GAMESCRIPT_LIST(type, name, def) f.add(#name, name);
  GAMESCRIPT_PUBLIC_TUNING(GAMESCRIPT_LIST)
  GAMESCRIPT_PRIVATE_TUNING(GAMESCRIPT_LIST)
  GAMESCRIPT_STAR_THRESHOLDS(GAMESCRIPT_LIST)
  GAMESCRIPT_PUBLIC_STATE(GAMESCRIPT_LIST)
  GAMESCRIPT_PRIVATE_STATE(GAMESCRIPT_LIST)
  GAMESCRIPT_PUBLIC_PROGRESS(GAMESCRIPT_LIST)
  GAMESCRIPT_PRIVATE_PROGRESS(GAMESCRIPT_LIST)
  GAMESCRIPT_SCENE_REFERENCES(GAMESCRIPT_LIST)
  GAMESCRIPT_PRIVATE_REFERENCES(GAMESCRIPT_LIST)
#undef GAMESCRIPT_LIST
}

}  // namespace game
