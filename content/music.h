// The game's music, composed by code: eleven stage tracks and a calm twelfth piece for the menu
// and the ending. Each track is a seamless loop rendered once per process, on first request.
#pragma once

#include "platform/audio.h"

namespace content {

// Track k: 1..11 follow the stages (1 the city, 2 a heist at night, 3 the city again, 4 the
// farm, 5 the gang, 6..10 the zombie towns, growing tenser, 11 the alien finale) and 12 is the
// menu and ending piece. Any other k is logged and answered with nullptr. Safe to call from a
// scene load's worker thread: each track is composed once, whoever asks first.
platform::ClipRef musicTrack(int k);

// Track k for a caller that plays it once and lets it go (an ending's piece): the kept one when
// a stage has already made it, else one composed for this caller alone and not kept, so that it
// is given back with the caller's last reference. The same sound either way.
platform::ClipRef musicTrackUnkept(int k);

}  // namespace content
