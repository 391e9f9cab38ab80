// The eleven stage tracks and the menu piece.
#include "content/music_tracks.h"

#include "content/music_patches.h"

namespace content::music {

namespace {

// Describes the music as constant data and turns scale degrees into semitones; no sound is
// rendered here. Each entry of the table that styles() hands out names a tempo, a tonic, patterns
// and a seed, and points at one of the scales below and at its kit and patches. semitone() reads
// such a scale, folding a degree into its steps and adding twelve for each octave crossed. Nothing
// here changes at run time, so the order of calls does not matter.
constexpr Scale kDorian{"dorian", 7, {0, 2, 3, 5, 7, 9, 10}};
// In every scale the size has to equal the number of steps listed, because semitone() divides by
// it to find where the octave repeats. The steps climb from 0 and stay below 12; the octave itself
// is left out, since semitone() adds it.
constexpr Scale kMelodicMinor{"melodic minor", 7, {0, 2, 3, 5, 7, 9, 11}};
// kMajor with its fourth step raised from 5 to 6.
constexpr Scale kLydian{"lydian", 7, {0, 2, 4, 6, 7, 9, 11}};
constexpr Scale kMajor{"major", 7, {0, 2, 4, 5, 7, 9, 11}};
// kMinor with its second step lowered from 2 to 1, a semitone above the tonic.
constexpr Scale kPhrygian{"phrygian", 7, {0, 1, 3, 5, 7, 8, 10}};
constexpr Scale kMinor{"minor", 7, {0, 2, 3, 5, 7, 8, 10}};
// kMinor with the last step raised from 10 to 11, so it leads by a semitone into the next octave.
constexpr Scale kHarmonicMinor{"harmonic minor", 7, {0, 2, 3, 5, 7, 8, 11}};
// kPhrygian with a major third: 4 in place of 3.
constexpr Scale kPhrygianDominant{"phrygian dominant", 7, {0, 1, 4, 5, 7, 8, 10}};
// Semitones and whole tones alternate, which takes eight steps: here degree 8 is the octave, while
// degree 7 is still 10 semitones.
constexpr Scale kOctatonic{"octatonic", 8, {0, 1, 3, 4, 6, 7, 9, 10}};
// The fifth is flat (6, not 7), so degrees 0, 2 and 4 give 0, 3 and 6, a diminished triad.
constexpr Scale kLocrian{"locrian", 7, {0, 1, 3, 5, 6, 8, 10}};
// Six equal steps with no perfect fifth: degrees 0, 2 and 4 give 0, 4 and 8, an augmented triad,
// and degree 6 is already the octave.
constexpr Scale kWholeTone{"whole-tone", 6, {0, 2, 4, 6, 8, 10}};
// Five steps with no semitone between neighbours; degree 5 is the octave, so the same degree
// reaches higher here than in a seven-step scale.
constexpr Scale kPentatonic{"major pentatonic", 5, {0, 2, 4, 7, 9}};

}  // namespace

// Semitones above the tonic for any degree, negative ones included; the tonic's own pitch is not
// added. The scale's size must be above zero. In kDorian, degree 9 is one octave and index 2, so 3
// + 12 = 15.
int semitone(const Scale& s, int degree) {
  // Rounds down for negative degrees too, where plain division would round towards zero and leave
  // a negative index. With seven steps, -1 gives -(7 / 7) = -1, -7 gives -(13 / 7) = -1 and -8
  // gives -(14 / 7) = -2.
  const int octave = degree >= 0 ? degree / s.size : -((s.size - 1 - degree) / s.size);
  // Taking the whole octaves off leaves an index from 0 to size - 1. For degree -1 in kDorian that
  // is -1 + 7 = 6, so the result is 10 - 12 = -2, a whole tone below the tonic.
  return s.steps[static_cast<std::size_t>(degree - octave * s.size)] + 12 * octave;
}

// One track to a paragraph, its parts one to a line.
// clang-format off
const std::array<Style, kTracks>& styles() {
  // Being constexpr, the table is built at compile time, so everything it points at needs static
  // storage. The array's length is fixed by kTracks: an extra entry fails to compile, but a
  // missing one leaves a default Style at the end without an error. Every pattern that is not
  // empty has four characters to the beat, 16 for four beats and 12 for the waltz's three, so a
  // change to beats means rewriting the patterns too. Fields must keep the order in which Style
  // declares them.
  static const std::array<Style, kTracks> table{{
      {.mood = "upbeat city funk", .bpm = 118, .beats = 4, .tonic = 40, .scale = &kDorian,
       .verse = {0, 3, 0, 3}, .bridge = {2, 3, 4, 3}, .form = "AABA", .swing = 0.12f, .sevenths = true,
       .drums = {&kFunkKit, "X..x..x...x..x..", "....X..o.o..X..o", "xoxoxoxoxoxoxo.o",
                 "..............x.", "............x...", 1},
       .bass = {&kSlapBass, "R..O..R.5..R.O7.", 0, 1, 0.6f},
       .comp = {&kClav, "..x...x-..x..x.x", 0, 1.1f, 0.5f},
       .lead = {&kSquareLead, 3, 0.55f, 1, 0.8f, 1, 0.25f, 3}, .seed = 101},
      {.mood = "sneaky night heist", .bpm = 102, .beats = 4, .tonic = 36, .scale = &kMelodicMinor,
       .verse = {0, 0, 3, 4}, .bridge = {3, 1, 4, 0}, .form = "AABA", .swing = 0.66f, .swingUnit = 2,
       .sevenths = true,
       .drums = {&kJazzKit, "X.........x.....", "....o.......o...", "x...x.x.x...x.x.",
                 "", "..............o.", 1},
       .bass = {&kUpright, "R---3---5---a---", 0, 0.55f, 0.85f},
       .pad = {&kRhodes, "x-------....x---", 0, 0.7f, 0.9f},
       .lead = {&kVibes, 3, 0.35f, 2, 0.9f, 1, 0.3f, 6}, .seed = 202},
      {.mood = "bright city pop drive", .bpm = 128, .beats = 4, .tonic = 43, .scale = &kLydian,
       .verse = {0, 1, 5, 4}, .bridge = {5, 1, 0, 4}, .form = "ABAB",
       .drums = {&kClubKit, "X...X...X...X...", "", "oo.ooo.ooo.ooo.o",
                 "..x...x...x...x.", "....X.......X...", 0.6f},
       .bass = {&kSynthBass, "R.O.R.O.R.O.R.O.", 0, 2, 0.5f},
       .pad = {&kSuperSaw, "x---------------", 0, 1, 0.95f},
       .comp = {&kAlienArp, "0213021302130213", 1, 0.6f, 0.6f},
       .lead = {&kSawLead, 2, 0.5f, 2, 0.9f, 2, 0.3f, 3}, .pump = 0.6f, .seed = 303},
      {.mood = "farmyard hoedown", .bpm = 146, .beats = 4, .tonic = 41, .scale = &kMajor,
       .verse = {0, 3, 4, 0}, .bridge = {5, 3, 0, 4}, .form = "AABB", .swing = 0.2f, .swingUnit = 2,
       .drums = {&kCountryKit, "X.......X.......", "....X.......X...", "", "", "xoxoxoxoxoxoxoxo", 1.1f},
       .bass = {&kTuba, "R...5...R...5...", 0, 1, 0.5f},
       .comp = {&kBanjo, "0.1.2.0.1.2.0.1.", 1, 0.8f, 0.95f},
       .lead = {&kFiddle, 3, 0.6f, 2, 0.95f, 0.9f, 0.1f, 3}, .seed = 404},
      {.mood = "heavy half-time gang groove", .bpm = 134, .beats = 4, .tonic = 42, .scale = &kPhrygian,
       .verse = {0, 1, 0, 6}, .bridge = {5, 6, 1, 0}, .form = "AABA",
       .drums = {&kTrapKit, "X.....x...x.....", "........X.......", "xxxxxxxxxxxxxxxx",
                 "", "........X.......", 0.7f},
       .bass = {&k808, "R-----R---R-----", -1, 0.35f, 0.95f},
       .pad = {&kDarkPad, "x---------------", 0, 1.2f, 0.95f},
       .lead = {&kWhistle, 3, 0.3f, 2, 1, 0.65f, 0.35f, 3}, .seed = 505},
      {.mood = "creeping zombie town", .bpm = 108, .beats = 4, .tonic = 35, .scale = &kMinor,
       .verse = {0, 5, 0, 6}, .bridge = {3, 5, 4, 0}, .form = "AABA",
       .drums = {&kHorrorKit, "X..x............", "........x.......", "..o...o...o...o.",
                 "", "..............o.", 0.8f},
       .bass = {&kDarkBass, "R---------------", 0, 1, 0.95f},
       .pad = {&kChoir, "x---------------", 0, 0.8f, 0.95f},
       .comp = {&kMusicBox, "0..2..1..3..2...", 1, 0.6f, 0.9f},
       .lead = {&kTheremin, 3, 0.25f, 2, 1, 0.6f, 0.35f, 6}, .tension = 0.2f, .seed = 606},
      {.mood = "zombie town, rising dread", .bpm = 114, .beats = 4, .tonic = 38, .scale = &kHarmonicMinor,
       .verse = {0, 0, 5, 4}, .bridge = {3, 0, 5, 4}, .form = "AABA",
       .drums = {&kHorrorKit, "X..x....X..x....", "....x.......x...", "o.o.o.o.o.o.o.o.",
                 "", "...............o", 0.85f},
       .bass = {&kDarkBass, "R..R..R.R..R..R.", 0, 2.5f, 0.4f},
       .pad = {&kStrings, "x-------x-------", 0, 1.1f, 0.95f},
       .lead = {&kBell, 2, 0.35f, 2, 0.9f, 1, 0.3f, 3}, .tension = 0.4f, .seed = 707},
      {.mood = "zombie horde, tribal drums", .bpm = 124, .beats = 4, .tonic = 37, .scale = &kPhrygianDominant,
       .verse = {0, 1, 0, 1}, .bridge = {3, 1, 5, 0}, .form = "AABA",
       .drums = {&kHorrorKit, "X.....x.X.....x.", "....X.......X...", "x.xxx.xxx.xxx.xx",
                 "", "..x....x..x....x", 0.9f},
       .bass = {&kGrowl, "R.RR.RR.R.RR.R5.", 0, 1, 0.45f},
       .pad = {&kOrgan, "x-------x-------", 0, 0.7f, 0.95f},
       .lead = {&kReed, 3, 0.5f, 1, 0.85f, 1, 0.25f, 3}, .tension = 0.6f, .seed = 808},
      {.mood = "zombie siege, relentless", .bpm = 138, .beats = 4, .tonic = 33, .scale = &kOctatonic,
       .verse = {0, 1, 0, 1}, .bridge = {2, 3, 4, 1}, .form = "AABA",
       .drums = {&kIronKit, "X..xX..xX..xX.x.", "....X.......X...", "xxxxxxxxxxxxxxxx",
                 "..x...x...x...x.", "...............x", 0.5f},
       .bass = {&kGrowl, "R.RRR.RRR.RRR.RO", 1, 1, 0.5f},
       .comp = {&kStab, "x..x..x...x..x..", 0, 1.4f, 0.6f},
       .lead = {&kDistLead, 3, 0.6f, 1, 0.85f, 1.1f, 0.2f, 3}, .tension = 0.8f, .seed = 909},
      {.mood = "zombie apocalypse, all-out panic", .bpm = 154, .beats = 4, .tonic = 39, .scale = &kLocrian,
       .verse = {0, 1, 0, 1}, .bridge = {5, 6, 1, 0}, .form = "AABAAB",
       .drums = {&kIronKit, "X.xxX.x.X.xxX.x.", "....X.......X.o.", "xxxxxxxxxxxxxxxx",
                 "..............x.", "x..x..x..x..x.x.", 0.4f},
       .bass = {&kFuzz, "R.RRR.RRR.RRO.RR", 0, 1, 0.55f},
       .pad = {&kDissonance, "x---------------", 0, 1.2f, 0.95f},
       .lead = {&kScream, 3, 0.65f, 1, 0.85f, 1.1f, 0.2f, 3}, .tension = 1, .seed = 1010},
      {.mood = "alien invasion drum and bass", .bpm = 172, .beats = 4, .tonic = 34, .scale = &kWholeTone,
       .verse = {0, 1, 0, 1}, .bridge = {2, 1, 3, 0}, .form = "AABAAB",
       .drums = {&kBreaksKit, "X.........X.....", "..o.X..o.o..X..o", "xoxoxoxoxoxoxoxo",
                 "......x.......x.", "...x.......x....", 1},
       .bass = {&kReese, "R-------R---5---", 0, 0.7f, 0.95f},
       .pad = {&kAlienPad, "x---------------", 0, 0.7f, 0.95f},
       .comp = {&kAlienArp, "0120312031203120", 1, 0.45f, 0.6f},
       .lead = {&kAlienLead, 3, 0.55f, 1, 0.85f, 0.9f, 0.3f, 3}, .tension = 1, .seed = 1111},
      {.mood = "calm waltz for the menu", .bpm = 84, .beats = 3, .tonic = 32, .scale = &kPentatonic,
       .verse = {0, 3, 1, 2}, .bridge = {4, 3, 0, 1}, .form = "AABA",
       .drums = {&kSoftKit, "", "", "", "", "x.o.o.x.o.o.", 3},
       .bass = {&kSoftBass, "R-------5---", 0, 0.55f, 0.95f},
       .pad = {&kWarmPad, "x-----------", 0, 0.6f, 0.95f},
       .comp = {&kRhodes, "....x...x...", 0, 0.9f, 0.7f},
       .lead = {&kFlute, 3, 0.35f, 2, 1, 0.7f, 0.35f, 6}, .seed = 1212},
  }};
  // The table has static storage, so the reference, and pointers taken into the table, stay valid
  // for the whole run.
  return table;
}
// clang-format on

}  // namespace content::music
