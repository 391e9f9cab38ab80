/*
 * Feeds the game's mix to SDL2_mixer as its music callback: the constructor picks float or 16-bit
 * samples from the device's format and hooks the object in, or hooks nothing for any other format,
 * and the audio thread then asks for buffer after buffer until the destructor.
 */
#include "platform/window/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstring>

#include "platform/event_log.h"
#include "platform/window/mixer_device.h"

namespace platform {

MixerAudio::MixerAudio(MixerDevice& device, EventLog& events)
    : MixedAudio(device.frequency(), device.channels(), events) {
  floats_ = device.format() == AUDIO_F32SYS;
  if (!floats_ && device.format() != AUDIO_S16SYS) {
    events.log("sound: the audio output wants sample format " + std::to_string(device.format()) +
               ", which the mix does not write; the game runs without sound");
    return;
  }
  Mix_HookMusic(&MixerAudio::feed, this);
}

MixerAudio::~MixerAudio() {
  // Unhooking takes the device's lock, so no callback is still reading this object after it.
  Mix_HookMusic(nullptr, nullptr);
}

// The mix is rendered in frames, so the byte count is divided by sample size and channels: 4096
// bytes of 16-bit stereo make 4096 / 2 / 2 = 1024 frames.
void MixerAudio::feed(void* self, std::uint8_t* stream, int bytes) {
  auto& me = *static_cast<MixerAudio*>(self);
  const auto n = static_cast<std::size_t>(me.channels());
  if (bytes <= 0 || n == 0) return;
  if (me.floats_) {
    me.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float) / n);
  } else {
    me.render(reinterpret_cast<std::int16_t*>(stream),
              static_cast<std::size_t>(bytes) / sizeof(std::int16_t) / n);
  }
}

}  // namespace platform
