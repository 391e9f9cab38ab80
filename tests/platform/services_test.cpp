// The engine's services: random numbers, the device (language, files, URLs, screen captures),
// the house advert and banner, the desktop share, the settings files and the event log.
#include "platform/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/app_settings.h"
#include "platform/child_processes.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/event_log.h"
#include "platform/input.h"
#include "platform/png_writer.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using enginetest::EngineTest;
using enginetest::Probe;
using enginetest::TempFolder;
using platform::GameObject;
using platform::Json;
using platform::Random;
using platform::Scene;
using platform::ShowResult;

// Gives an event's member as text, so that numbers, flags and strings can all be compared as
// strings. A missing key gives "<absent>", which makes a failed expectation readable where a null
// pointer would have crashed the test.
std::string field(const Json& e, const std::string& key) {
  const Json* v = e.find(key);
  return v ? v->scalarText() : "<absent>";
}

// ---- Random ----

TEST(RandomRange, AClosedFloatRangeReachesBothEnds) {
  struct Case {
    float min, max;
  };
  // nextafter gives the smallest float above 1, so the range between the two holds exactly two
  // values and a thousand draws must meet both. A range that left out either end would fail here,
  // though over a wide range it would hardly ever be noticed.
  const float one = 1, nextAfterOne = std::nextafter(1.f, 2.f);
  // The third case has its bounds the wrong way round, which is why the checks below order them
  // with min and max first. Where both bounds are equal, the two counts look at the same single
  // value.
  const Case cases[] = {{one, one}, {one, nextAfterOne}, {nextAfterOne, one}, {-2, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    Random r(7);
    std::set<float> seen;
    for (int i = 0; i < 1000; ++i) {
      float v = r.range(c.min, c.max);
      ASSERT_GE(v, std::min(c.min, c.max));
      ASSERT_LE(v, std::max(c.min, c.max));
      seen.insert(v);
    }
    EXPECT_EQ(seen.count(c.min), 1u);
    EXPECT_EQ(seen.count(c.max), 1u);
  }
}

TEST(RandomRange, AFloatRangeSpreadsOverItsWidth) {
  // With a fixed seed the counts are the same on every run. About 5000 draws are expected on each
  // side with a standard deviation of 50, so the bound of 4500 leaves ten deviations of room.
  Random r(3);
  int low = 0, high = 0;
  for (int i = 0; i < 10000; ++i) {
    float v = r.range(-1.f, 1.f);
    ASSERT_GE(v, -1.f);
    ASSERT_LE(v, 1.f);
    (v < 0 ? low : high)++;
  }
  EXPECT_GT(low, 4500);
  EXPECT_GT(high, 4500);
}

TEST(RandomRange, AnIntRangeNeverAnswersItsMaximum) {
  struct Case {
    int min, max;
    // The whole set expected, compared for equality: a value outside the range fails the case, and
    // so does a value inside it that was never drawn.
    std::set<int> values;
  };
  const Case cases[] = {
      {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}},
      {5, 6, {5}},       {5, 5, {5}},  // empty range: the minimum
      {5, 2, {5}},       {INT32_MAX - 1, INT32_MAX, {INT32_MAX - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    Random r(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.range(c.min, c.max));
    EXPECT_EQ(seen, c.values);
  }
  // The widest range an int can give: INT32_MAX - INT32_MIN is 4294967295, which does not fit in
  // an int, so the width cannot be worked out in plain int arithmetic.
  Random r(5);
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(INT32_MIN, INT32_MAX);
    ASSERT_NE(v, INT32_MAX);
  }
}

TEST(RandomRange, ASeedReproducesItsSequence) {
  // Takes integers on even turns and floats on odd ones, so both kinds of range are drawn from one
  // sequence. The generator comes in by reference: each call to draw carries on from where the
  // last one stopped.
  auto draw = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i)
      out.push_back(i % 2 ? r.range(0.f, 100.f) : static_cast<float>(r.range(0, 1000)));
    return out;
  };
  Random a(42), b(42), c(43);
  std::vector<float> first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // By now c has made twenty draws from seed 43. Seeding must discard all of that state, or its
  // next draws would not match those of a fresh generator seeded with 42.
  c.seed(42);
  EXPECT_EQ(first, draw(c));
}

TEST(RandomRange, TheEnginesGeneratorStartsFromTheConfiguredSeed) {
  TempFolder f;
  platform::EngineConfig cfg = enginetest::quietConfig(f.path());
  cfg.seed = 99;
  platform::Engine e(cfg);
  // Compared draw by draw with a generator of its own. If building the engine used up even one
  // number, the two sequences would be a step apart from the first comparison on.
  Random expected(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(e.random().range(0, 1 << 30), expected.range(0, 1 << 30));
}

// ---- Device ----

TEST(DeviceLanguage, ALocaleCodeNamesItsLanguage) {
  struct Case {
    const char* code;
    const char* language;
  };
  // The language is what stands before the first underscore, hyphen, dot or at sign, in either
  // case: "EN-us" is English. Codes that name no known language, the plain "C" and "POSIX" locales
  // among them, answer "Unknown" rather than a default language.
  const Case cases[] = {
      {"ja_JP.UTF-8", "Japanese"},
      {"ja", "Japanese"},
      {"en_US", "English"},
      {"en_GB.UTF-8", "English"},
      {"EN-us", "English"},
      {"fr", "French"},
      {"fr-FR", "French"},
      {"de_DE@euro", "German"},
      {"", "Unknown"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"xx_YY", "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Device::languageFromLocale(c.code), c.language) << c.code;
}

TEST(DeviceLanguage, TheEngineTakesTheConfiguredLanguage) {
  TempFolder f;
  platform::EngineConfig cfg = enginetest::quietConfig(f.path());
  // Set before the engine is built, since the engine takes its language from the configuration it
  // is given.
  cfg.language = "ja_JP.UTF-8";
  platform::Engine e(cfg);
  EXPECT_EQ(e.device().systemLanguage(), "Japanese");
}

using DeviceTest = EngineTest;

TEST_F(DeviceTest, FilesCanBeTestedAndDeleted) {
  const fs::path file = folder.path() / "note.txt";
  std::ofstream(file) << "x";
  platform::Device& d = engine.device();
  EXPECT_TRUE(d.fileExists(file));
  EXPECT_FALSE(d.fileExists(folder.path())) << "a folder is not a file";
  EXPECT_FALSE(d.fileExists(folder.path() / "missing.txt"));
  d.deleteFile(file);
  EXPECT_FALSE(fs::exists(file));
  d.deleteFile(file);  // already gone: not an error
  // Both calls are recorded, though the second found nothing to remove: the event tells what was
  // asked, not what changed.
  EXPECT_EQ(eventsOf("deleteFile").size(), 2u);
  EXPECT_EQ(d.persistentDataPath(), folder.path());
  EXPECT_EQ(d.resolveDataPath("a/b.png"), folder.path() / "a/b.png");
  // A relative path is taken from the data folder; an absolute one is used as it stands.
  EXPECT_EQ(d.resolveDataPath("/abs/c.png"), fs::path("/abs/c.png"));
}

// A stand-in for the desktop's URL handler that writes its arguments to a file.
class FakeOpener {
 public:
  // `exitCode` is what it answers: 0 when a handler took the URL, 3 or 4 when none did.
  explicit FakeOpener(const fs::path& dir, int exitCode = 0) : dir_(dir), log_(dir / "opened.txt") {
    // Bears the name of the real opener, so that a search of PATH finds this script in its place.
    const fs::path script = dir / "xdg-open";
    // printf repeats its format for each argument, so the file holds the argument count and then
    // every argument, each followed by a bar: one URL u gives "1|u|". The text goes to opened.tmp
    // and is then renamed, because opened() reads the log as soon as it exists and could otherwise
    // catch it half written.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << (dir / "opened.tmp").string()
                          << "\"\nmv \"" << (dir / "opened.tmp").string() << "\" \"" << log_.string()
                          << "\"\nexit " << exitCode << "\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* old = getenv("PATH");
    oldPath_ = old ? old : "";
    // The folder goes in front so that this script is found first; the old entries stay behind it
    // because the script itself needs mv.
    setenv("PATH", (dir.string() + ":" + oldPath_).c_str(), 1);
  }
  // PATH belongs to the whole process, so it is put back here. The opener must outlive any launch
  // that is meant to find it.
  ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
  // What the handler was given, waiting up to two seconds for it to run; empty if it never ran.
  std::string opened(std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) const {
    // The steady clock keeps the wait at its length even if the system's time is changed
    // meanwhile.
    auto until = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(log_) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return enginetest::readFile(log_);
  }

 private:
  fs::path dir_, log_;
  std::string oldPath_;
};

TEST_F(DeviceTest, HeadlessAUrlIsRecordedAndNotOpened) {
  FakeOpener opener(folder.path());
  engine.device().openUrl("https://example.com/brakkon");
  auto opened = eventsOf("openUrl");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(field(opened[0], "url"), "https://example.com/brakkon");
  // That nothing was launched can only be shown by waiting for it, so the wait is cut to 300 ms:
  // this call lasts its full time whenever the test passes.
  EXPECT_EQ(opener.opened(std::chrono::milliseconds(300)), "");
}

TEST_F(DeviceTest, AnOpenedUrlIsOneArgumentAndNothingInItRuns) {
  FakeOpener opener(folder.path());
  engine.device().launchUrls = true;
  // Holds what a shell would act on: an ampersand, a command substitution, a semicolon, a space
  // and quotes. Through a shell it would be split, or would run touch; handed straight to the
  // program it arrives as one argument, unchanged.
  const std::string url = "https://example.com/?a=1&b=$(touch pwned);x 'y'";
  engine.device().openUrl(url);
  EXPECT_EQ(opener.opened(), "1|" + url + "|");
  // The substitution names its file without a folder, so had it run, the file would be in the
  // current folder, which a child takes over from this process.
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// Children of this process that have ended and were never reaped.
int zombieChildren() {
  int n = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    // Many entries of /proc are not processes and have no such file, and a process may end between
    // the listing and the read; both are passed over.
    if (!std::getline(in, stat)) continue;
    // pid (name) state ppid ...: the name may hold spaces, so read after its closing bracket.
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // For "12 (a b) Z 7" this leaves " Z 7", from which the state Z and the parent 7 are read.
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid() && state == 'Z') ++n;
  }
  return n;
}

// However the opener ends, it is reaped within the frames that follow, not left a zombie until
// the next URL; when no handler took the URL, the failure is told (the window says it).
TEST_F(DeviceTest, AnOpenerIsReapedAndAUrlNoProgramTookIsTold) {
  struct Case {
    const char* name;
    int exitCode;
    bool installed, told;
  };
  const Case cases[] = {
      {"a handler took it", 0, true, false},
      {"no handler for the address", 3, true, true},
      {"the handler failed", 4, true, true},
      {"no opener on the desktop", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    FakeOpener opener(dir.path(), c.exitCode);
    if (!c.installed) {
      fs::remove(dir.path() / "xdg-open");
      // The temporary folder becomes the whole of PATH, so that an xdg-open installed on this
      // machine cannot be found either. The FakeOpener still puts the old PATH back at the end of
      // the case.
      setenv("PATH", dir.path().c_str(), 1);
    }
    std::vector<std::string> told;
    engine.device().launchUrls = true;
    // Set anew for each case, because it refers to that case's own vector.
    engine.device().onUrlNotOpened = [&told](const std::string& url) { told.push_back(url); };
    // The four cases share one engine, and eventsOf does not empty the log: without this, failures
    // from earlier cases would be counted again.
    engine.events().drain();
    engine.device().openUrl("appstream:com.brakkon.Brakkon");
    if (c.installed) {
      EXPECT_NE(opener.opened(), "");
    }
    // Frames are what reap the child, so they are run until none is left. 200 turns of 5 ms allow
    // about a second, after which the expectations below fail rather than the test hanging.
    for (int i = 0; i < 200 && engine.device().children().running() > 0; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine.device().children().running(), 0u);
    // Asks the system itself, since a child could have been dropped from the list that running()
    // counts without being reaped.
    EXPECT_EQ(zombieChildren(), 0);
    EXPECT_EQ(told.size(), c.told ? 1u : 0u);
    auto failed = eventsOf("openUrlFailed");
    ASSERT_EQ(failed.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(told[0], "appstream:com.brakkon.Brakkon");
      EXPECT_EQ(field(failed[0], "url"), "appstream:com.brakkon.Brakkon");
    }
  }
}

// A program started for the desktop blocks no signal, whatever the game's thread blocks (the
// window takes its termination signals on a thread of its own), and its end is told once.
TEST(ChildProcesses, AChildStartsWithNoSignalBlockedAndItsEndIsToldOnce) {
  TempFolder dir;
  const fs::path out = dir.path() / "status.txt";
  sigset_t term, before;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // A new process inherits the signal mask of the thread that starts it, and the mask survives
  // exec. Blocking SIGTERM here makes a child that kept this mask show it in its status.
  pthread_sigmask(SIG_BLOCK, &term, &before);
  platform::ChildProcesses children;
  std::vector<int> ended;
  // cp reads its own status (a shell would clear its mask as it starts, and hide the fault).
  ASSERT_TRUE(children.start({"cp", "/proc/self/status", out.string()},
                             [&ended](int code) { ended.push_back(code); }));
  ASSERT_TRUE(children.start({"sh", "-c", "exit 7"}, [&ended](int code) { ended.push_back(code); }));
  // A program that cannot be started is told by the false answer alone. Its callback is not
  // called, which is why ended holds two codes below and not three.
  EXPECT_FALSE(children.start({"brakkon-no-such-program"}, [&ended](int code) { ended.push_back(code); }));
  for (int i = 0; i < 400 && children.running() > 0; ++i) {
    children.reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The mask is put back before the checks, so that SIGTERM does not stay blocked for the tests
  // that follow.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // One more reap after both children have ended: an end that was told again would add a third
  // code.
  children.reap();
  // The two children may end in either order, so the codes are sorted before they are compared.
  std::sort(ended.begin(), ended.end());
  EXPECT_EQ(ended, (std::vector<int>{0, 7}));
  const std::string status = enginetest::readFile(out);
  // The line gives the blocked signals as a hexadecimal mask, signal n being bit n - 1. SIGTERM is
  // 15, so an inherited block would read 0000000000004000.
  EXPECT_NE(status.find("SigBlk:\t0000000000000000"), std::string::npos) << status;
}

TEST_F(DeviceTest, ACaptureIsWrittenAsPngAtTheEndOfTheFrameItWasAskedIn) {
  // Starts as true so that the test also fails if the update never runs and nothing sets it.
  bool existedDuringFrame = true;
  loadNew("Shot", [&](Scene& s) {
    auto* p = s.createObject("Shooter")->addComponent<Probe>();
    p->onUpdate = [&](Probe& self) {
      if (self.updates != 1) return;
      // Only asks for the capture. The path is relative to the data folder, and its "shots" folder
      // is not there yet, so writing the capture has to create it.
      self.engine().device().captureScreenshot("shots/first.png");
      existedDuringFrame = fs::exists(folder.path() / "shots/first.png");
    };
  });
  frames(1);
  const fs::path shot = folder.path() / "shots/first.png";
  EXPECT_FALSE(existedDuringFrame);
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_TRUE(enginetest::hasPngSignature(shot));
  auto requests = eventsOf("captureRequest");
  auto captures = eventsOf("capture");
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(captures.size(), 1u);
  // The event gives the resolved path, not the relative one that was asked for.
  EXPECT_EQ(field(captures[0], "path"), shot.string());
  EXPECT_EQ(field(captures[0], "ok"), "true");
  frames(1);
  EXPECT_EQ(eventsOf("capture").size(), 1u) << "a capture is written once";
}

TEST_F(DeviceTest, ACaptureThatCannotBeWrittenIsLogged) {
  loadNew("Shot", [](Scene&) {});
  // An ordinary file with the folder's name makes the path impossible to write to for any user.
  // Taking away permissions would not stop a test run as root.
  std::ofstream(folder.path() / "blocker") << "a file where a folder should be";
  engine.device().captureScreenshot("blocker/shot.png");
  frames(1);
  auto captures = eventsOf("capture");
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(field(captures[0], "ok"), "false");
  EXPECT_TRUE(logged("blocker/shot.png"));
}

// ---- The house rewarded video and banner ----

TEST(HouseVideo, ReadinessNeedsInitialisationReadinessAndNoVideoShowing) {
  struct Case {
    const char* name;
    bool initialized, ready, showing;
    bool answer;
  };
  const Case cases[] = {
      {"ready", true, true, false, true},
      {"not initialised", false, true, false, false},
      {"not ready", true, false, false, false},
      {"showing one", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::EventLog log;
    platform::HouseRewardedVideo v(log);
    if (c.initialized) v.initialize("game-1", true);
    // Set after initialize, so that each case has the readiness it names whatever initialize did
    // with it.
    v.ready = c.ready;
    // A video may be shown with no callback, and it counts as showing all the same.
    if (c.showing) v.show("rewardedVideo", nullptr);
    EXPECT_EQ(v.isReady("rewardedVideo"), c.answer);
    // Asking is recorded as well, with the answer given, so the newest event must be the isReady
    // call just above.
    const Json& last = log.pending().back();
    EXPECT_EQ(field(last, "call"), "isReady");
    EXPECT_EQ(field(last, "answer"), c.answer ? "true" : "false");
  }
}

using HouseVideoTest = EngineTest;

TEST_F(HouseVideoTest, TheOutcomeArrivesAtTheStartOfTheNextFrame) {
  struct Delivery {
    ShowResult result;
    std::int64_t frame;
    // How many updates the asking object had run when the outcome came. Together with the frame
    // number it tells a delivery before a frame's updates from one after them.
    int updatesBefore;
  };
  std::vector<Delivery> delivered;
  engine.video().initialize("game-1", false);
  // What the next video will answer, chosen before it is shown since there is no presenter here to
  // decide it.
  engine.video().outcome = ShowResult::Skipped;
  loadNew("Ads", [&](Scene& s) {
    s.createObject("Shop")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
      // Shown in the second update, so in frame 2. The outcome then comes in frame 3 before its
      // updates: frameCount is already 3 while updates is still 2.
      if (p.updates != 2) return;
      p.engine().video().show("rewardedVideo", [&delivered, &p](ShowResult r) {
        delivered.push_back({r, p.engine().frameCount(), p.updates});
      });
      EXPECT_TRUE(delivered.empty()) << "the outcome came during show";
      EXPECT_TRUE(p.engine().video().showing());
    };
  });
  frames(2);
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(engine.video().isReady("rewardedVideo"));
  frames(1);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].result, ShowResult::Skipped);
  EXPECT_EQ(delivered[0].frame, 3);
  EXPECT_EQ(delivered[0].updatesBefore, 2) << "delivered after the frame's updates, not at its start";
  EXPECT_FALSE(engine.video().showing());
  EXPECT_TRUE(engine.video().isReady("rewardedVideo"));
  frames(3);
  EXPECT_EQ(delivered.size(), 1u);

  std::vector<std::string> calls;
  for (const Json& e : eventsOf("advert")) calls.push_back(field(e, "call"));
  // The first isReady is the check made after frame 2, while the video was showing; the second
  // comes after the result. Asking showing() leaves no event, so the result is the fourth entry,
  // index 3.
  EXPECT_EQ(calls, (std::vector<std::string>{"initialize", "show", "isReady", "result", "isReady"}));
  EXPECT_EQ(field(eventsOf("advert")[3], "result"), "skipped");
}

// A video shown from a button: the click comes in the frame's pointer step, the outcome in the
// next frame.
TEST_F(HouseVideoTest, AVideoShownFromAButtonAnswersOnTheNextFrame) {
  std::vector<std::int64_t> deliveredOn;
  engine.video().initialize("game-1", false);
  loadNew("Ads", [&](Scene& s) {
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    GameObject* b = s.createObject("Watch", canvas);
    b->addComponent<platform::UIRect>()->size = {300, 100};
    b->addComponent<platform::Image>();
    b->addComponent<platform::Button>()->onClick = [&] {
      engine.video().show("rewardedVideo", [&](ShowResult) { deliveredOn.push_back(engine.frameCount()); });
    };
  });
  // A click needs both a press and a release on the button, here in frames 1 and 2. The video is
  // therefore shown in frame 2 and answers in frame 3.
  engine.input().push({platform::PointerEvent::Kind::Down, {540, 960}});
  frames(1);
  engine.input().push({platform::PointerEvent::Kind::Up, {540, 960}});
  frames(1);  // clicked here
  EXPECT_TRUE(deliveredOn.empty()) << "the outcome came in the frame of the click";
  frames(1);
  EXPECT_EQ(deliveredOn, (std::vector<std::int64_t>{3}));
}

TEST_F(HouseVideoTest, APresentedVideoAnswersWhenThePresenterIsDone) {
  std::function<void(ShowResult)> finish;
  // With a presenter set, the video waits for it instead of answering on the next frame by itself.
  // Keeping the done function lets the test choose when the video ends.
  engine.video().presenter = [&](std::function<void(ShowResult)> done) { finish = std::move(done); };
  engine.video().initialize("game-1", false);
  loadNew("Ads", [](Scene&) {});
  std::vector<ShowResult> results;
  engine.video().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  frames(5);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(engine.video().showing());
  ASSERT_TRUE(finish);
  // Calling done only leaves the result to be collected. The callback runs in the next frame, so
  // game code is never entered from inside the presenter's own call.
  finish(ShowResult::Failed);
  EXPECT_TRUE(results.empty());
  frames(1);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed}));
}

TEST_F(HouseVideoTest, APresenterThatAnswersTwiceIsHeardOnce) {
  std::function<void(ShowResult)> finish;
  engine.video().presenter = [&](std::function<void(ShowResult)> done) { finish = std::move(done); };
  engine.video().initialize("game-1", false);
  loadNew("Ads", [](Scene&) {});
  std::vector<ShowResult> results;
  engine.video().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  ASSERT_TRUE(finish);
  finish(ShowResult::Skipped);
  // Comes before any frame has delivered the first answer, so it must not replace it: Skipped is
  // what arrives, not Finished.
  finish(ShowResult::Finished);
  frames(3);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped}));
}

// Answers asked for by a scene that has been replaced would reach objects that are gone.
TEST_F(HouseVideoTest, AnswersForASceneThatIsGoneReachNobody) {
  std::function<void(ShowResult)> finish;
  engine.video().presenter = [&](std::function<void(ShowResult)> done) { finish = std::move(done); };
  engine.video().initialize("game-1", false);
  engine.scenes().add("Next", [](Scene& s) { s.createObject("Other"); });
  int videoAnswers = 0, bannerAnswers = 0;
  // Both asked for in a frame whose end replaces the scene.
  loadNew("Ads", [&](Scene& s) {
    s.createObject("Shop")->addComponent<Probe>()->onUpdate = [&](Probe& p) {
      // All of this happens in frame 1, at whose end "Next" takes over. The banner's answer would
      // be due in frame 2 and the video's after finish is called, both too late for the scene that
      // asked.
      if (p.updates != 1) return;
      p.engine().video().show("rewardedVideo", [&](ShowResult) { ++videoAnswers; });
      p.engine().banner().initialize([&] { ++bannerAnswers; });
      p.engine().loadScene("Next");
    };
  });
  frames(2);
  ASSERT_TRUE(finish);
  finish(ShowResult::Finished);
  frames(2);
  EXPECT_EQ(videoAnswers, 0);
  EXPECT_EQ(bannerAnswers, 0);
  // The callback is dropped but the state is not: a video left as showing would keep isReady false
  // in every later scene.
  EXPECT_FALSE(engine.video().showing()) << "a video that ended unheard still ended";
  EXPECT_EQ(field(eventsOf("advert").back(), "delivered"), "false");
  // The scene that is there now is heard.
  engine.video().show("rewardedVideo", [&](ShowResult) { ++videoAnswers; });
  // The presenter ran again inside the show just above and stored a new done function, so this
  // call answers the second video and not the first.
  finish(ShowResult::Skipped);
  frames(1);
  EXPECT_EQ(videoAnswers, 1);
}

TEST_F(HouseVideoTest, TheBannerInitialisesOnTheNextFrameAndShowsWhenLoaded) {
  int initialised = 0;
  loadNew("Ads", [](Scene&) {});
  engine.banner().initialize([&] { ++initialised; });
  EXPECT_EQ(initialised, 0);
  frames(1);
  EXPECT_EQ(initialised, 1);
  // A second frame, to show that the callback is not kept and called again.
  frames(1);
  EXPECT_EQ(initialised, 1);
  EXPECT_FALSE(engine.banner().visible());
  engine.banner().load("unit-7", 320, 50, "bottom", {"device-a", "device-b"});
  // Checked with no frame in between: loading takes effect at once, unlike initialising.
  EXPECT_TRUE(engine.banner().visible());
  EXPECT_EQ(engine.banner().width, 320);
  EXPECT_EQ(engine.banner().height, 50);
  auto calls = eventsOf("advert");
  // One event for initialising and one for loading; the callback and the frames add none.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(field(calls[1], "call"), "bannerLoad");
  EXPECT_EQ(field(calls[1], "adUnitId"), "unit-7");
  EXPECT_EQ(field(calls[1], "position"), "bottom");
  EXPECT_EQ(calls[1].find("testDevices")->dump(), R"(["device-a","device-b"])");
}

// ---- The desktop share ----

TEST(DesktopShare, ThePictureAndTheTextLandInItsFolder) {
  TempFolder f;
  const fs::path picture = f.path() / "result.png";
  ASSERT_TRUE(platform::writeBlankPng(picture, 8, 4));
  platform::EventLog log;
  // Neither "Pictures" nor the folder inside it exists yet, so the share has to create both.
  platform::DesktopShare share(log, f.path() / "Pictures" / "Brakkon");
  share.share("I scored 9.99!", "https://example.com/brakkon", picture);
  // Most likely falls in the same second as the share before it, so a name made from the time
  // alone would not keep the two apart. With an empty link the text ends after its own line, with
  // no blank line for the link.
  share.share("Again", "", picture);

  std::vector<fs::path> pngs, notes;
  for (const auto& entry : fs::directory_iterator(share.folder()))
    (entry.path().extension() == ".png" ? pngs : notes).push_back(entry.path());
  ASSERT_EQ(pngs.size(), 2u) << "the second share overwrote the first";
  ASSERT_EQ(notes.size(), 2u);
  std::sort(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.filename() < b.filename(); });
  // Compared as a set, so the test does not depend on which file name belongs to which share.
  std::set<std::string> texts = {enginetest::readFile(notes[0]), enginetest::readFile(notes[1])};
  EXPECT_EQ(texts, (std::set<std::string>{"I scored 9.99!\nhttps://example.com/brakkon\n", "Again\n"}));
  EXPECT_EQ(enginetest::readFile(pngs[0]), enginetest::readFile(picture));
  ASSERT_EQ(log.pending().size(), 2u);
  EXPECT_EQ(field(log.pending()[0], "type"), "share");
  EXPECT_EQ(field(log.pending()[0], "ok"), "true");
}

TEST(DesktopShare, AMissingPictureIsLoggedAndTheTextIsStillSaved) {
  TempFolder f;
  platform::EventLog log;
  std::vector<std::string> echoed;
  log.echo = [&](const std::string& line) { echoed.push_back(line); };
  platform::DesktopShare share(log, f.path() / "out");
  share.share("text only", "", f.path() / "missing.png");
  int notes = 0;
  for (const auto& entry : fs::directory_iterator(share.folder()))
    notes += entry.path().extension() == ".txt";
  EXPECT_EQ(notes, 1);
  // The outcome is that of the share as a whole: the missing picture makes it false although the
  // text was saved.
  EXPECT_EQ(field(log.pending()[0], "ok"), "false");
  // Only the message is echoed; the share event recorded beside it is not.
  ASSERT_EQ(echoed.size(), 1u);
  EXPECT_NE(echoed[0].find("could not save"), std::string::npos);
}

// Every file in a folder with its bytes, by name.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found[entry.path().filename().string()] = enginetest::readFile(entry.path());
  return found;
}

std::string noise(std::size_t size, unsigned seed) {
  // Gives the same bytes for the same size and seed. They vary along the file, so a copy that was
  // cut short or filled with zeros would not compare equal.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return bytes;
}

// Fifty presses with files limited to `limit` bytes, in a process of its own: 0 when every press was
// told and nothing but whole texts (when they fit) was left.
int sharesOnAFillingDisk(const fs::path& picture, const fs::path& out, rlim_t limit, bool textFits) {
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write fails with an error instead, as it would on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered along with the soft one, and an ordinary process cannot raise it
  // again: another reason for this to run in a process of its own.
  const rlimit size{limit, limit};
  // An answer of its own, 3, tells a limit that could not be set from a share that went wrong,
  // which is 1.
  if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 3;
  platform::EventLog log;
  platform::DesktopShare share(log, out);
  int told = 0;
  // Counts only the shares told as failed. The picture never fits, so all fifty must be, even
  // where the text was kept.
  share.onShared = [&](const platform::ShareOutcome& o) { told += !o.ok; };
  for (int press = 0; press < 50; ++press) share.share("#Brakkon", "", picture);
  int broken = 0, texts = 0;
  for (const auto& [name, bytes] : filesIn(out)) {
    // The text is 9 bytes long: over the limit of 4, under the limit of 4000. Anything else found
    // in the folder, a leftover temporary file included, counts as broken.
    if (name.ends_with(".txt") && bytes == "#Brakkon\n") {
      ++texts;
    } else {
      ++broken;
      std::fprintf(stderr, "left behind: %s (%zu bytes)\n", name.c_str(), bytes.size());
    }
  }
  return told == 50 && broken == 0 && texts == (textFits ? 50 : 0) ? 0 : 1;
}

// A disk that fills up while a share is written (files may grow only so far): every press is
// told, and no empty or cut-short file is left, however many presses there are; a text small
// enough to fit is kept whole.
TEST(DesktopShare, ADiskThatFillsLeavesNoBrokenFile) {
  const struct {
    const char* name;
    rlim_t limit;   // the size a file may grow to
    bool textFits;  // the picture never does
  } cases[] = {{"nothing fits", 4, false}, {"only the text fits", 4000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    const fs::path picture = f.path() / "result.png";
    // 20000 bytes is more than either limit, so the copy always fails: in the second case after
    // part of it could have been written.
    std::ofstream(picture, std::ios::binary) << noise(20000, 1);
    const fs::path out = f.path() / "Pictures";
    fs::create_directories(out);
    // The shares run in a child process, so neither the file limit nor the ignored signal reaches
    // the other tests. _exit leaves without running destructors, so the child does not remove the
    // temporary folder that this process still owns.
    EXPECT_EXIT(_exit(sharesOnAFillingDisk(picture, out, c.limit, c.textFits)), ::testing::ExitedWithCode(0),
                "");
  }
}

// Names that are taken (an earlier share in the same second of a clock set back, another copy of
// the game sharing in the same second) are never replaced: the next number is taken.
TEST(DesktopShare, AShareNeverReplacesAFile) {
  TempFolder f;
  const fs::path out = f.path() / "Pictures";
  fs::create_directories(out);
  const std::time_t now = std::time(nullptr);
  // Takes number 1 for four seconds, from the last one to two from now, so the shares below find
  // their first name taken even if the clock moves on a little. Four seconds with two extensions
  // make 8 files.
  for (std::time_t t = now - 1; t <= now + 2; ++t) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    for (const char* extension : {".png", ".txt"})
      std::ofstream(out / (std::string("brakkon-") + stamp + "-1" + extension)) << "an earlier share";
  }
  const auto earlier = filesIn(out);
  platform::EventLog log;
  // Two shares with one folder and nothing else in common, like two running copies of the game:
  // neither can know the other's names except by finding them on the disk.
  platform::DesktopShare first(log, out), second(log, out);
  std::vector<platform::ShareOutcome> told;
  for (auto* share : {&first, &second})
    share->onShared = [&](const platform::ShareOutcome& o) { told.push_back(o); };
  const fs::path pictures[] = {f.path() / "a.png", f.path() / "b.png"};
  // These bytes are not an image, so the picture has to be copied as it is, without being decoded.
  std::ofstream(pictures[0], std::ios::binary) << noise(3000, 1);
  std::ofstream(pictures[1], std::ios::binary) << noise(3000, 2);
  first.share("first", "", pictures[0]);
  second.share("second", "", pictures[1]);
  ASSERT_EQ(told.size(), 2u);
  const auto after = filesIn(out);
  for (const auto& [name, bytes] : earlier) EXPECT_EQ(after.at(name), bytes) << name;
  // Each share adds a picture and a text: 8 files become 12. A larger number would mean that
  // temporary files were left behind.
  EXPECT_EQ(after.size(), earlier.size() + 4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(told[i].ok) << told[i].error;
    EXPECT_EQ(after.at(told[i].savedAs.filename().string()), enginetest::readFile(pictures[i]));
    // The text must carry the same name and number as its picture, with only the extension
    // changed, so that the two can be matched in the folder.
    fs::path note = told[i].savedAs;
    EXPECT_EQ(after.at(note.replace_extension(".txt").filename().string()), i == 0 ? "first\n" : "second\n");
  }
  EXPECT_NE(told[0].savedAs, told[1].savedAs);
  // As readable as any file made there: written under a private name first, it is not kept private.
  const fs::path plain = out / "plain";
  // Made in the usual way, so it gets the permissions this process gives by default, whatever its
  // umask. It is written after the folder was listed and so does not upset the count above.
  std::ofstream(plain) << "x";
  for (const auto& o : told) EXPECT_EQ(fs::status(o.savedAs).permissions(), fs::status(plain).permissions());
}

// ---- Settings files ----

TEST(AppSettingsFile, KeyValueLinesAreReadAndLaterFilesWin) {
  TempFolder f;
  // The lines try a comment, a blank line, a Windows line ending, spaces around key and value, and
  // a value with equals signs of its own: only the first one divides the line, so link keeps
  // "?a=b=c".
  std::ofstream(f.path() / "a.conf") << "# advert identifiers\n"
                                        "\n"
                                        "gameId = 1234567\r\n"
                                        "  bannerUnit=ca-app-pub-1/2  \n"
                                        "link = https://x.example/?a=b=c\n"
                                        "a line without an equals sign\n"
                                        "empty =\n";
  std::ofstream(f.path() / "b.conf") << "gameId = 7654321\n";
  platform::AppSettings s;
  EXPECT_TRUE(s.load(f.path() / "a.conf"));
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"gameId", "1234567"},
                        {"bannerUnit", "ca-app-pub-1/2"},
                        {"link", "https://x.example/?a=b=c"},
                        {"empty", ""}};
  // "empty" answers an empty string and not the fallback: a key with no value is still a key that
  // was set.
  for (const Case& c : cases) EXPECT_EQ(s.get(c.key, "fallback"), c.value) << c.key;
  // Four keys from seven lines: the comment, the blank line and the line with no equals sign store
  // nothing.
  EXPECT_EQ(s.values().size(), std::size(cases));
  EXPECT_EQ(s.get("a line without an equals sign", "fallback"), "fallback");
  EXPECT_FALSE(s.load(f.path() / "missing.conf"));
  EXPECT_EQ(s.get("gameId"), "1234567") << "a missing file dropped what was read";
  EXPECT_TRUE(s.load(f.path() / "b.conf"));
  EXPECT_EQ(s.get("gameId"), "7654321");
  // The second file does not name this key, so the value from the first one stays: files are
  // merged key by key.
  EXPECT_EQ(s.get("bannerUnit"), "ca-app-pub-1/2");
}

// ---- The event log ----

TEST(EventLogDrain, DrainingAnswersEverythingOnceInOrder) {
  platform::EventLog log;
  std::vector<std::string> echoed;
  log.echo = [&](const std::string& line) { echoed.push_back(line); };
  Json f = Json::object();
  f.set("clip", "se_hit");
  log.record("sound", std::move(f));
  log.log("stage 3 loaded");
  log.record("vibrate");
  Json all = log.drain();
  // The type comes first and the event's own fields after it; an event recorded without fields has
  // the type alone.
  EXPECT_EQ(
      all.dump(),
      R"([{"type":"sound","clip":"se_hit"},{"type":"log","text":"stage 3 loaded"},{"type":"vibrate"}])");
  // Only log() is echoed. The sound and the vibration are recorded silently.
  EXPECT_EQ(echoed, (std::vector<std::string>{"stage 3 loaded"}));
  EXPECT_EQ(log.drain().dump(), "[]");
  EXPECT_TRUE(log.pending().empty());
}

// A log nobody drains (a long storm, a script that never asks) keeps only its newest events, a
// few megabytes at most; one that is not keeping (a person's play) keeps none but still echoes.
TEST(EventLogDrain, ALogNobodyDrainsStaysSmall) {
  platform::EventLog log;
  // Far more than the 4096 events the log may hold, so the oldest have to be dropped many times
  // over. The last one is numbered 149999, and it must still be there.
  constexpr int kRecorded = 150000;
  for (int i = 0; i < kRecorded; ++i) {
    Json f = Json::object();
    f.set("n", i);
    log.record("sound", std::move(f));
  }
  // A log that stayed small by throwing everything away would pass the size check below, and
  // back() needs at least one event.
  ASSERT_FALSE(log.pending().empty());
  EXPECT_LE(log.pending().size(), 4096u);
  EXPECT_EQ(log.pending().back().dump(), R"({"type":"sound","n":149999})");

  platform::EventLog quiet;
  quiet.keeping = false;
  std::vector<std::string> echoed;
  quiet.echo = [&](const std::string& line) { echoed.push_back(line); };
  quiet.record("vibrate");
  quiet.log("still said");
  EXPECT_TRUE(quiet.pending().empty());
  EXPECT_EQ(echoed, (std::vector<std::string>{"still said"}));
}

TEST_F(DeviceTest, AQuietEngineEchoesNothing) {
  // No echo function is set, so this also shows that logging a line works without one; the line is
  // still kept as an event.
  EXPECT_FALSE(engine.events().echo);
  engine.log("hello");
  EXPECT_TRUE(logged("hello"));
}

}  // namespace
