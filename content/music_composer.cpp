// The arrangement: drums, bass and chords laid down bar by bar from the patterns.
#include "content/music_composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "content/music_percussion.h"

namespace content::music {

namespace {

// A bus as long as the loop. Whatever runs past the end is added at the start, so every note's
// tail rings on into the next time round and the loop has no seam.
void addRun(float* out, const float* in, long count, float gain) {
  for (long i = 0; i < count; ++i) out[i] += in[i] * gain;  // kept plain so it vectorises
}

float velocity(char c) { return c == 'X' ? 1.f : c == 'x' ? 0.75f : c == 'o' ? 0.4f : 0.f; }

// The steps a pattern's note at `step` lasts: itself and the holds after it.
int heldSteps(const char* pattern, int step, int steps) {
  int len = 1;
  while (step + len < steps && pattern[step + len] == '-') ++len;
  return len;
}

}  // namespace

void addWrapped(Mono& bus, const Mono& sound, long at, float gain) {
  const long n = static_cast<long>(bus.size()), len = std::min(static_cast<long>(sound.size()), n);
  at = ((at % n) + n) % n;
  const long first = std::min(len, n - at);
  addRun(bus.data() + at, sound.data(), first, gain);
  addRun(bus.data(), sound.data() + first, len - first, gain);
}

// The sounds of a kit that a track's patterns use, rendered once for the track.
struct KitSounds {
  explicit KitSounds(const Drums& d)
      : kick(*d.kick ? kickSound(*d.kit) : Mono{}),
        snare(*d.snare ? snareSound(*d.kit) : Mono{}),
        hat(*d.hat ? noiseHit(d.kit->hatDecay, 4500, 0.0005f, 29) : Mono{}),
        open(*d.open ? noiseHit(d.kit->hatDecay * 7, 4000, 0.001f, 31) : Mono{}),
        perc(*d.perc ? percSound(*d.kit) : Mono{}),
        crash(d.kit->crash ? noiseHit(0.5f, 2500, 0.002f, 47) : Mono{}) {
    if (d.kit->perc != Perc::Tom || !*d.snare) return;  // toms only roll the fills of tom kits
    const float hz = d.kit->kickHz;
    toms = {drumTone(hz * 3.6f, 0.16f, 0.5f), drumTone(hz * 2.7f, 0.2f, 0.5f), drumTone(hz * 2, 0.25f, 0.5f)};
  }
  Mono kick, snare, hat, open, perc, crash;
  std::array<Mono, 3> toms;  // high to low, for fills
};

// The drums come in a few kinds of bar: plain ones (two takes, played in turn, so the hits do not
// repeat exactly), ones that close a phrase with a short fill and ones that close eight bars with
// a long one. Each kind is played once into a bar of its own and then laid down wherever it falls,
// which is far less work than placing every hit of every bar.
void Composer::playDrums() {
  const KitSounds kit(d_);
  std::array<Mono, 4> takes;
  for (int bar = 0; bar < bars_; ++bar) {
    const bool phraseEnd = bar % 4 == 3, big = bar % 8 == 7 || bar == bars_ - 1;
    const std::size_t kind = !phraseEnd ? static_cast<std::size_t>(bar % 2) : big ? 3 : 2;
    if (takes[kind].empty()) takes[kind] = drumBar(kit, phraseEnd ? (big ? 4 : 2) : 0);
    addWrapped(mix_, takes[kind], at(bar, 0), 1);
    const bool sectionStart = bar % 4 == 0 && (bar == 0 || s_.form[bar / 4] != s_.form[bar / 4 - 1]);
    if (sectionStart && !kit.crash.empty()) addWrapped(mix_, kit.crash, at(bar, 0), d_.gain * 0.25f);
  }
}

// One bar of the pattern, its last `fill` steps (if any) given to a fill, from the bar's start
// and long enough for the last hit to ring out.
Mono Composer::drumBar(const KitSounds& kit, int fill) {
  std::size_t longest = 0;
  for (const Mono* m : {&kit.kick, &kit.snare, &kit.hat, &kit.open, &kit.perc, &kit.toms[2]})
    longest = std::max(longest, m->size());
  Mono bar(static_cast<std::size_t>(at(1, 0)) + longest);
  const float g = d_.gain;
  const int snareUntil = fill > 0 && *d_.snare ? steps_ - fill : steps_;
  playRow(bar, kit.kick, d_.kick, steps_, g);
  playRow(bar, kit.snare, d_.snare, snareUntil, g * 0.7f);
  playRow(bar, kit.hat, d_.hat, steps_, g * 0.25f);
  playRow(bar, kit.open, d_.open, steps_, g * 0.2f);
  playRow(bar, kit.perc, d_.perc, steps_, g * 0.4f);
  if (snareUntil < steps_) playFill(bar, kit, fill);
  return bar;
}

// One row of a drum pattern; the steps from `until` on are left to a fill.
void Composer::playRow(Mono& bar, const Mono& sound, const char* row, int until, float gain) {
  const int len = std::min({static_cast<int>(std::strlen(row)), steps_, until});
  for (int step = 0; step < len && !sound.empty(); ++step) {
    const float v = velocity(row[step]);
    if (v > 0) addWrapped(bar, sound, at(0, static_cast<float>(step)), gain * v * rng_.range(0.9f, 1.f));
  }
}

// The last `count` steps of a bar as a roll on the snare, or down the toms, louder as it goes;
// tense tracks double it up.
void Composer::playFill(Mono& bar, const KitSounds& kit, int count) {
  const int from = steps_ - count;
  const bool toms = d_.kit->perc == Perc::Tom;
  const float halves = s_.tension > 0.7f && count > 2 ? 0.5f : 1.f;
  for (float step = static_cast<float>(from); step < static_cast<float>(steps_); step += halves) {
    const float rise = 0.45f + 0.55f * (step - static_cast<float>(from)) / static_cast<float>(count);
    const auto tom = static_cast<std::size_t>(std::min(2, static_cast<int>((step - from) * 3 / count)));
    const Mono& sound = toms ? kit.toms[tom] : kit.snare;
    addWrapped(bar, sound, at(0, step), d_.gain * 0.7f * rise);
  }
}

int Composer::bassPitch(char tone, int bar) const {
  const int chord = chordAt(bar), base = s_.tonic + 12 * s_.bass.octave;
  int root = base + semitone(*s_.scale, chord);
  while (root >= base + 8) root -= 12;
  while (root < base - 4) root += 12;
  auto above = [&](int degrees) {
    return root + semitone(*s_.scale, chord + degrees) - semitone(*s_.scale, chord);
  };
  switch (tone) {
    case 'O':
      return root + 12;
    case '3':
      return above(2);
    case '5':
      return above(4);
    case '7':
      return above(6);
    case 'a': {
      const int next = bassPitch('R', bar + 1);
      return next == root ? root + 2 : next - 1;
    }
    default:
      return root;
  }
}

void Composer::playBass() {
  const Part& b = s_.bass;
  const int len = std::min(steps_, static_cast<int>(std::strlen(b.pattern)));
  for (int bar = 0; bar < bars_; ++bar) {
    for (int step = 0; step < len; ++step) {
      const char c = b.pattern[step];
      if (c == '.' || c == '-') continue;
      const int gate = gateFrames(heldSteps(b.pattern, step, len), b.gate);
      const float accent = step % 4 == 0 ? 1.f : 0.85f;
      addWrapped(mix_, note(*b.patch, bassPitch(c, bar), gate), at(bar, static_cast<float>(step)),
                 b.gain * accent * vary());
    }
  }
}

// The chord of a bar as MIDI notes, each folded into the octave around the part's register so
// the voices move as little as they can from chord to chord.
std::vector<int> Composer::voicing(int bar, int octave) const {
  const int chord = chordAt(bar), centre = s_.tonic + 24 + 12 * octave;
  std::vector<int> notes;
  for (int t = 0; t < (s_.sevenths ? 4 : 3); ++t) {
    int p = s_.tonic + 24 + semitone(*s_.scale, chord + 2 * t);
    while (p >= centre + 7) p -= 12;
    while (p < centre - 5) p += 12;
    notes.push_back(p);
  }
  std::sort(notes.begin(), notes.end());
  notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
  return notes;
}

// A whole chord, mixed once and then placed as one sound.
const Mono& Composer::chord(const Part& part, const std::vector<int>& pitches, int gate) {
  auto key = std::make_tuple(&part, pitches, gate);
  auto found = voicings_.find(key);
  if (found != voicings_.end()) return found->second;
  Mono mix(static_cast<std::size_t>(gate + framesOf(part.patch->release)));
  const float each = 1 / std::sqrt(static_cast<float>(pitches.size()));
  for (int pitch : pitches) addWrapped(mix, note(*part.patch, pitch, gate), 0, each);
  return voicings_.emplace(std::move(key), std::move(mix)).first->second;
}

void Composer::playChords(const Part& part) {
  const int len = std::min(steps_, static_cast<int>(std::strlen(part.pattern)));
  for (int bar = 0; bar < bars_; ++bar) {
    const std::vector<int> tones = voicing(bar, part.octave);
    const int size = static_cast<int>(tones.size());
    for (int step = 0; step < len; ++step) {
      const char c = part.pattern[step];
      if (c == '.' || c == '-') continue;
      const int gate = gateFrames(heldSteps(part.pattern, step, len), part.gate);
      const long when = at(bar, static_cast<float>(step));
      const float g = part.gain * vary();
      if (c == 'x') {
        addWrapped(chordBus(), chord(part, tones, gate), when, g);
      } else {
        const int i = c - '0';
        const int pitch = tones[static_cast<std::size_t>(i % size)] + 12 * (i / size);
        addWrapped(chordBus(), note(*part.patch, pitch, gate), when, g);
      }
    }
  }
}

}  // namespace content::music
