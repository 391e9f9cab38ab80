// The track table's shape: a track is a style (tempo, key, form, chords) and the parts that play
// it, each a patch and a pattern.
#pragma once

#include <array>
#include <cstdint>

#include "content/music_percussion.h"
#include "content/music_synth.h"

namespace content::music {

inline constexpr int kTracks = 12;

struct Scale {
  const char* name;
  int size;
  std::array<int, 8> steps;  // semitones above the tonic
};

// Semitones above the tonic of a scale degree, which may be negative or above the octave.
int semitone(const Scale& s, int degree);

// A pattern is one character per sixteenth: '.' rests, '-' holds the note before, anything else
// plays. Drums read X loud, x normal, o soft; bass reads chord tones (R root, O its octave,
// 3 5 7, a for a step into the next bar's root); chords read x for the whole chord or digits
// for single chord tones, lowest first.
struct Part {
  const Patch* patch = nullptr;  // none: the track does without this part
  const char* pattern = "";
  int octave = 0;
  float gain = 1, gate = 0.9f;  // gate: how much of each note's steps it sounds
};

struct Drums {
  const Kit* kit = nullptr;
  const char *kick = "", *snare = "", *hat = "", *open = "", *perc = "";
  float gain = 1;
};

struct Lead {
  const Patch* patch = nullptr;
  int octave = 3;        // above the bass tonic
  float density = 0.5f;  // 0..1, how busy the tune is
  int grid = 2;          // the shortest step between notes
  float legato = 0.9f;   // how much of its time each note sounds
  float gain = 1;
  float echo = 0.25f;  // send to the echo
  int echoSteps = 3;   // the echo's delay, in steps
};

struct Style {
  const char* mood;
  float bpm;
  int beats;  // per bar
  int tonic;  // MIDI note of the key, in the bass register
  const Scale* scale;
  std::array<int, 4> verse, bridge;  // chord roots as scale degrees, one a bar
  const char* form;                  // one letter per four bars: A the verse chords, B the bridge
  float swing = 0;                   // how late the off steps fall, in steps
  int swingUnit = 1;                 // 1 swings sixteenths, 2 eighths
  bool sevenths = false;
  Drums drums = {};
  Part bass = {}, pad = {}, comp = {};
  Lead lead = {};
  float tension = 0;  // 0..1: fills, chromatic notes and leaps in the tune
  float pump = 0;     // how far the chords duck under each beat
  std::uint32_t seed = 1;
};

// The tracks in order: track k is styles()[k - 1].
const std::array<Style, kTracks>& styles();

}  // namespace content::music
