/*
 * Renders a decaying sine wave into a new mono 16-bit clip, one sample at a time.
 */
#include "content/procedural_audio.h"

#include <cmath>

namespace content {

platform::ClipRef makeTone(const std::string& name, const std::string& description, float frequency,
                           float seconds, float volume) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->description = description;
  clip->sampleRate = 44100;
  clip->channels = 1;
  const int n = static_cast<int>(seconds * clip->sampleRate);
  // A negative length gives an empty clip, not a huge unsigned size.
  clip->samples.resize(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / clip->sampleRate;
    // The 5 ms ramp avoids a click at the start; dividing by the length brings the decay to about
    // e^-4, or 2%, at the end of short and long tones alike.
    float env = std::min(1.f, t / 0.005f) * std::exp(-4.f * t / seconds);
    float s = std::sin(2.f * 3.14159265f * frequency * t) * env * volume;
    clip->samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(s * 32767.f);
  }
  return clip;
}

}  // namespace content
