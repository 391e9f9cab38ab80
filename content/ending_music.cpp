#include "content/ending_music.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "content/music.h"

namespace content {

namespace {

constexpr int kEndings = 3;
// Each ending has a piece of its own: the menu's calm waltz after the normal stages, the bright
// city drive raised a tone after the hard ones, and the alien drum and bass taken down a minor
// third, broader and slower, after the last stage.
constexpr std::array<int, kEndings> kTrack = {12, 3, 11};
// Semitones from the piece's own key.
constexpr std::array<int, kEndings> kShift = {0, 2, -3};

// The piece read at another speed (a linear resampling, which moves the key by `semitones`),
// looped seamlessly until it lasts `seconds`, with a short fade at the very end against a click.
platform::ClipRef retuned(const platform::AudioClip& piece, int semitones, double seconds,
                          const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->description =
      name + ": " + piece.description + ", shifted " + std::to_string(semitones) + " semitones";
  clip->sampleRate = piece.sampleRate;
  clip->channels = 1;
  const std::size_t source = piece.samples.size() / static_cast<std::size_t>(std::max(1, piece.channels));
  if (source == 0 || piece.sampleRate <= 0) return clip;
  const double step = std::pow(2.0, semitones / 12.0);
  const auto frames = static_cast<std::size_t>(seconds * piece.sampleRate);
  const auto fade = static_cast<std::size_t>(0.5 * piece.sampleRate);
  clip->samples.resize(frames);
  const auto channels = static_cast<std::size_t>(std::max(1, piece.channels));
  auto at = [&](std::size_t i) { return static_cast<double>(piece.samples[(i % source) * channels]); };
  for (std::size_t i = 0; i < frames; ++i) {
    const double pos = static_cast<double>(i) * step;
    const auto whole = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(whole);
    double v = at(whole) + (at(whole + 1) - at(whole)) * frac;
    if (i + fade > frames) v *= static_cast<double>(frames - i) / static_cast<double>(fade);
    clip->samples[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return clip;
}

}  // namespace

platform::ClipRef endingMusic(int ending) {
  // Only looked at, not kept: the music is as long as the roll and is heard once, so it goes
  // with the ending that plays it, and an ending played again makes it again, the same sound.
  static std::array<std::weak_ptr<const platform::AudioClip>, kEndings> playing;
  static std::mutex lock;
  if (ending < 1 || ending > kEndings) {
    std::fprintf(stderr, "[music] there is no ending %d (endings are 1..%d)\n", ending, kEndings);
    return nullptr;
  }
  const auto e = static_cast<std::size_t>(ending - 1);
  std::lock_guard<std::mutex> guard(lock);
  if (platform::ClipRef live = playing[e].lock()) return live;
  platform::ClipRef piece = musicTrackUnkept(kTrack[e]);
  if (!piece) return nullptr;
  platform::ClipRef made =
      retuned(*piece, kShift[e], kEndingMusicSeconds, "endingBGM" + std::to_string(ending));
  playing[e] = made;
  return made;
}

}  // namespace content
