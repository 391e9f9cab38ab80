/*
 * Draws a short upright film as a function of time and mixes the sound that goes with it;
 * houseVideoReel hands both over as callbacks. Each frame is painted from scratch by paint, which
 * stacks the layers back to front and gives them the same `t`, so no drawing function keeps state
 * between frames. Positions count from the picture's centre with y upwards, 1080 wide and 1920
 * high. Picture and sound share only kPunchAt; cues written as plain seconds must be moved in both
 * by hand.
 */
#include "content/house_video.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/game_sounds.h"
#include "content/music.h"
#include "content/procedural_audio.h"
#include "content/sprites.h"

namespace content {

namespace {

using platform::Color;
using platform::Rect;
using platform::ReelPainter;
using platform::TextAlign;

constexpr double kLength = platform::HouseRewardedVideo::kVideoLength;
// The countdown runs from 3 to 0 over this long; the punch lands at its end.
constexpr double kPunchAt = 2.4;
constexpr Color kWhite{1, 1, 1, 1}, kGold{1, 0.82f, 0.2f, 1};

Rect around(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, w, h}; }
float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }
// 0 before `from`, 1 after `from + length`, eased in between.
float phase(double t, double from, double length) {
  // A smoothstep: a quarter of the way in, 0.25 becomes 0.0625 * 2.5 = 0.156. `length` is a
  // divisor and must be above 0.
  float p = clamp01((t - from) / length);
  return p * p * (3 - 2 * p);
}
Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The film's words in the player's language.
struct Words {
  const char* grade;
  const char* stages;
  const char* punchLine;
  const char* play;
  float gradeSize, stagesSize, punchLineSize, playSize;
};
// Sizes go with the words because both languages share the same boxes: eleven full-width
// characters at 72 take about 792 of the grade's 1000 units, while at the English 125 they would
// need 1375.
constexpr Words kEnglish{"FANTASTIC!!", "300 STAGES", "ONE PERFECT PUNCH", "PLAY NOW", 125, 120, 72, 84};
constexpr Words kJapanese{
    "ファンタスティック！！", "全300ステージ", "ゼロで決める、会心の一撃", "今すぐプレイ", 72, 110, 66, 76};

void street(ReelPainter& p, double t) {
  p.rect({-540, 0, 1080, 960}, {0.45f, 0.68f, 0.92f, 1});
  p.rect({-540, 300, 1080, 660}, {0.36f, 0.58f, 0.88f, 1});
  // Buildings drift slowly, as the camera breathes.
  const float drift = static_cast<float>(std::sin(t * 0.8) * 12);
  const struct {
    float x, w, h;
    Color c;
  } blocks[] = {{-540, 300, 820, {0.55f, 0.3f, 0.25f, 1}},
                {-250, 280, 640, {0.68f, 0.62f, 0.52f, 1}},
                {20, 260, 900, {0.5f, 0.5f, 0.55f, 1}},
                {270, 270, 700, {0.62f, 0.45f, 0.35f, 1}}};
  for (const auto& b : blocks) {
    p.rect({b.x + drift, -200, b.w, b.h + 200}, b.c);
    // The limits keep each 40 by 70 window inside the wall: a block 280 wide gets columns at 40
    // and 130, one 300 wide a third at 220.
    for (float y = 40; y < b.h - 80; y += 150)
      for (float x = 40; x < b.w - 60; x += 90) p.rect({b.x + drift + x, y, 40, 70}, {0.2f, 0.22f, 0.3f, 1});
  }
  p.rect({-540, -960, 1080, 760}, {0.5f, 0.5f, 0.52f, 1});
  p.rect({-540, -260, 1080, 60}, {0.62f, 0.62f, 0.6f, 1});
  for (float y = -900; y < -260; y += 160) p.rect({-12, y, 24, 80}, {0.95f, 0.85f, 0.3f, 1});
}

// The enemy: a blocky brawler that stands, then flies up and away from the punch.
void enemy(ReelPainter& p, double t) {
  float x = 0, y = -40, s = 1;
  if (t > kPunchAt) {
    const auto f = static_cast<float>(t - kPunchAt);
    x = 900 * f;
    // The arc peaks near y = 429 after 0.72 s, but x has already reached the right edge, 540,
    // after 0.6 s.
    y = -40 + 1300 * f - 900 * f * f;
    // Without the floor the scale would turn negative after about 2.2 s and flip the rectangles.
    s = std::max(0.2f, 1 - 0.45f * f);
  }
  const Color skin{0.93f, 0.76f, 0.62f, 1}, shirt{0.15f, 0.35f, 0.8f, 1}, jeans{0.12f, 0.18f, 0.35f, 1};
  p.rect(around(x - 45 * s, y - 230 * s, 70 * s, 260 * s), jeans);
  p.rect(around(x + 45 * s, y - 230 * s, 70 * s, 260 * s), jeans);
  p.rect(around(x, y + 60 * s, 220 * s, 320 * s), shirt);
  p.rect(around(x - 140 * s, y + 70 * s, 60 * s, 260 * s), shirt);
  p.rect(around(x + 140 * s, y + 70 * s, 60 * s, 260 * s), skin);
  p.image(around(x, y + 300 * s, 160 * s, 160 * s), sprites::disc(), skin);
  p.rect(around(x, y + 365 * s, 170 * s, 40 * s), {0.35f, 0.22f, 0.12f, 1});
}

void countdown(ReelPainter& p, double t) {
  // Halfway, at t = 1.2, 1.5 is left: the digit is 2 and the ring 670 wide. Each digit holds for
  // 0.8 s, in step with the soundtrack's ticks, while the ring closes towards 220, just inside the
  // 240 target.
  const double left = std::max(0.0, 3 * (1 - t / kPunchAt));
  const float ring = 220 + 900 * static_cast<float>(left / 3);
  p.image(around(0, -60, 240, 240), sprites::target(), kWhite);
  if (t < kPunchAt) {
    p.image(around(0, -60, ring, ring), sprites::ring(), {1, 1, 1, 0.9f});
    const int digit = static_cast<int>(std::ceil(left));
    p.image(around(0, 470, 220, 220), sprites::numeral(digit), kWhite);
  }
}

// The flash has faded by 3.4 but the words stay until 3.9, which is finale's start at 3.5 plus its
// fade of 0.4; move these together.
void punch(ReelPainter& p, double t, const Words& w) {
  // Gone under the end card, which covers the whole picture once it is in.
  if (t < kPunchAt || t >= 3.9) return;
  const float f = phase(t, kPunchAt, 0.35);
  const float fade = 1 - phase(t, kPunchAt + 0.4, 0.6);
  if (fade > 0) p.image(around(0, -60, 250 + 700 * f, 250 + 700 * f), sprites::burst(), faded(kGold, fade));
  const float pop = 0.6f + 0.4f * phase(t, kPunchAt, 0.2);
  p.text(w.grade, around(0, 450, 1000, 200), w.gradeSize * pop, TextAlign::Center, kGold, true);
  p.text("+0.00012", around(0, -420, 900, 160), 120, TextAlign::Center, kWhite, true);
}

void stars(ReelPainter& p, double t) {
  for (int k = 0; k < 3; ++k) {
    const double at = 3.0 + 0.25 * k;
    if (t < at) continue;
    const float size = 190 * (0.5f + 0.5f * phase(t, at, 0.2));
    p.image(around(-230 + 230 * static_cast<float>(k), 220, size, size), sprites::star(), kGold);
  }
}

// The last second and a half: three stage cards and the call to play.
void finale(ReelPainter& p, double t, const Words& w) {
  const float in = phase(t, 3.5, 0.4);
  if (in <= 0) return;
  p.rect({-540, -960, 1080, 1920}, {0.03f, 0.04f, 0.1f, in});
  const int places[] = {1, 37, 78};
  for (int k = 0; k < 3; ++k) {
    // The cards slide in from 600 to the right and settle at -330, 0 and 330, which leaves gaps of
    // 30.
    const float x = -330 + 330 * static_cast<float>(k) + (1 - in) * 600;
    p.rect(around(x, 60, 300, 520), faded(kWhite, in));
    p.image(around(x, 60, 280, 500), sprites::preview(places[k]), faded(kWhite, in));
  }
  p.text(w.stages, around(0, 450, 1000, 160), w.stagesSize, TextAlign::Center, faded(kGold, in), true);
  p.text(w.punchLine, around(0, -300, 1000, 100), w.punchLineSize, TextAlign::Center, faded(kWhite, in),
         true);
  const float pulse = 1 + 0.05f * static_cast<float>(std::sin(t * 9));
  p.rect(around(0, -500, 560 * pulse, 150 * pulse), faded(kGold, in));
  p.text(w.play, around(0, -500, 560, 150), w.playSize * pulse, TextAlign::Center, {0.08f, 0.06f, 0.2f, in},
         true);
}

// Later calls cover earlier ones: the finale hides the whole street, and the title comes after it
// so that it stays visible on the end card.
void paint(ReelPainter& p, double t, const Words& w) {
  street(p, t);
  enemy(p, t);
  countdown(p, t);
  punch(p, t, w);
  stars(p, t);
  finale(p, t, w);
  const float drop = 1 - phase(t, 0, 0.4);
  p.text("BRAKKON", around(0, 670 + 300 * drop, 1000, 200), 160, TextAlign::Center, kGold, true);
}

// Adds `clip` into `mix` from `at` seconds, resampled to the mix's rate.
void mixIn(std::vector<float>& mix, int rate, const platform::ClipRef& clip, double at, float volume) {
  if (!clip || clip->sampleRate <= 0 || clip->channels <= 0) return;
  const std::size_t frames = clip->samples.size() / static_cast<std::size_t>(clip->channels);
  const auto start = static_cast<std::size_t>(at * rate);
  for (std::size_t i = start; i < mix.size(); ++i) {
    // Takes the nearest earlier frame without interpolation: a 22050 Hz clip in a 44100 Hz mix
    // uses each frame twice. The sound stops where the clip or the mix ends.
    const auto src = static_cast<std::size_t>(static_cast<double>(i - start) * clip->sampleRate / rate);
    if (src >= frames) break;
    // Only the first channel is read. Sums may pass 1 here; soundtrack clamps them once everything
    // is mixed.
    mix[i] += volume * clip->samples[src * static_cast<std::size_t>(clip->channels)] / 32768.f;
  }
}

platform::ClipRef soundtrack() {
  static platform::ClipRef made;
  if (made) return made;
  constexpr int kRate = 44100;
  std::vector<float> mix(static_cast<std::size_t>(kLength * kRate), 0.f);
  mixIn(mix, kRate, musicTrack(1), 0, 0.35f);
  mixIn(mix, kRate, sounds::gong(), 0, 0.7f);
  const auto tick = makeTone("houseVideoTick", "a countdown tick", 1320, 0.09f, 0.5f);
  for (int k = 0; k < 3; ++k) mixIn(mix, kRate, tick, kPunchAt / 3 * k, 1);
  mixIn(mix, kRate, makeTone("houseVideoPunch", "a punch landing", 70, 0.35f, 0.95f), kPunchAt, 1);
  mixIn(mix, kRate, sounds::highScore1(), kPunchAt + 0.3, 0.8f);
  mixIn(mix, kRate, sounds::gameClear(), 3.0, 0.8f);
  mixIn(mix, kRate, sounds::highScore2(), 3.7, 0.7f);
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = "houseVideo";
  clip->description = "the house video's soundtrack";
  clip->sampleRate = kRate;
  clip->channels = 1;
  clip->samples.reserve(mix.size());
  // The clamp must come before the cast, as a loud sum such as 1.3 would not fit in 16 bits.
  for (float v : mix) clip->samples.push_back(static_cast<std::int16_t>(std::clamp(v, -1.f, 1.f) * 32767.f));
  made = clip;
  return made;
}

}  // namespace

platform::HouseVideoReel houseVideoReel(bool japanese) {
  platform::HouseVideoReel reel;
  const Words& w = japanese ? kJapanese : kEnglish;
  // The captured reference stays valid because `w` names one of the two namespace-level constants;
  // a local copy would dangle once this function returns.
  reel.paint = [&w](ReelPainter& p, double t) { paint(p, t, w); };
  reel.soundtrack = soundtrack;
  if (japanese) {
    reel.adBadge = "広告";
    reel.skip = "スキップ";
    reel.skipIn = [](int seconds) { return "あと" + std::to_string(seconds) + "秒"; };
    reel.secondsLeft = [](int seconds) { return std::to_string(seconds) + "秒"; };
  }
  return reel;
}

const char* houseBannerLine(bool japanese) {
  // The bytes C2 B7 are a middle dot in UTF-8. The space after them also ends the hex escape,
  // which would swallow a hex digit placed there.
  return japanese ? "BRAKKON \xC2\xB7 300ステージ \xC2\xB7 ゼロで打て"
                  : "BRAKKON \xC2\xB7 300 stages \xC2\xB7 hit zero";
}

}  // namespace content
