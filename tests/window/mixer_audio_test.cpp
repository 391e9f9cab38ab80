// Sound through the device SDL2_mixer opens, on SDL's dummy driver, which plays to nowhere in
// real time: sources on their own voices, one-shots beside them, damaged clips, and opening
// without a device.
#include "platform/window/mixer_audio.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio.h"
#include "platform/window/mixer_device.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::WindowTest;

// Makes a sine with samples interleaved by frame, the same value in every channel. At 44100 Hz,
// 0.05 seconds in stereo is 2205 frames and 4410 samples. The peak of 8000 stays well inside the
// 16-bit range. The phase advances per frame, so a higher rate also raises the pitch.
ClipRef tone(const std::string& name, double seconds, int rate = 22050, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = rate;
  c->channels = channels;
  auto frames = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch)
      c->samples.push_back(static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05)));
  return c;
}

// Waits, in real time, for a condition the audio thread brings about.
bool eventually(const std::function<bool()>& cond, double seconds = 3) {
  // The steady clock keeps the deadline right even if the system time is changed during the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look after the deadline, so a condition met during the final sleep still counts.
  return cond();
}

class MixerSound : public WindowTest {
 protected:
  AudioSource* a = nullptr;
  AudioSource* b = nullptr;
  void SetUp() override {
    open(540, 960, true);
    ASSERT_TRUE(face().hasSound());
    show([this](Scene& s) {
      a = s.createObject("A")->addComponent<AudioSource>();
      b = s.createObject("B")->addComponent<AudioSource>();
    });
    ASSERT_TRUE(dynamic_cast<MixerAudio*>(&engine().audio()));
  }
};

TEST_F(MixerSound, EachSourcePlaysStopsAndEndsOnItsOwnVoice) {
  a->clip = tone("long", 2);
  b->clip = tone("short", 0.05, 44100, 2);
  a->play();
  b->play();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  // The short clip ends by itself; stopping the long one ends it at once.
  EXPECT_TRUE(eventually([&] { return !b->isPlaying(); }));
  EXPECT_TRUE(a->isPlaying());
  a->stop();
  EXPECT_FALSE(a->isPlaying());
  // The log reads as it does headless.
  int plays = 0;
  for (const Json& e : engine().events().pending())
    if (const Json* action = e.find("action"); action && action->scalarText() == "play") ++plays;
  EXPECT_EQ(plays, 2);
}

TEST_F(MixerSound, ALoopOutlastsItsClipAndAOneShotLeavesTheSourceFree) {
  a->clip = tone("blip", 0.03);
  a->loop = true;
  a->play();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(a->isPlaying());
  a->stop();
  b->playOneShot(tone("one-shot", 1));
  EXPECT_FALSE(b->isPlaying());
  // Playing again cuts what played before on the same source.
  a->loop = false;
  a->clip = tone("again", 1);
  a->play();
  a->play();
  EXPECT_TRUE(a->isPlaying());
  // The device keeps pulling the mix: a short clip played now is heard to its end.
  b->clip = tone("after", 0.05);
  b->play();
  EXPECT_TRUE(eventually([&] { return !b->isPlaying(); }));
}

TEST_F(MixerSound, DamagedClipsAreLoggedOnceAndStaySilent) {
  auto noChannels = std::make_shared<AudioClip>();
  noChannels->name = "broken";
  // Has samples but no channels to divide them among; the other clip has no samples at all.
  noChannels->channels = 0;
  noChannels->samples.assign(100, 0);
  auto empty = std::make_shared<AudioClip>();
  empty->name = "empty";
  for (const ClipRef& clip : {ClipRef(noChannels), ClipRef(empty)}) {
    a->clip = clip;
    // Three attempts per clip, two through play() and one as a one-shot, must leave one log entry.
    // The total is therefore 2 and not 6.
    a->play();
    a->play();
    b->playOneShot(clip);
    EXPECT_FALSE(a->isPlaying()) << clip->name;
  }
  int logged = 0;
  for (const Json& e : engine().events().pending())
    if (e.find("text") && e.find("text")->scalarText().find("cannot be played") != std::string::npos)
      ++logged;
  EXPECT_EQ(logged, 2);
}

TEST(MixerDevice, FallsBackToTheDummyDriverWhenTheDeviceFails) {
  // SDL reads its driver from this variable, so an unknown name makes the first attempt fail on
  // any machine, with or without sound hardware.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string report;
  auto device = MixerDevice::open(report);
  ASSERT_TRUE(device) << report;
  EXPECT_EQ(device->driver(), "dummy");
  // The fallback must not be silent: the report has to name the driver used instead.
  EXPECT_NE(report.find("dummy"), std::string::npos);
  EXPECT_GT(device->frequency(), 0);
}

}  // namespace
