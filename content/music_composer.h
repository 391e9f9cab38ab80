// Plays a track's style into a loop: the drums, the bass and the chords as its patterns say, a
// tune made up from its seed, then the mix of them all.
#pragma once

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "content/music_tracks.h"
#include "platform/random.h"

namespace content::music {

// ---- the mix ----

void addWrapped(Mono& bus, const Mono& sound, long at, float gain);

struct Note {
  int step;    // from the start of a phrase
  int length;  // in steps
  int degree;  // of the scale, above the lead's tonic
};

struct KitSounds;

class Composer {
 public:
  explicit Composer(const Style& style)
      : s_(style),
        d_(style.drums),
        steps_(style.beats * 4),
        bars_(4 * static_cast<int>(std::strlen(style.form))),
        stepFrames_(kRate * 60.0 / style.bpm / 4),
        frames_(static_cast<int>(std::lround(bars_ * steps_ * stepFrames_))),
        rng_(style.seed),
        mix_(static_cast<std::size_t>(frames_)),
        pumped_(style.pump > 0 ? mix_.size() : 0),
        lead_(mix_.size()) {}

  Mono compose() {
    if (s_.drums.kit) playDrums();
    if (s_.bass.patch) playBass();
    if (s_.pad.patch) playChords(s_.pad);
    if (s_.comp.patch) playChords(s_.comp);
    if (s_.lead.patch) playLead();
    return mixDown();
  }

 private:
  long at(int bar, float step) const {
    const int unit = s_.swingUnit;
    const int whole = static_cast<int>(step);
    const bool off = whole % unit == 0 && (whole / unit) % 2 == 1 && step == static_cast<float>(whole);
    const double swung = step + (off ? s_.swing * unit / 2.0 : 0.0);
    return std::lround((bar * steps_ + swung) * stepFrames_);
  }
  int gateFrames(int steps, float gate) const {
    return std::max(framesOf(0.02f), static_cast<int>(steps * stepFrames_ * gate));
  }
  int chordAt(int bar) const {
    const int b = (bar % bars_ + bars_) % bars_;
    const auto& chords = s_.form[b / 4] == 'B' ? s_.bridge : s_.verse;
    return chords[static_cast<std::size_t>(b % 4)];
  }
  float vary() { return rng_.range(0.88f, 1.f); }

  const Mono& note(const Patch& p, int pitch, int gate) {
    auto& slot = notes_[std::make_tuple(&p, pitch, gate)];
    if (slot.empty()) slot = renderNote(p, static_cast<float>(pitch), gate);
    return slot;
  }
  const Mono& chord(const Part& part, const std::vector<int>& pitches, int gate);

  void playDrums();
  Mono drumBar(const KitSounds& kit, int fill);
  void playRow(Mono& bar, const Mono& sound, const char* row, int until, float gain);
  void playFill(Mono& bar, const KitSounds& kit, int count);
  void playBass();
  int bassPitch(char tone, int bar) const;
  void playChords(const Part& part);
  std::vector<int> voicing(int bar, int octave) const;
  void playLead();
  std::vector<Note> motif(int lift);
  std::vector<Note> answer(const std::vector<Note>& call);
  int nearestChordTone(int degree, int chord) const;
  Mono mixDown();

  const Style& s_;
  const Drums& d_;
  const int steps_, bars_;
  const double stepFrames_;
  const int frames_;
  platform::Random rng_;
  Mono mix_;     // drums, bass and the chords
  Mono pumped_;  // the chords instead, when they duck under the beat
  Mono lead_;    // apart, for the echo to repeat
  Mono& chordBus() { return s_.pump > 0 ? pumped_ : mix_; }
  std::map<std::tuple<const Patch*, int, int>, Mono> notes_;
  std::map<std::tuple<const Part*, std::vector<int>, int>, Mono> voicings_;
};

}  // namespace content::music
