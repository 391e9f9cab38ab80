/*
 * Starts SDL's audio and opens SDL2_mixer on it, retries once with the dummy driver, and keeps the
 * settings the device really got.
 */
#include "platform/window/mixer_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace platform {

bool MixerDevice::tryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    // SDL picks its driver when the audio subsystem starts, so it is shut down here; otherwise the
    // retry would stay on the driver that just failed.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

std::unique_ptr<MixerDevice> MixerDevice::open(std::string& report) {
  std::string error;
  if (!tryOpen(error)) {
    report = "sound: the audio output did not open (" + error + "); trying SDL's dummy driver";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!tryOpen(error)) {
      report = "sound: no audio output (" + error + "); the game runs without sound";
      return nullptr;
    }
  }
  std::unique_ptr<MixerDevice> d(new MixerDevice());
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  // The opened device can differ from the 44100 Hz stereo asked for, so these values are the ones
  // to mix for.
  Mix_QuerySpec(&freq, &fmt, &ch);
  d->frequency_ = freq;
  d->format_ = fmt;
  d->channels_ = ch;
  if (const char* name = SDL_GetCurrentAudioDriver()) d->driver_ = name;
  // Every sound goes through our own mix, so SDL2_mixer's channels stay unused.
  Mix_AllocateChannels(0);
  return d;
}

MixerDevice::~MixerDevice() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
