// The music of the three ending rolls: the calm ending piece, played through once, in a key of
// its own for each ending and long enough to outlast the roll and its fade-out.
#pragma once

#include "platform/audio.h"

namespace content {

// How long every ending's music lasts, in seconds: the roll's seventy and the fade's ten, with
// a little to spare.
inline constexpr double kEndingMusicSeconds = 84;

// Ending 1..3; any other number is logged and answered with nullptr. Safe to ask for from a
// scene load's worker thread. Nothing keeps it but its callers: made while none holds it, and
// shared while one does, so it is given back when the ending that plays it is left.
platform::ClipRef endingMusic(int ending);

}  // namespace content
