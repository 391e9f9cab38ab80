/*
 * Composes each track on demand and hands out the clip. A request passes the range check, locks
 * the slot of its own track alone, and then returns the clip kept there or runs the style through
 * Composer and master to make one. musicTrack stores what it builds, while musicTrackUnkept only
 * looks in the slot, so a clip it builds lives just as long as its callers hold it.
 */
#include "content/music.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <string>

#include "content/music_composer.h"
#include "content/music_mix.h"
#include "content/music_tracks.h"

namespace content {

namespace {

using music::kTracks;

// The key is the tonic with its octave taken off: 57 % 12 = 9 gives "A".
std::string describe(const music::Style& s, const std::string& name) {
  static constexpr const char* kKeys[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  return name + ": " + s.mood + ", " + std::to_string(static_cast<int>(s.bpm)) + " bpm, " +
         std::to_string(s.beats) + "/4, " + kKeys[s.tonic % 12] + " " + s.scale->name;
}

platform::ClipRef buildTrack(int k) {
  const music::Style& style = music::styles()[static_cast<std::size_t>(k - 1)];
  char name[8];
  std::snprintf(name, sizeof name, "bgm%02d", k);
  return music::master(music::Composer(style).compose(), name, describe(style, name));
}

bool known(int k) {
  if (k >= 1 && k <= kTracks) return true;
  std::fprintf(stderr, "[music] there is no music track %d (tracks are 1..%d)\n", k, kTracks);
  return false;
}

struct Kept {
  std::array<platform::ClipRef, kTracks> tracks;
  // A scene load may compose a track on a worker thread while the frame thread asks for another.
  std::array<std::mutex, kTracks> locks;
};

// The language builds this static once even if two threads arrive together.
Kept& kept() {
  static Kept k;
  return k;
}

}  // namespace

platform::ClipRef musicTrack(int k) {
  if (!known(k)) return nullptr;
  Kept& all = kept();
  std::lock_guard<std::mutex> guard(all.locks[static_cast<std::size_t>(k - 1)]);
  auto& slot = all.tracks[static_cast<std::size_t>(k - 1)];
  // Composed with the lock held, so a second request for this track waits and then finds the slot
  // filled.
  if (!slot) slot = buildTrack(k);
  return slot;
}

platform::ClipRef musicTrackUnkept(int k) {
  if (!known(k)) return nullptr;
  Kept& all = kept();
  {
    std::lock_guard<std::mutex> guard(all.locks[static_cast<std::size_t>(k - 1)]);
    if (const platform::ClipRef& slot = all.tracks[static_cast<std::size_t>(k - 1)]) return slot;
  }
  // Composed outside the lock: a stage asking for the same track meanwhile composes its own.
  return buildTrack(k);
}

}  // namespace content
