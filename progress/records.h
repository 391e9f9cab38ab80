// Record replacement: when a game's result replaces the stored record of its stage, and which
// attempt of a game is its best. Timing errors are signed (an early tap is negative); best
// attempts compare by magnitude, averages (already magnitudes) as they are.
#pragma once

#include <array>

namespace progress {

inline constexpr int kAttempts = 5;
using Attempts = std::array<float, kAttempts>;

// The average of a game beats the stage's best average: strictly smaller.
constexpr bool beatsAverageRecord(float record, float average) { return record > average; }
// The best attempt of a game beats the stage's best attempt: strictly smaller in magnitude.
bool beatsBestRecord(float record, float best);
// Attempt k (1..5) becomes the game's best: the first always, later ones when strictly closer.
bool becomesBestAttempt(int attempt, float bestSoFar, float score);
// The mean of the five attempts' magnitudes, added in attempt order in single precision.
float averageOfAttempts(const Attempts& scores);

}  // namespace progress
