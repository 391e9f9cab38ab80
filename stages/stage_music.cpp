#include "stages/stage_music.h"

#include "stages/stage_range.h"

namespace stages {

namespace {

// The track by place in tier: up to place 50 the track changes at each multiple of ten, from
// there at the closing stage of a ten; place 99 and 100 play the last track.
int trackOfPlace(int m) {
  if (m < 50) return m / 10 + 1;
  if (m < 99) return (m - 49) / 10 + 6;
  return 11;
}

}  // namespace

int trackOf(int stage) {
  if (stage > kLastStage) return 0;
  if (stage < kFirstStage) return 1;
  // Place 100 of a tier plays the last track; the one after it starts again from the first.
  return trackOfPlace(placeInTier(stage));
}

std::string trackName(int track) {
  if (track == 0) track = 1;
  return track < 10 ? "bgm0" + std::to_string(track) : "bgm" + std::to_string(track);
}

}  // namespace stages
