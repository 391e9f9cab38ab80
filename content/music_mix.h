// Mastering a finished mix into the clip the game plays.
#pragma once

#include <string>

#include "content/music_synth.h"
#include "platform/audio.h"

namespace content::music {

// Brings the loudness up to where game music sits, rounds off the peaks that stick out, sets the
// peak to -3 dBFS and converts to 16-bit.
platform::ClipRef master(const Mono& mix, const std::string& name, const std::string& description);

}  // namespace content::music
