#include "content/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 12;
constexpr double kPi = 3.14159265358979323846;

const platform::AudioClip& track(int k) {
  static const platform::AudioClip empty;
  platform::ClipRef clip = content::musicTrack(k);
  return clip ? *clip : empty;
}

std::string nameOf(int k) {
  char name[8];
  std::snprintf(name, sizeof name, "bgm%02d", k);
  return name;
}

// One channel of a clip as -1..1.
std::vector<double> channel(const platform::AudioClip& c, int ch) {
  std::vector<double> x;
  for (std::size_t i = static_cast<std::size_t>(ch); i < c.samples.size();
       i += static_cast<std::size_t>(c.channels))
    x.push_back(c.samples[i] / 32768.0);
  return x;
}

// All channels averaged, for measures of the music rather than of one side.
std::vector<double> mono(const platform::AudioClip& c) {
  std::vector<double> sum(c.samples.size() / static_cast<std::size_t>(std::max(c.channels, 1)));
  for (int ch = 0; ch < c.channels; ++ch) {
    const std::vector<double> x = channel(c, ch);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += x[i] / c.channels;
  }
  return sum;
}

double dB(double level) { return 20 * std::log10(std::max(level, 1e-12)); }

double rms(const std::vector<double>& x, std::size_t from, std::size_t count) {
  double e = 0;
  for (std::size_t i = from; i < from + count; ++i) e += x[i] * x[i];
  return std::sqrt(e / static_cast<double>(count));
}

double percentile(std::vector<double> v, double p) {
  const auto at = v.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

// The number in the description just before `unit` ("120 bpm", "4/4"), or -1.
double numberBefore(const std::string& text, const std::string& unit) {
  const std::size_t at = text.find(unit);
  if (at == std::string::npos || at == 0) return -1;
  std::size_t start = at;
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.'))
    --start;
  return start == at ? -1 : std::stod(text.substr(start, at - start));
}

double bpmOf(int k) { return numberBefore(track(k).description, " bpm"); }

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t j = 0; j < len / 2; ++j, w *= turn) {
        const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
}

// How a track's first seconds share their energy among eight octaves from 40 Hz, in dB of the
// whole: the rough colour of its sound.
std::vector<double> octaveProfile(const platform::AudioClip& c, double seconds) {
  constexpr std::size_t kSize = 2048;
  const std::vector<double> x = mono(c);
  std::vector<double> bands(8, 1e-12);
  const auto end = std::min(x.size(), static_cast<std::size_t>(seconds * c.sampleRate));
  for (std::size_t start = 0; start + kSize <= end; start += kSize / 2) {
    std::vector<std::complex<double>> a(kSize);
    for (std::size_t i = 0; i < kSize; ++i) a[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * kPi * i / kSize));
    fft(a);
    for (std::size_t i = 1; i < kSize / 2; ++i) {
      const double hz = static_cast<double>(i) * c.sampleRate / kSize;
      const int band = static_cast<int>(std::floor(std::log2(hz / 40)));
      if (band >= 0 && band < 8) bands[static_cast<std::size_t>(band)] += std::norm(a[i]);
    }
  }
  double total = 0;
  for (double b : bands) total += b;
  for (double& b : bands) b = 10 * std::log10(b / total);
  return bands;
}

TEST(MusicTrack, EveryTrackIsALoopOfTheExpectedShape) {
  for (int k = 1; k <= kTracks; ++k) {
    SCOPED_TRACE(nameOf(k));
    ASSERT_NE(content::musicTrack(k), nullptr);
    const platform::AudioClip& c = track(k);
    EXPECT_EQ(c.name, nameOf(k));
    EXPECT_EQ(c.description.rfind(nameOf(k) + ": ", 0), 0u) << c.description;
    EXPECT_TRUE(c.sampleRate == 22050 || c.sampleRate == 44100) << c.sampleRate;
    EXPECT_TRUE(c.channels == 1 || c.channels == 2) << c.channels;
    EXPECT_EQ(c.samples.size() % static_cast<std::size_t>(c.channels), 0u);
    EXPECT_GE(c.length(), 20.0);
    EXPECT_LE(c.length(), 40.0);
  }
}

// The engine loops a track end to start, so it must hold whole bars at the tempo its description
// gives: otherwise the beat stumbles at every repeat.
TEST(MusicTrack, LoopHoldsWholeBarsAtItsTempo) {
  for (int k = 1; k <= kTracks; ++k) {
    const platform::AudioClip& c = track(k);
    SCOPED_TRACE(c.description);
    const double bpm = bpmOf(k), beats = numberBefore(c.description, "/4");
    ASSERT_GT(bpm, 0);
    ASSERT_GT(beats, 0);
    const double bars = c.length() / (beats * 60 / bpm);
    EXPECT_NEAR(bars, std::round(bars), 1e-3);
    EXPECT_GE(std::round(bars), 16);
    EXPECT_LE(std::round(bars), 32);
  }
}

TEST(MusicTrack, PeaksNearMinusThreeDecibelsAndNeverClips) {
  for (int k = 1; k <= kTracks; ++k) {
    SCOPED_TRACE(nameOf(k));
    const std::vector<std::int16_t>& s = track(k).samples;
    ASSERT_FALSE(s.empty());
    int top = 0;
    for (std::int16_t v : s) top = std::max(top, std::abs(static_cast<int>(v)));
    EXPECT_LT(top, 32767);
    EXPECT_NEAR(dB(top / 32768.0), -3, 0.5);
  }
}

// Loud enough overall, and no second of it falls silent (a part that drops out, a section that
// renders nothing).
TEST(MusicTrack, IsAudibleAllTheWayThrough) {
  for (int k = 1; k <= kTracks; ++k) {
    SCOPED_TRACE(nameOf(k));
    const platform::AudioClip& c = track(k);
    const std::vector<double> x = mono(c);
    ASSERT_FALSE(x.empty());
    EXPECT_GT(dB(rms(x, 0, x.size())), -24);
    const auto second = static_cast<std::size_t>(c.sampleRate);
    for (std::size_t from = 0; from + second <= x.size(); from += second)
      EXPECT_GT(dB(rms(x, from, second)), -40) << "at " << from / second << " s";
  }
}

// Across the loop point the wave must carry on as smoothly as it does anywhere inside the track:
// a tail cut off at the end or a note starting mid-swing at the top would be a click.
TEST(MusicTrack, LoopPointIsAsSmoothAsTheRestOfTheTrack) {
  for (int k = 1; k <= kTracks; ++k) {
    const platform::AudioClip& c = track(k);
    for (int ch = 0; ch < c.channels; ++ch) {
      SCOPED_TRACE(nameOf(k) + " channel " + std::to_string(ch));
      const std::vector<double> x = channel(c, ch);
      ASSERT_GT(x.size(), 2u);
      const std::size_t n = x.size();
      std::vector<double> steps, bends;
      for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
      for (std::size_t i = 1; i + 1 < n; ++i) bends.push_back(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
      EXPECT_LE(std::abs(x[0] - x[n - 1]), percentile(steps, 0.99));
      EXPECT_LE(std::abs(x[1] - 2 * x[0] + x[n - 1]), percentile(bends, 0.999));
      EXPECT_LE(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), percentile(bends, 0.999));
    }
  }
}

// Each stage must sound like its own place: over the first four seconds, no two tracks spread
// their energy over the octaves alike.
TEST(MusicTrack, EveryPairOfTracksSoundsDifferent) {
  std::vector<std::vector<double>> profiles;
  for (int k = 1; k <= kTracks; ++k) profiles.push_back(octaveProfile(track(k), 4));
  for (int a = 0; a < kTracks; ++a) {
    for (int b = a + 1; b < kTracks; ++b) {
      double d = 0;
      for (std::size_t i = 0; i < 8; ++i) d += std::pow(profiles[a][i] - profiles[b][i], 2);
      EXPECT_GT(std::sqrt(d / 8), 1.0) << nameOf(a + 1) << " and " << nameOf(b + 1) << " sound alike";
    }
  }
}

// The zombie towns (6..10) get faster as they get tenser, the alien finale (11) is the fastest
// of all and the menu piece (12) the slowest.
TEST(MusicTrack, TempoFollowsTheStagesTension) {
  for (int k = 7; k <= 10; ++k) EXPECT_GT(bpmOf(k), bpmOf(k - 1)) << nameOf(k);
  for (int k = 1; k <= kTracks; ++k) {
    if (k != 11) {
      EXPECT_GT(bpmOf(11), bpmOf(k)) << nameOf(k);
    }
    if (k != 12) {
      EXPECT_LT(bpmOf(12), bpmOf(k)) << nameOf(k);
    }
  }
}

TEST(MusicTrack, NumbersOutsideOneToTwelveGiveNoClip) {
  for (int k : {0, 13, -1, 100, INT_MIN, INT_MAX}) EXPECT_EQ(content::musicTrack(k), nullptr) << k;
}

TEST(MusicTrack, IsBuiltOnceAndSharedAfterwards) {
  for (int k = 1; k <= kTracks; ++k) {
    const platform::ClipRef first = content::musicTrack(k);
    EXPECT_EQ(content::musicTrack(k).get(), first.get()) << nameOf(k);
    if (k > 1) {
      EXPECT_NE(content::musicTrack(k - 1).get(), first.get()) << nameOf(k);
    }
  }
}

#if GTEST_HAS_DEATH_TEST
// A track asked for by a caller that plays it once is not kept when no stage has made it: it is
// given back with the caller's last reference. Once a stage has made it, that one is shared.
// Either way the sound is the kept track's, sample for sample. Run in a fresh process, where no
// other test has made the track yet.
TEST(MusicTrack, AnUnkeptTrackIsGivenBackUnlessAStageKeepsIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        constexpr int k = 3;
        platform::ClipRef unkept = content::musicTrackUnkept(k);
        if (!unkept || unkept->samples.empty()) std::_Exit(1);
        const std::vector<std::int16_t> heard = unkept->samples;
        const std::weak_ptr<const platform::AudioClip> left = unkept;
        unkept.reset();
        if (!left.expired()) std::_Exit(2);
        const platform::ClipRef kept = content::musicTrack(k);
        if (!kept || kept->samples != heard) std::_Exit(3);
        if (content::musicTrackUnkept(k) != kept) std::_Exit(4);
        if (content::musicTrackUnkept(0) != nullptr || content::musicTrackUnkept(13) != nullptr)
          std::_Exit(5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
