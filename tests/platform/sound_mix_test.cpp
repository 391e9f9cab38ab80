// The mix: levels, headroom and the limiter, clips at other rates and channel counts, loops,
// one-shots and the cap on voices.
#include "platform/sound_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::AudioClip;
using platform::ClipRef;
using platform::SoundMix;

// Nothing is checked here, so an empty sample list, zero channels or an absurd rate passes
// straight through to the mixer. The refusal test depends on that. Stereo samples are interleaved,
// left first.
ClipRef clip(std::vector<std::int16_t> samples, int rate = 44100, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->name = "test";
  c->sampleRate = rate;
  c->channels = channels;
  c->samples = std::move(samples);
  return c;
}

// A square wave at full scale: the loudest a clip can be, every sample.
ClipRef loud(double seconds, int rate = 44100) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
  // The sign flips every 50 samples. Using -32767 rather than -32768 keeps both halves equally
  // loud, so the peak doesn't depend on which half is heard.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 32767 : -32767;
  return clip(std::move(s), rate);
}

float peakOf(const std::vector<float>& v) {
  float p = 0;
  for (float s : v) p = std::max(p, std::fabs(s));
  return p;
}

std::vector<float> render(SoundMix& m, std::size_t frames) {
  // The buffer is interleaved, one float per channel in each frame. Each call carries on where the
  // last one stopped, so rendering is also how these tests let time pass.
  std::vector<float> out(frames * static_cast<std::size_t>(m.channels()));
  m.render(out.data(), frames);
  return out;
}

TEST(SoundMix, OneLoudSoundKeepsItsLevelAndSeveralAreLimitedUnderTheCeilingThenRecover) {
  SoundMix m(44100, 2);
  ASSERT_EQ(m.start(1, loud(2), 1, false), "");
  auto alone = render(m, 4410);
  EXPECT_NEAR(peakOf(alone), SoundMix::kMasterGain, 1e-3f);
  EXPECT_EQ(m.limiterGain(), 1.f);

  // Three more full-scale sounds at once: the sum would be 2.8 times full scale.
  std::string why;
  // Each one-shot lasts 0.5 s, or 22050 frames, exactly what the next render covers. The first
  // sound has 88200 frames and the whole test renders 74970, so it is still playing at the last
  // check.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.startOneShot(loud(0.5), 1, why));
  auto together = render(m, 22050);
  EXPECT_LE(peakOf(together), SoundMix::kCeiling);
  EXPECT_GT(peakOf(together), SoundMix::kCeiling * 0.99f) << "the limiter turns down only as far as needed";
  // Bringing 2.8 down even to 1.0 takes a gain of about 0.36, so 0.5 leaves room.
  EXPECT_LT(m.limiterGain(), 0.5f);

  // The one-shots have ended; within a second the lone sound is back at its own level.
  render(m, 44100);
  EXPECT_GT(m.limiterGain(), 0.99f);
  auto after = render(m, 4410);
  EXPECT_NEAR(peakOf(after), SoundMix::kMasterGain, 0.01f);
}

TEST(SoundMix, TheInt16OutputNeverReachesFullScale) {
  SoundMix m(48000, 2);
  std::string why;
  for (int i = 0; i < 10; ++i) m.startOneShot(loud(0.2), 1, why);
  std::vector<std::int16_t> out(9600 * 2);
  m.render(out.data(), 9600);
  int peak = 0;
  for (std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 32767);
  // The lower bound stops a silent or far too quiet mix from passing.
  EXPECT_GT(peak, 29000);
}

TEST(SoundMix, ClipsAtOtherRatesLastTheirLengthAndChannelsLandWhereTheyBelong) {
  struct Case {
    const char* name;
    int rate;
    std::size_t frames;       // the clip's
    std::size_t heardFrames;  // at 44100
  };
  // The heard length is frames * 44100 / rate: 441 frames at 22050 give 882, and 882 at 88200 give
  // 441.
  const Case cases[] = {
      {"same rate", 44100, 441, 441}, {"half rate", 22050, 441, 882}, {"double", 88200, 882, 441}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMix m(44100, 2);
    ASSERT_EQ(m.start(3, clip(std::vector<std::int16_t>(c.frames, 16384), c.rate), 1, false), "");
    // Rendering stops two frames short of the end and the later four frames cross it, so
    // resampling may round the length by a frame or so.
    auto out = render(m, c.heardFrames - 2);
    EXPECT_TRUE(m.playing(3));
    EXPECT_NEAR(out[0], 0.5f * SoundMix::kMasterGain, 1e-3f);
    EXPECT_EQ(out[0], out[1]) << "a mono clip is heard on both sides";
    render(m, 4);
    EXPECT_FALSE(m.playing(3));
  }
  // A stereo clip keeps its sides; volume scales it.
  SoundMix m(44100, 2);
  // Two stereo frames, looped. On the left 16384 / 32768 * 0.5 gives 0.25, on the right -8192
  // gives -0.125, both before the master gain.
  m.start(1, clip({16384, -8192, 16384, -8192}, 44100, 2), 0.5f, true);
  auto out = render(m, 8);
  EXPECT_NEAR(out[0], 0.25f * SoundMix::kMasterGain, 1e-3f);
  EXPECT_NEAR(out[1], -0.125f * SoundMix::kMasterGain, 1e-3f);
  EXPECT_TRUE(m.playing(1)) << "a loop outlasts its clip";
  m.setVolume(1, 0);
  EXPECT_EQ(peakOf(render(m, 8)), 0.f);
  m.stop(1);
  EXPECT_FALSE(m.playing(1));
}

TEST(SoundMix, DamagedClipsAreRefusedWithAReasonAndLeaveTheVoiceSilent) {
  SoundMix m(44100, 2);
  // A loop is started first so that the refused start has something to cut.
  m.start(2, loud(1), 1, true);
  EXPECT_NE(m.start(2, clip({}, 44100, 1), 1, false), "") << "no samples";
  EXPECT_FALSE(m.playing(2)) << "what the voice played before is cut";
  EXPECT_NE(m.start(2, clip({1, 2}, 44100, 0), 1, false), "");
  EXPECT_NE(m.start(2, clip({1, 2}, 10, 1), 1, false), "");
  EXPECT_NE(m.start(2, nullptr, 1, false), "");
  std::string why;
  EXPECT_FALSE(m.startOneShot(clip({}, 44100, 1), 1, why));
  EXPECT_NE(why, "");
  EXPECT_EQ(m.voices(), 0u);
}

TEST(SoundMix, AStormOfOneShotsCutsTheOldestButNeverASourcesVoice) {
  SoundMix m(44100, 2);
  // This voice is the oldest of all, so cutting purely by age would end it first.
  m.start(0, loud(10), 0.2f, true);
  std::string why;
  std::optional<int> first = m.startOneShot(loud(5), 1, why);
  ASSERT_TRUE(first);
  // No frames are rendered in between, so no voice ends by itself and the cap must do the cutting.
  for (std::size_t i = 0; i < SoundMix::kMaxVoices + 10; ++i) m.startOneShot(loud(5), 1, why);
  EXPECT_LE(m.voices(), SoundMix::kMaxVoices);
  EXPECT_TRUE(m.playing(0));
  EXPECT_FALSE(m.playing(*first));
  EXPECT_LE(peakOf(render(m, 1000)), SoundMix::kCeiling);
}

}  // namespace
