// The heart of the game: the per-frame step with the countdown, its dials, ring and numerals,
// the ready delay and slow motion; the start tap; the judgement of a tap.
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "progress/records.h"
#include "progress/timing_offset.h"

namespace game {

void GameScript::update() {
  const float dt = engine().time().deltaTime();
  if (autoReloadFlag) {
    changeEnemy(enemyName);
    autoReloadFlag = false;
  }
  if (rendaBoushi == 0 && gameReadyFlag) runCountdown(dt);
  if (gameStartFlag) readyTimeCont -= dt;
  if (readyTimeCont <= 0 && !gameReadyFlag) readyStep();
  if (restartTimeCont > 0) {
    restartTimeCont -= dt;
    if (restartTimeCont <= 0) gameRestart();
  }
  if (!gameOver()) {
    const float t = totalTime;
    if (t <= -1) {
      disable(UIobjCount[0]);
      enable(UIobjCountMiss);
    } else if (t <= 0) {
      enable(UIobjCount[0]);
      disable(UIobjCount[1]);
    } else if (t <= 1) {
      enable(UIobjCount[1]);
      disable(UIobjCount[2]);
    } else if (t <= 2) {
      enable(UIobjCount[2]);
      disable(UIobjCount[3]);
    }
  }
  if (isSlowDown) applySlowMotionSchedule();
}

void GameScript::runCountdown(float dt) {
  const float t = totalTime;
  // One dial drains down to zero and the other fills from there to -1. Both use the step dt *
  // TimeSpeed that totalTime takes below, so dials and countdown keep pace when the speed changes.
  if (t >= 0)
    setFill(UIobj, fillOf(UIobj) + (-1 / countTime) * dt * TimeSpeed);
  else if (t >= -1)
    setFill(UIobjClockwise, fillOf(UIobjClockwise) + (1 / countTime) * dt * TimeSpeed);
  // Below -4 the game is lost and the countdown stands; exactly -4 still advances.
  if (t < -4)
    gameLose();
  else
    totalTime = t - dt * TimeSpeed;
  const float u = totalTime * static_cast<float>(ringSpeed);
  if (u + 1 >= 0 && ringRect) {
    // The ring shrinks in a straight line with the countdown: a u of 3 gives scale 2.33, 0 gives
    // 0.83 and -1 gives 0.33. Below -1 it is no longer updated and keeps its last size.
    float s = u * 0.5f + 0.8333333f;
    ringRect->gameObject().transform().setLocalScale({s, s, 0});
  }
}

void GameScript::readyStep() {
  hide(startTextObject);
  hide(startUIObjectAll);
  hide(gameStartHanteiPanelsyokai);
  enable(UIobj);
  // runCountdown only adds to the current fills, so the dials must start here at full and empty.
  setFill(UIobj, 1);
  enable(UIobjClockwise);
  setFill(UIobjClockwise, 0);
  disable(UIobjCountMiss);
  enable(UIobjCount[3]);
  enable(UIobjCountRing);
  hide(EnemyModelDemo);
  show(EnemyModel[0]);
  // Chosen for this attempt and kept silent until showGrade plays it on a hit; changeEnemy clears
  // it.
  particle = particles[0];
  if (particle) particle->stop();
  show(targetClickHanteiObject);
  if (EnemyModelScript[0]) EnemyModelScript[0]->PlayAttack();
  if (isEndrollEnd >= 1) {
    hide(endrollButton);
    hide(endrollButton2);
    hide(endrollButton3);
  }
  hide(bestScoreButton);
  // From here update runs the countdown, and gameStartEffects ignores further start taps.
  gameReadyFlag = true;
}

void GameScript::applySlowMotionSchedule() {
  // Unscaled time keeps the schedule from being stretched by the slow motion it controls.
  elapsedTime += engine().time().unscaledDeltaTime();
  auto& time = engine().time();
  // The latest phase is tested first, because a time that passes a later mark passes the earlier
  // ones too. With slowTime 1.2, timeScale1 starts at 0.3, timeScale2 at 0.4, timeScale3 at 0.6,
  // and normal speed returns at 1.2.
  if (elapsedTime >= slowTime) {
    time.setTimeScale(1);
    isSlowDown = false;
  } else if (2 * elapsedTime >= slowTime) {
    time.setTimeScale(timeScale3);
  } else if (3 * elapsedTime >= slowTime) {
    time.setTimeScale(timeScale2);
  } else if (4 * elapsedTime >= slowTime) {
    time.setTimeScale(timeScale1);
  }
}

void GameScript::gameStartEffects() {
  if (gameReadyFlag || !engine().input().held()) return;
  gameStartFlag = true;
  hide(readyTextObject);
  hide(readyTextObject2);
  // The start screen goes with the tap, not after the ready delay: its buttons would open
  // windows over the countdown, and its panels would sit under the caption.
  hide(startUIObjectAll);
  show(startTextObject);
  if (audioSource) audioSource->playOneShot(se_gong);
}

void GameScript::beginSlowMotion() {
  elapsedTime = 0;
  engine().time().setTimeScale(timeScale);
  isSlowDown = true;
}

void GameScript::showGrade(Grade g) {
  struct Look {
    int effect;
    platform::GameObject* label;
    bool particle, vibrate, slow;
  };
  Look look{};
  switch (g) {
    case Grade::TooLate:
      look = {0, ui_tooLate, false, false, false};
      break;
    case Grade::TooEarly:
      look = {0, ui_tooArly, false, false, false};
      break;
    case Grade::Good:
      look = {1, ui_good, true, false, false};
      break;
    case Grade::Great:
      look = {2, ui_great, true, true, false};
      break;
    case Grade::Amazing:
      look = {3, ui_amageing, true, true, true};
      break;
    case Grade::Fantastic:
      look = {4, ui_fantastic, true, true, true};
      break;
  }
  show(punchEffectObject[static_cast<std::size_t>(look.effect)]);
  show(look.label);
  if (look.particle && particle) particle->play();
  if (look.vibrate) engine().device().vibrate();
  if (look.slow) beginSlowMotion();
}

// The countdown's value at the moment of the tap: the value the last frame left, less the
// time that has run since that frame, reckoned as the countdown reckons its own step.
float GameScript::tapMomentValue() const {
  const auto& clock = engine().time();
  // Multiplying by the time scale turns real time into countdown time. With totalTime 0.10, 0.02
  // elapsed and TimeSpeed 1, the tap counts as 0.08.
  const float elapsed = static_cast<float>(engine().input().sinceLastFrame() * clock.timeScale());
  return totalTime - elapsed * TimeSpeed;
}

void GameScript::atackEnemy() {
  const float moment = tapMomentValue();
  if (!(moment > -1 && moment < 1) || rendaBoushi != 0) return;
  const float t = progress::judgedValue(moment, timingOffset_);
  if (StageCount >= 0 && StageCount <= 4)
    tapTimeScales_[static_cast<std::size_t>(StageCount)] = engine().time().timeScale();
  // The countdown stands from here at the tap's value, which is the attempt's record.
  totalTime = t;
  setText(scoreTextObject, f5(t >= 0 ? "+" : "", t));
  if (punchEffectObjectAll && targetObject)
    if (platform::Camera* cam = engine().mainCamera()) {
      platform::Vec3 p = targetObject->transform().position();
      punchEffectObjectAll->transform().setPosition(cam->screenToWorldPoint({p.x, p.y, 3}));
    }
  if (progress::beatsBestRecord(BestHighScore, t) && progress::beatsBestRecord(zanteiHighScore, t)) {
    show(newRecordObjectIngame);
    zanteiHighScore = t;
  }
  const Grade g = gradeOf(t);
  showGrade(g);
  show(scoreTextObject);
  if (StageCount >= 0 && StageCount <= 4) {
    if (enemyScript* enemy = EnemyModelScript[static_cast<std::size_t>(StageCount)]) {
      enemy->KnockOut(forceOf(g), targetObject);
      if (g == Grade::Amazing || g == Grade::Fantastic)
        enemy->PlayScream();
      else
        enemy->PlayShout();
    }
  }
  rendaBoushi = 1;
  restartTimeCont = restartTime;
  StageCount += 1;
}

void GameScript::SlowDown() { beginSlowMotion(); }

void GameScript::SetNormalTime() {
  // Clearing isSlowDown matters as well: otherwise the schedule in update could slow time again.
  engine().time().setTimeScale(1);
  isSlowDown = false;
}

void GameScript::changeTimeScale(float changeTimeScale) { engine().time().setTimeScale(changeTimeScale); }

}  // namespace game
