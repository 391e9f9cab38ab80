// Sounds made by code: tones and noise bursts rendered into PCM clips.
#pragma once

#include <string>

#include "platform/audio.h"

namespace content {

// A sine tone with a short attack and an exponential decay.
platform::ClipRef makeTone(const std::string& name, const std::string& description, float frequency,
                           float seconds, float volume = 0.6f);

}  // namespace content
