// The game's sounds, made by code: enemy voices and the one-shot effects of the controller (the
// music has its own composer). Each clip is rendered once per process, on first use, and then
// shared.
#pragma once

#include <string>

#include "platform/audio.h"

namespace content::sounds {

using platform::ClipRef;

// How an enemy set sounds: a throat (pitch) and a mouth (formant scale), how rough and how
// breathy the voice is, and a ring modulation for voices that are not quite human.
struct VoiceStyle {
  float pitch = 130;     // Hz of the voice's fundamental
  float formants = 1;    // scales the vowel resonances: small bodies sound brighter
  float rough = 0;       // 0..1, a growl: random jitter of pitch and loudness
  float breath = 0.15f;  // 0..1, noise mixed into the voice
  float ring = 0;        // Hz of a ring modulator; 0 for none
  float length = 1;      // stretches every line
};

struct EnemyVoices {
  ClipRef shout;   // a grunt when hit softly
  ClipRef scream;  // a long cry when hit hard
  ClipRef attack;  // the battle cry as an attempt begins
};

// The three voice lines of an enemy set; the first call for a set decides its style.
const EnemyVoices& enemyVoices(const std::string& setName, const VoiceStyle& style);

ClipRef gong();       // se_gong: the start tap
ClipRef gameClear();  // se_gameclear: a short fanfare at the end of a game
// The three sounds of a cleared game start in the same frame; the two of a new record wait in
// their clips for the fanfare (and then the sparkle) to finish.
inline constexpr float kHighScore1Lead = 1.25f, kHighScore2Lead = 1.85f;
ClipRef highScore1();    // se_highscore1: a rising sparkle for a new best, after the fanfare
ClipRef highScore2();    // se_highscore2: a cheer that follows the sparkle
ClipRef stageSelect();   // a short blip for each stage step
ClipRef stageRefused();  // a low double buzz for a step an arrow cannot take
// The thump of a punch landing, heavier for better hits: 0 for a too early or too late tap,
// then good, great, amazing and fantastic.
ClipRef impact(int strength);
ClipRef gameLost();  // a falling, sagging phrase when the countdown ran out
ClipRef windowOpen();
ClipRef windowClose();

}  // namespace content::sounds
