// The voices the tracks are played on: one patch each, by the part they play.
#pragma once

#include "content/music_synth.h"

namespace content::music {

// Tables read best one patch to a line or two, so the formatter leaves them be.
// clang-format off
// Bass voices.
inline constexpr Patch kSlapBass{.wave = Wave::Saw, .gain = 0.9f, .attack = 0.002f, .decay = 0.12f, .sustain = 0.45f,
                          .release = 0.05f, .cutoff = 450, .envCutoff = 2600, .resonance = 0.35f,
                          .slide = 0.5f, .drive = 0.3f};
// At an fmRatio of 1 the sidebands fall on whole multiples of the note, so the tone stays
// harmonic; fmIndex sets how strong they are.
inline constexpr Patch kUpright{.wave = Wave::Fm, .gain = 1.1f, .attack = 0.004f, .decay = 0.3f, .sustain = 0.3f,
                         .release = 0.07f, .cutoff = 1400, .fmRatio = 1, .fmIndex = 1.4f, .slide = 0.3f};
// Attack is left out and so keeps the default that Patch declares. The fields that are named have
// to follow their order of declaration in Patch.
inline constexpr Patch kSynthBass{.wave = Wave::Saw, .gain = 0.8f, .decay = 0.15f, .sustain = 0.6f, .release = 0.05f,
                           .cutoff = 650, .envCutoff = 1800, .resonance = 0.3f, .detune = 8};
inline constexpr Patch kTuba{.wave = Wave::Pulse, .gain = 0.7f, .attack = 0.015f, .decay = 0.2f, .sustain = 0.6f,
                      .release = 0.06f, .cutoff = 550, .envCutoff = 500, .resonance = 0.15f};
// A pure sine has no overtones for a filter to shape, so the colour comes from drive, which adds
// harmonics, and from the widest slide in the table.
inline constexpr Patch k808{.wave = Wave::Sine, .gain = 1.2f, .attack = 0.003f, .decay = 1.2f, .sustain = 0.35f,
                     .release = 0.12f, .slide = 5, .drive = 0.6f};
inline constexpr Patch kDarkBass{.wave = Wave::Saw, .gain = 0.9f, .decay = 0.4f, .sustain = 0.7f, .release = 0.1f,
                          .cutoff = 330, .envCutoff = 500, .resonance = 0.2f, .detune = 6};
inline constexpr Patch kGrowl{.wave = Wave::Pulse, .gain = 0.6f, .decay = 0.15f, .sustain = 0.5f, .release = 0.04f,
                       .cutoff = 480, .envCutoff = 1500, .resonance = 0.5f, .width = 0.3f, .drive = 0.8f};
inline constexpr Patch kFuzz{.wave = Wave::Saw, .gain = 0.55f, .decay = 0.12f, .sustain = 0.6f, .release = 0.04f,
                      .cutoff = 850, .envCutoff = 2000, .resonance = 0.4f, .detune = 15, .drive = 1.5f};
inline constexpr Patch kReese{.wave = Wave::Saw, .gain = 0.8f, .decay = 0.3f, .sustain = 0.8f, .release = 0.1f,
                       .cutoff = 600, .envCutoff = 800, .resonance = 0.3f, .detune = 25, .drive = 0.5f};
// The 0.02 s attack equals the shortest gate that gateFrames returns, so even the briefest bass
// note has time to reach full level.
inline constexpr Patch kSoftBass{.wave = Wave::Triangle, .gain = 1.1f, .attack = 0.02f, .decay = 0.6f,
                          .sustain = 0.5f, .release = 0.25f, .cutoff = 420};

// Chord voices.
inline constexpr Patch kClav{.wave = Wave::Pulse, .gain = 0.5f, .attack = 0.001f, .decay = 0.12f, .sustain = 0,
                      .release = 0.04f, .cutoff = 1200, .envCutoff = 3000, .resonance = 0.3f, .width = 0.25f};
// The tremolo swells about every 0.22 s whatever the track's tempo, since renderNote is given only
// the patch, the pitch and the gate.
inline constexpr Patch kRhodes{.wave = Wave::Fm, .gain = 0.6f, .attack = 0.003f, .decay = 1.0f, .sustain = 0.3f,
                        .release = 0.3f, .fmRatio = 1, .fmIndex = 1.6f, .tremolo = 0.2f, .tremoloHz = 4.5f};
// chord() sizes its buffer as the gate plus this release, so a gate of 1 s gives 1.25 s of sound
// and the tail can run under the next chord.
inline constexpr Patch kSuperSaw{.wave = Wave::Saw, .gain = 0.45f, .attack = 0.02f, .decay = 0.5f, .sustain = 0.7f,
                          .release = 0.25f, .cutoff = 2200, .detune = 14};
inline constexpr Patch kBanjo{.wave = Wave::Pluck, .gain = 0.7f, .decay = 0.5f, .release = 0.05f, .cutoff = 5000};
// At 120 bpm a step lasts 0.125 s, so the 0.4 s attack needs a gate of more than three steps to
// reach full level; shorter holds stay quieter.
inline constexpr Patch kDarkPad{.wave = Wave::Saw, .gain = 0.4f, .attack = 0.4f, .decay = 1.0f, .sustain = 0.8f,
                         .release = 0.6f, .cutoff = 900, .detune = 10};
inline constexpr Patch kChoir{.wave = Wave::Triangle, .gain = 0.55f, .attack = 0.6f, .decay = 1.0f, .sustain = 0.9f,
                       .release = 0.8f, .cutoff = 1500, .detune = 12, .vibrato = 0.08f, .vibratoHz = 4,
                       .breath = 0.12f};
// The 3.5 ratio puts the first sidebands at 2.5 and 4.5 times the note, between the harmonics,
// which gives the ring of struck metal. With sustain at 0 the note dies away however long it is
// held.
inline constexpr Patch kMusicBox{.wave = Wave::Fm, .gain = 0.45f, .attack = 0.001f, .decay = 0.6f, .sustain = 0,
                          .release = 0.3f, .fmRatio = 3.5f, .fmIndex = 1.1f};
inline constexpr Patch kStrings{.wave = Wave::Saw, .gain = 0.4f, .attack = 0.15f, .decay = 1.0f, .sustain = 0.85f,
                         .release = 0.4f, .cutoff = 1800, .detune = 9, .tremolo = 0.5f, .tremoloHz = 7};
// With sustain at 1 there is no lower level to decay to, so decay can stay at its default.
inline constexpr Patch kOrgan{.wave = Wave::Organ, .gain = 0.45f, .attack = 0.01f, .sustain = 1, .release = 0.1f,
                       .cutoff = 3000, .tremolo = 0.15f, .tremoloHz = 6.5f};
// Release stays at its default, yet chord() still reads it for the length of its buffer, so a
// change to that default alters this voice too.
inline constexpr Patch kStab{.wave = Wave::Pulse, .gain = 0.45f, .attack = 0.002f, .decay = 0.18f, .sustain = 0.2f,
                      .cutoff = 1500, .envCutoff = 2000, .detune = 20, .drive = 0.6f};
inline constexpr Patch kDissonance{.wave = Wave::Saw, .gain = 0.35f, .attack = 0.3f, .decay = 1.0f, .sustain = 0.8f,
                            .release = 0.5f, .cutoff = 1200, .detune = 30, .tremolo = 0.3f, .tremoloHz = 11};
inline constexpr Patch kAlienArp{.wave = Wave::Pulse, .gain = 0.4f, .attack = 0.001f, .decay = 0.09f, .sustain = 0,
                          .release = 0.03f, .cutoff = 2500, .envCutoff = 4000, .resonance = 0.6f,
                          .width = 0.2f};
inline constexpr Patch kAlienPad{.wave = Wave::Fm, .gain = 0.4f, .attack = 0.3f, .decay = 2.0f, .sustain = 0.8f,
                          .release = 0.5f, .fmRatio = 1.414f, .fmIndex = 1.2f, .tremolo = 0.2f,
                          .tremoloHz = 3};
// The longest release in the table: chord() leaves a full second after the gate, and addWrapped
// carries whatever passes the loop's end round to its start.
inline constexpr Patch kWarmPad{.wave = Wave::Triangle, .gain = 0.5f, .attack = 0.8f, .decay = 1.0f, .sustain = 0.9f,
                         .release = 1.0f, .cutoff = 1400, .detune = 7};

// Lead voices.
inline constexpr Patch kSquareLead{.wave = Wave::Pulse, .gain = 0.45f, .decay = 0.2f, .sustain = 0.6f,
                            .cutoff = 3000, .envCutoff = 1500, .width = 0.3f, .vibrato = 0.15f};
// At an fmRatio of 4 the sidebands land on odd harmonics, 3, 5, 7 and 9 times the note, so it
// rings clear where the 3.5 of kBell clangs.
inline constexpr Patch kVibes{.wave = Wave::Fm, .gain = 0.7f, .attack = 0.002f, .decay = 0.8f, .sustain = 0.1f,
                       .release = 0.3f, .fmRatio = 4, .fmIndex = 1, .tremolo = 0.35f, .tremoloHz = 5};
inline constexpr Patch kSawLead{.wave = Wave::Saw, .gain = 0.45f, .cutoff = 3500, .envCutoff = 2000, .detune = 10,
                         .vibrato = 0.1f};
inline constexpr Patch kFiddle{.wave = Wave::Saw, .gain = 0.5f, .attack = 0.04f, .sustain = 0.8f, .cutoff = 2500,
                        .resonance = 0.3f, .vibrato = 0.25f, .vibratoHz = 6};
inline constexpr Patch kWhistle{.wave = Wave::Sine, .gain = 0.75f, .attack = 0.02f, .sustain = 0.9f, .release = 0.1f,
                         .vibrato = 0.3f, .vibratoHz = 5, .slide = -1, .breath = 0.03f};
inline constexpr Patch kTheremin{.wave = Wave::Sine, .gain = 0.75f, .attack = 0.08f, .sustain = 1, .release = 0.2f,
                          .vibrato = 0.35f, .vibratoHz = 6.5f, .tremolo = 0.1f};
inline constexpr Patch kBell{.wave = Wave::Fm, .gain = 0.6f, .attack = 0.002f, .decay = 0.9f, .sustain = 0.05f,
                      .release = 0.4f, .fmRatio = 3.5f, .fmIndex = 1.2f};
inline constexpr Patch kReed{.wave = Wave::Pulse, .gain = 0.5f, .attack = 0.03f, .cutoff = 1800, .resonance = 0.2f,
                      .width = 0.15f, .vibrato = 0.15f, .drive = 0.3f};
inline constexpr Patch kDistLead{.wave = Wave::Saw, .gain = 0.4f, .cutoff = 2500, .envCutoff = 2000, .detune = 12,
                          .drive = 1.2f};
// Drive adds loudness along with harmonics, so the strongest drive in the table sits with the
// lowest gain among the leads; raising either one calls for a fresh look at the other.
inline constexpr Patch kScream{.wave = Wave::Pulse, .gain = 0.35f, .cutoff = 3200, .detune = 18, .vibrato = 0.4f,
                        .vibratoHz = 7, .drive = 2};
// The first sidebands lie at 1.71 and 3.71 times the note, off the harmonics, and the highest
// fmIndex in the table makes them loud.
inline constexpr Patch kAlienLead{.wave = Wave::Fm, .gain = 0.6f, .decay = 0.25f, .sustain = 0.5f, .fmRatio = 2.71f,
                           .fmIndex = 2, .vibrato = 0.2f, .vibratoHz = 8, .drive = 0.4f};
inline constexpr Patch kFlute{.wave = Wave::Sine, .gain = 0.7f, .attack = 0.06f, .sustain = 0.8f, .release = 0.25f,
                       .cutoff = 3000, .vibrato = 0.12f, .vibratoHz = 4.5f, .breath = 0.06f};
// clang-format on

}  // namespace content::music
