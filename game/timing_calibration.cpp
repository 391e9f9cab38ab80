/*
 * Measures how far from zero the player's taps land and can offer the median as a timing offset.
 * open() clears the taps and starts a round; update() runs the countdown, and an accepted tap() or
 * a missed zero ends the round. Rounds alternate with pauses until kCalibrationTaps results are
 * in, then finish() moves to an offer or a refusal. state_ decides which calls have an effect, and
 * only keep() writes the offset.
 */
#include "game/timing_calibration.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "progress/saved_keys.h"

namespace game {

namespace {

// The sign is dropped, as the texts say early or late instead: -0.1234 gives 0.123.
std::string thousandths(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(std::abs(v)));
  return text;
}

}  // namespace

void TimingCalibration::open() {
  if (state_ != State::Closed || !game || game->gameStarted()) return;
  taps_.clear();
  // A game speed of zero or below is not taken over; the earlier speed stays.
  speed = game->TimeSpeed > 0 ? game->TimeSpeed : speed;
  hide(offerObject);
  hide(refusalObject);
  setText(tapText, "");
  show(windowObject);
  startRound();
}

void TimingCalibration::startRound() {
  state_ = State::Counting;
  value_ = 3;
  setText(progressText,
          std::to_string(taps_.size() + 1) + " / " + std::to_string(progress::kCalibrationTaps));
  showCountdown();
}

void TimingCalibration::showCountdown() {
  // The ring's scale follows the value: 0.8333 at u = 0, shrinking to 0.3333 at u = -1, below
  // which the ring is left as it was.
  const float u = value_ * static_cast<float>(ringSpeed);
  if (ring && u + 1 >= 0) {
    const float s = u * 0.5f + 0.8333333f;
    ring->gameObject().transform().setLocalScale({s, s, 0});
  }
  // The numeral of the value as the game shows it: 3 above 2, 2 to 1, 1 to 0, 0 to -1, then the cross.
  const int shown = value_ > 2 ? 3 : value_ > 1 ? 2 : value_ > 0 ? 1 : value_ > -1 ? 0 : -1;
  for (int k = 0; k < 4; ++k) enable(numerals[static_cast<std::size_t>(k)], k == shown);
  enable(miss, shown < 0);
}

void TimingCalibration::update() {
  const float dt = engine().time().deltaTime();
  if (state_ == State::Counting) {
    value_ -= dt * speed;
    showCountdown();
    // A missed round counts too, as NaN in taps_, so the run ends after kCalibrationTaps rounds
    // however many were missed.
    if (value_ <= -1) endRound(std::numeric_limits<float>::quiet_NaN());  // the zero passed untapped
  } else if (state_ == State::Offered) {
    // Unscaled time here, while the pause runs on deltaTime() like the countdown.
    offerShownFor_ += engine().time().unscaledDeltaTime();
  } else if (state_ == State::Pause) {
    pauseLeft_ -= dt;
    if (pauseLeft_ <= 0) startRound();
  }
}

void TimingCalibration::tap() {
  if (state_ != State::Counting) return;
  // The value at the tap's own moment, reckoned as the judgement reckons it.
  const auto& clock = engine().time();
  const float elapsed = static_cast<float>(engine().input().sinceLastFrame() * clock.timeScale());
  // value_ dates from the last update, so the fall since then is taken off: 0.10 with 0.01 s
  // elapsed at speed 2 gives 0.08.
  const float t = value_ - elapsed * speed;
  if (!(t > -1 && t < 1)) return;  // refused, as a game refuses it: the countdown goes on
  char text[32];
  std::snprintf(text, sizeof text, "%+.5f", static_cast<double>(t));
  setText(tapText, std::abs(t) <= progress::kCalibrationWindow ? text : std::string(text) + "  ×");
  endRound(t);
}

void TimingCalibration::endRound(float tapValue) {
  taps_.push_back(tapValue);
  if (static_cast<int>(taps_.size()) >= progress::kCalibrationTaps) return finish();
  state_ = State::Pause;
  pauseLeft_ = pauseTime;
}

void TimingCalibration::finish() {
  result_ = progress::calibrate(taps_);
  const std::string kept = std::to_string(result_.kept);
  const std::string all = std::to_string(progress::kCalibrationTaps);
  const std::string size = thousandths(result_.median);
  // The value falls through zero, so a negative median means the taps came after it: -0.12 reads
  // as 0.120 late.
  const bool late = result_.median < 0;
  switch (result_.outcome) {
    case progress::Calibration::Outcome::Offered:
      state_ = State::Offered;
      offerShownFor_ = 0;
      setText(offerEnglish, result_.median == 0 ? "Your taps land right on zero. Keep no offset?"
                                                : "Your taps land " + size + (late ? " late" : " early") +
                                                      ". Keep this as your offset?");
      setText(offerJapanese, result_.median == 0 ? "タップはぴったり0です。オフセットなしにしますか？"
                                                 : "タップは" + size + (late ? "おそい" : "はやい") +
                                                       "です。オフセットにしますか？");
      show(offerObject);
      return;
    case progress::Calibration::Outcome::TooFewTaps:
      setText(refusalEnglish, "Only " + kept + " of " + all + " taps came within 0.5 of zero; " +
                                  std::to_string(progress::kCalibrationMinKept) +
                                  " are needed. Nothing was changed.");
      setText(refusalJapanese, all + "回のうち0から0.5以内のタップは" + kept + "回でした。" +
                                   std::to_string(progress::kCalibrationMinKept) +
                                   "回必要です。何も変えていません。");
      break;
    case progress::Calibration::Outcome::TooFar:
      setText(refusalEnglish, "Your taps land " + size + (late ? " late" : " early") +
                                  ": more than 0.250 is not a delay to correct. Nothing was changed.");
      setText(refusalJapanese, std::string("タップは") + size + (late ? "おそい" : "はやい") +
                                   "です。0.250をこえるずれは補正できません。何も変えていません。");
      break;
  }
  state_ = State::Refused;
  show(refusalObject);
}

void TimingCalibration::keep() {
  // The offer must have been up for answerDelay, so a stray tap as it appears stores nothing;
  // discard() has no such wait.
  if (state_ != State::Offered || offerShownFor_ < answerDelay) return;
  progress::SavedProgress saved(engine().store());
  engine().store().setFloat(progress::keys::kTimingOffset, result_.median);
  saved.save();
  // The store has the offset by now; the running game is told separately.
  if (game) game->setTimingOffset(result_.median);
  close();
}

void TimingCalibration::discard() {
  if (state_ == State::Offered) close();
}

// Works in every state and stores nothing; after a refusal it is the way out, since keep() and
// discard() act only on an offer.
void TimingCalibration::leave() { close(); }

void TimingCalibration::close() {
  state_ = State::Closed;
  hide(windowObject);
}

void TimingCalibration::inspect(platform::Fields& f) const {
  // Indexed by the state's number, so the names must stand in the order of the State enumerators.
  static const char* const kStates[] = {"closed", "counting", "pause", "offered", "refused"};
  f.add("state", kStates[static_cast<int>(state_)]);
  f.add("value", value_);
  f.add("taps", static_cast<int>(taps_.size()));
  f.add("kept", result_.kept);
  f.add("median", result_.median);
  f.add("speed", speed);
  f.add("offerShownFor", offerShownFor_);
  f.add("offsetInForce", game ? game->timingOffset() : 0.f);
}

}  // namespace game
