// What a restart after a finished game (cleared or lost) leads to: the next ending roll when
// its stage has just been finished, else one more game counted towards the rewarded video.
#pragma once

#include <optional>

#include "stages/stage_range.h"

namespace progress {

// Endings are played once each, in order, when the last stage of a tier is finished.
inline constexpr int kEndingCount = stages::kTierCount;
// A video after this many counted games; the counter then starts again from 0.
inline constexpr int kGamesPerVideo = 3;

// The ending due after a game on `stage` with `endingsReached` endings played so far: its
// number (1..3, also the new count of endings reached), or none. Both must match exactly, so
// endings come one at a time and never again once all three (or a value outside 0..2) are in.
constexpr std::optional<int> endingDue(int endingsReached, int stage) {
  if (endingsReached < 0 || endingsReached >= kEndingCount) return std::nullopt;
  // The last stage of the tier after the endings reached: 100, 200, 300.
  if (stage != (endingsReached + 1) * stages::kStagesPerTier) return std::nullopt;
  return endingsReached + 1;
}

// The counter as the game writes it: 0, 1 or 2.
constexpr bool isVideoCounter(int counter) { return counter >= 0 && counter < kGamesPerVideo; }

// One more counted game. A counter outside 0..2 (never written by the game) still counts: one
// below 0 as 0, one above as at least a video's worth, so the next video is never further
// away than a fresh cadence and nothing overflows.
struct CountedGame {
  int counter;    // the counter after the game, stored before anything else happens
  bool videoDue;  // it reached the games per video: store 0 and show the video
};
constexpr CountedGame countGame(int counter) {
  const int from = counter < 0 ? 0 : (counter > kGamesPerVideo ? kGamesPerVideo : counter);
  return {from + 1, from + 1 >= kGamesPerVideo};
}

}  // namespace progress
