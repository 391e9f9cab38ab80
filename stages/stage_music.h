// Stage music: eleven tracks chosen by the stage's place in its tier.
#pragma once

#include <string>

namespace stages {

// The track of a stage: 1..11, or 0 for a number above 300, which plays nothing.
int trackOf(int stage);
// The name of the track's source: "bgm01".."bgm11". Track 0 answers "bgm01".
std::string trackName(int track);

}  // namespace stages
