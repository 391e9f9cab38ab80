// TimingCalibration: measures the player's own delay. The countdown runs its ring and numerals
// as in a game, with no enemy and nothing stored as a record, eight times; the player taps at
// each zero. The median of the taps within 0.5 of zero, each taken at the tap's own moment as the
// judgement takes it, is offered as the player's offset, to keep or discard; fewer than five such
// taps, or a median past ±0.25, offer nothing and say why.
#pragma once

#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "progress/timing_offset.h"

namespace platform {
class Image;
}

namespace game {

class GameScript;

class TimingCalibration : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(TimingCalibration)

  enum class State { Closed, Counting, Pause, Offered, Refused };

  GameScript* game = nullptr;                    // whose start screen opens it, and whose offset it sets
  platform::GameObject* windowObject = nullptr;  // the sheet over everything; a press on it taps
  platform::Image* ring = nullptr;
  std::array<platform::Image*, 4> numerals{};  // 0..3
  platform::Image* miss = nullptr;
  platform::GameObject* progressText = nullptr;  // "3 / 8"
  platform::GameObject* tapText = nullptr;       // the last tap's value
  platform::GameObject* offerObject = nullptr;   // the offer with its keep and discard buttons
  platform::GameObject* offerEnglish = nullptr;
  platform::GameObject* offerJapanese = nullptr;
  platform::GameObject* refusalObject = nullptr;  // why nothing is offered, with a close button
  platform::GameObject* refusalEnglish = nullptr;
  platform::GameObject* refusalJapanese = nullptr;
  float speed = 1.5f;      // countdown units per scaled second, drawn from the stage at opening
  int ringSpeed = 5;       // as the game's ring closes
  float pauseTime = 0.8f;  // scaled seconds between two zeros
  // A keep pressed sooner than this after the offer appeared is the last zero's tap running on,
  // not an answer (unscaled seconds).
  float answerDelay = 0.5f;

  // The "TIMING" control: opens on the start screen only, never over a game that has started.
  void open();
  // A press on the sheet: judged while a countdown runs, nothing otherwise.
  void tap();
  // The offer's answers and the way out at any moment (Escape).
  void keep();
  void discard();
  void leave();

  void update() override;
  void inspect(platform::Fields& f) const override;

  State state() const { return state_; }
  float value() const { return value_; }
  const std::vector<float>& taps() const { return taps_; }

 private:
  State state_ = State::Closed;
  float value_ = 3;
  float pauseLeft_ = 0;
  float offerShownFor_ = 0;
  std::vector<float> taps_;  // one per zero: the tap's value, NaN when none came
  progress::Calibration result_;
  void startRound();
  void endRound(float tapValue);
  void showCountdown();
  void finish();
  void close();
};

}  // namespace game
