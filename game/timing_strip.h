// TimingStrip: the result screen's picture of a game's taps. A strip over the judged values from
// +0.5 (early) on the left to -0.5 (late) on the right, zero in the middle, with the grade bands
// on it; one numbered mark per attempt at its value, in its grade's colour; under it the mean
// signed error in words, and the player's offset when one is in force.
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/behaviour.h"
#include "platform/color.h"

namespace game {

enum class Grade;

// The colour of a grade wherever timing is drawn (strip, bands, histogram).
platform::Color gradeColor(Grade g);

class TimingStrip : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(TimingStrip)

  platform::GameObject* stripObject = nullptr;   // shown with the result
  float halfWidth = 430;                         // reference units from zero to ±0.5
  std::array<platform::GameObject*, 5> marks{};  // an image each, its number as a child text
  // The words of the mean in each language copy, and the offset's.
  platform::GameObject* meanObject = nullptr;  // holds both copies
  platform::GameObject* meanEnglish = nullptr;
  platform::GameObject* meanJapanese = nullptr;
  platform::GameObject* offsetObject = nullptr;
  platform::GameObject* offsetEnglish = nullptr;
  platform::GameObject* offsetJapanese = nullptr;

  // Places a mark per judged attempt (the rest hidden), writes the words, shows the strip.
  void showAttempts(std::span<const float> errors, float offset);
  // Where a value's mark sits: its place on the strip, kept inside the band of its grade so that
  // rounding never draws a mark over the neighbouring band.
  static float markX(float error, float halfWidth);
  // The words for a mean signed error.
  static std::string meanWords(double mean, bool japanese);
  static std::string offsetWords(float offset, bool japanese);

  void inspect(platform::Fields& f) const override;

 private:
  void spreadNumbers(std::size_t judged);
};

}  // namespace game
