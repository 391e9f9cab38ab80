// The house rewarded video: five seconds that show the game off. A countdown ring closes on
// the target, the punch lands on zero, the enemy flies, three stars and the stages follow; the
// sound is the game's own (the start gong, the ticks, the punch, the fanfare and the cheer over
// the first stage's music).
#pragma once

#include "platform/services.h"

namespace content {

// The film and its words in Japanese or English.
platform::HouseVideoReel houseVideoReel(bool japanese);
// The line the house banner shows.
const char* houseBannerLine(bool japanese);

}  // namespace content
