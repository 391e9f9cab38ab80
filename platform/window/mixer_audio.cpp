/*
 * Hands every request to a recorder and then turns it into SDL2_mixer calls, so a sound that finds
 * no channel or has no playable clip is still recorded. A source gets its channel in channels_ on
 * its first play and keeps it until it is forgotten or a new source takes the channel while it is
 * quiet. Clips are converted once to the device's format and cached in chunks_; the mixer reads
 * that memory directly, so channels must be halted before the cache goes.
 */
#include "platform/window/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/event_log.h"
#include "platform/window/mixer_device.h"

namespace platform {

MixerAudio::MixerAudio(MixerDevice& device, EventLog& events)
    : device_(device), events_(events), record_(events) {}

MixerAudio::~MixerAudio() {
  // Chunks may not be freed while a channel still reads them.
  for (int ch = 0; ch < MixerDevice::kChannels; ++ch) Mix_HaltChannel(ch);
  // This releases only the mixer's small header; the sample bytes belong to each Chunk's pcm
  // vector.
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c->chunk);
}

// Clamps first, so 0.5 becomes 64, and 1.7 becomes 128, the mixer's maximum.
int MixerAudio::mixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Returns the cached chunk, or converts the clip on first use. A clip that fails is put in
// unplayable_, so it is logged once and later calls return null quietly.
Mix_Chunk* MixerAudio::chunkFor(const ClipRef& clip) {
  if (!clip) return nullptr;
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
  if (unplayable_.count(clip.get())) return nullptr;
  auto fail = [&](const std::string& why) -> Mix_Chunk* {
    unplayable_.insert(clip.get());
    events_.log("sound: clip \"" + clip->name + "\" cannot be played (" + why + ")");
    return nullptr;
  };
  // Has to come before the division by channels and the narrowing to Uint8 below.
  if (clip->channels < 1 || clip->channels > 8 || clip->sampleRate < 1000 || clip->sampleRate > 384000)
    return fail(std::to_string(clip->channels) + " channels at " + std::to_string(clip->sampleRate) + " Hz");
  if (clip->samples.empty()) return fail("no samples");
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                        device_.format(), static_cast<Uint8>(device_.channels()), device_.frequency()) < 0)
    return fail(SDL_GetError());
  auto c = std::make_unique<Chunk>();
  c->clip = clip;
  // Rounds down to whole frames: 7 stereo samples give 3 frames, or 12 bytes, and the odd sample
  // is dropped.
  std::size_t frames = clip->samples.size() / static_cast<std::size_t>(clip->channels);
  std::size_t bytes = frames * static_cast<std::size_t>(clip->channels) * sizeof(std::int16_t);
  cvt.len = static_cast<int>(bytes);
  // SDL converts in place and the data may grow on the way, so the buffer needs len times len_mult
  // bytes even when the result is shorter.
  c->pcm.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(c->pcm.data(), clip->samples.data(), bytes);
  cvt.buf = c->pcm.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
  std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes;
  c->pcm.resize(converted);
  // The mixer keeps this pointer without copying, so pcm must not be resized from here on.
  c->chunk = Mix_QuickLoad_RAW(c->pcm.data(), static_cast<Uint32>(converted));
  if (!c->chunk) return fail(Mix_GetError());
  Mix_Chunk* out = c->chunk;
  chunks_.emplace(clip.get(), std::move(c));
  return out;
}

// Only looks up, so stop, setVolume and isPlaying never claim a channel. A source whose quiet
// channel was taken over gets -1 again.
int MixerAudio::channelOf(const AudioSource& src) const {
  auto it = channels_.find(&src);
  return it == channels_.end() ? -1 : it->second;
}

// Prefers the source's own channel, then the lowest unowned one: with 0, 1 and 3 owned, a new
// source gets 2.
int MixerAudio::channelFor(const AudioSource& src) {
  if (auto it = channels_.find(&src); it != channels_.end()) return it->second;
  std::vector<bool> taken(MixerDevice::kSourceChannels, false);
  for (const auto& [s, ch] : channels_) taken[static_cast<std::size_t>(ch)] = true;
  for (int ch = 0; ch < MixerDevice::kSourceChannels; ++ch)
    if (!taken[static_cast<std::size_t>(ch)]) return channels_[&src] = ch;
  // Every channel has a source: take one from a source that has gone quiet.
  for (auto it = channels_.begin(); it != channels_.end(); ++it)
    if (!Mix_Playing(it->second)) {
      // Copied out first, because the erase invalidates the iterator.
      int ch = it->second;
      channels_.erase(it);
      return channels_[&src] = ch;
    }
  events_.log("sound: more than " + std::to_string(MixerDevice::kSourceChannels) +
              " sources play at once; one is not heard");
  return -1;
}

void MixerAudio::play(const AudioSource& src, const ClipRef& clip, bool loop, float volume) {
  record_.play(src, clip, loop, volume);
  int ch = channelFor(src);
  if (ch < 0) return;
  Mix_HaltChannel(ch);  // a sound still playing on this source is cut
  // Looked up after the halt, so an empty or unplayable clip still silences the source.
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  // Volume belongs to the channel and outlasts a sound, so it is set before each start.
  Mix_Volume(ch, mixVolume(volume));
  Mix_PlayChannel(ch, chunk, loop ? -1 : 0);
}

void MixerAudio::stop(const AudioSource& src) {
  record_.stop(src);
  if (int ch = channelOf(src); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudio::playOneShot(const AudioSource& src, const ClipRef& clip, float volume) {
  record_.playOneShot(src, clip, volume);
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  int ch = -1;
  // Scans channels 32 to 62. One-shots are not entered in channels_, so stopping or forgetting the
  // source does not cut them.
  for (int c = MixerDevice::kSourceChannels; c < MixerDevice::kAsideChannel && ch < 0; ++c)
    if (!Mix_Playing(c)) ch = c;
  if (ch < 0) {
    // All busy: the oldest one-shot gives way.
    ch = Mix_GroupOldest(1);
    // Group 1 has no oldest channel if the sounds ended since the scan; the one-shot is then
    // dropped.
    if (ch < 0) return;
    Mix_HaltChannel(ch);
  }
  Mix_Volume(ch, mixVolume(volume));
  Mix_PlayChannel(ch, chunk, 0);
}

void MixerAudio::setVolume(const AudioSource& src, float volume) {
  record_.setVolume(src, volume);
  if (int ch = channelOf(src); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

// Asks the mixer and not the recorder, so a source that was refused a channel reads as not
// playing.
bool MixerAudio::isPlaying(const AudioSource& src) const {
  int ch = channelOf(src);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudio::forget(const AudioSource& src) {
  record_.forget(src);
  // A source that is gone falls silent, as it would with its object.
  if (auto it = channels_.find(&src); it != channels_.end()) {
    Mix_HaltChannel(it->second);
    // The map is keyed by address, so a stale entry would pass its channel to a later source at
    // the same address.
    channels_.erase(it);
  }
}

// The mixer keeps its own time; dt moves only the recorder.
void MixerAudio::advance(double dt) { record_.advance(dt); }

void MixerAudio::playAside(const std::string& label, const ClipRef& clip, float volume) {
  record_.playAside(label, clip, volume);
  Mix_HaltChannel(MixerDevice::kAsideChannel);
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return;
  Mix_Volume(MixerDevice::kAsideChannel, mixVolume(volume));
  Mix_PlayChannel(MixerDevice::kAsideChannel, chunk, 0);
}

void MixerAudio::stopAside() {
  record_.stopAside();
  Mix_HaltChannel(MixerDevice::kAsideChannel);
}

}  // namespace platform
