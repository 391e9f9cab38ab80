// The timing calibration played through the console, taps placed at a known lateness with `+S`:
// it finds that lateness, a kept offset grades the same taps of the next game as fantastic, and
// every way it can offer nothing says so and stores nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/console.h"
#include "support/temp_folder.h"

namespace {

const std::string kCal = "TimingCalibration.TimingCalibration.";
const std::string kGm = "GameManeger.GameScript.";
constexpr double kFrame = 1.0 / 60;

class Player {
 public:
  Player() : console_(options(folder_.path())) {}

  std::string run(const std::string& line) {
    std::string answer = console_.execute(line).value_or("");
    if (answer.rfind("ok", 0) != 0) ADD_FAILURE() << line << ": " << answer;
    return answer.size() > 3 ? answer.substr(3) : "";
  }
  double number(const std::string& path) { return std::stod(run("get " + path)); }
  void relaunch() { run("relaunch"); }

  // Waits for the countdown at `valuePath` (falling at `speedPath` per scaled second) to come within one
  // frame of `-lateness`, then taps `target` so that the press lands exactly there.
  void tapAtLateness(const std::string& valuePath, const std::string& speedPath, const std::string& target,
                     double lateness) {
    // Slow motion after a good tap stretches the countdown: it falls by speed x time scale.
    auto rate = [&] { return number(speedPath) * number("time.scale"); };
    double value = number(valuePath);
    for (int i = 0; i < 2000 && value + lateness >= kFrame * rate(); ++i) {
      run("frames 1");
      value = number(valuePath);
    }
    const double s = (value + lateness) / rate();
    ASSERT_GE(s, 0) << "the countdown passed the moment";
    char cmd[160];
    std::snprintf(cmd, sizeof cmd, "tap %s +%.9f", target.c_str(), s);
    run(cmd);
  }

  // Eight zeros of the calibration, one tap each at `lateness` (NaN: no tap at that zero).
  void calibrate(const std::vector<double>& latenesses) {
    run("tap timingButton");
    for (double lateness : latenesses) {
      run("until " + kCal + "state == counting max 400");
      if (std::isnan(lateness)) {
        run("until " + kCal + "state != counting max 600");
        continue;
      }
      run("until " + kCal + "value <= 0.2 max 600");
      tapAtLateness(kCal + "value", kCal + "speed", "timingCalibrationObject", lateness);
    }
    run("until " + kCal + "state != pause max 100");
  }

  app::Console& console() { return console_; }

 private:
  static app::Options options(const std::filesystem::path& dir) {
    app::Options o;
    o.headless = true;
    o.dataDir = dir;
    return o;
  }
  support::TempFolder folder_{"calibration"};
  app::Console console_;
};

TEST(CalibrationE2E, FindsAKnownLatenessAndTheKeptOffsetGradesTheSameTapsFantastic) {
  Player p;
  p.run("store int FastPlayFlag 0");
  p.run("store save");
  p.run("until " + kGm + "finalStageNum == 300 max 300");
  const double lateness = 0.023;
  p.calibrate(std::vector<double>(8, lateness));
  EXPECT_EQ(p.run("get " + kCal + "state"), "offered");
  EXPECT_NEAR(p.number(kCal + "median"), -lateness, 0.001);
  EXPECT_EQ(p.run("get timingOfferObject.active"), "true");
  EXPECT_EQ(p.run("get store.float.TimingOffset"), "?");  // nothing stored before the answer
  EXPECT_EQ(p.run("get history.count"), "0");             // nor kept as taps of a game
  // A keep pressed the moment the offer appears is the last tap running on: not an answer.
  p.run("tap timingKeepButton");
  EXPECT_EQ(p.run("get " + kCal + "state"), "offered");
  p.run("frames 30");
  p.run("tap timingKeepButton");
  EXPECT_NEAR(p.number("store.float.TimingOffset"), -lateness, 0.001);
  EXPECT_EQ(p.run("get timingCalibrationObject.active"), "false");

  // The next game, after a relaunch: the same lateness on every tap is judged around zero.
  p.relaunch();
  p.run("until " + kGm + "finalStageNum == 300 max 300");
  p.run("tap gameStartHanteiPanel");
  p.run("until " + kGm + "gameReadyFlag == true max 200");
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("attempt " + std::to_string(k));
    p.run("until " + kGm + "totalTime <= 0.3 max 900");
    p.tapAtLateness(kGm + "totalTime", kGm + "TimeSpeed", "targetObject", lateness);
    EXPECT_EQ(p.run("get ui_fantastic.active"), "true");
    EXPECT_LT(std::abs(p.number(kGm + "totalTime")), 0.001);
    p.run(k == 5 ? "until " + kGm + "gameClearFlag == true max 1200"
                 : "until " + kGm + "rendaBoushi == 0 max 1200");
  }
  EXPECT_EQ(p.run("get timingOffsetText.active"), "true");
  EXPECT_EQ(p.run("get Canvas/timingOffsetText/English.text"), "offset -0.023");
  EXPECT_EQ(p.run("get history.stage.1.share.fantastic"), "1");
}

// Too few taps near zero, and a lateness past a quarter second: nothing offered, why said, nothing
// stored; a discarded offer stores nothing either.
TEST(CalibrationE2E, OffersNothingWithoutAMeasurementAndStoresNothingUnlessKept) {
  const double none = std::nan("");
  const struct {
    const char* name;
    std::vector<double> taps;
    const char* state;
    const char* says;
  } cases[] = {
      {"four taps near zero", {0.01, 0.01, none, 0.7, 0.01, none, 0.01, 0.6}, "refused", "Only 4 of 8"},
      {"a lateness of 0.3", std::vector<double>(8, 0.3), "refused", "more than 0.250"},
      {"an offer discarded", std::vector<double>(8, 0.05), "offered", "0.050 late"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player p;
    p.run("store int FastPlayFlag 0");
    p.run("until " + kGm + "finalStageNum == 300 max 300");
    p.calibrate(c.taps);
    EXPECT_EQ(p.run("get " + kCal + "state"), c.state);
    const std::string panel = std::string(c.state) == "offered" ? "timingOfferObject" : "timingRefusalObject";
    const std::string words =
        p.run("get Canvas/timingCalibrationObject/" + panel + "/" + panel + "Text/English.text");
    EXPECT_NE(words.find(c.says), std::string::npos) << words;
    p.run(std::string(c.state) == "offered" ? "tap timingDiscardButton" : "tap timingRefusalCloseButton");
    EXPECT_EQ(p.run("get timingCalibrationObject.active"), "false");
    EXPECT_EQ(p.run("get store.float.TimingOffset"), "?");
    EXPECT_EQ(p.run("get " + kCal + "offsetInForce"), "0");
  }
}

// A stored offset that is no measurement (too far, or not a number) is said in the log and not
// applied: taps are judged as they are.
TEST(CalibrationE2E, AStoredOffsetPastAQuarterSecondIsRefusedWithALogLine) {
  Player p;
  p.run("store int FastPlayFlag 0");
  p.run("store float TimingOffset 0.3");
  p.run("store save");
  p.run("until " + kGm + "finalStageNum == 300 max 300");
  EXPECT_EQ(p.run("get " + kCal + "offsetInForce"), "0");
  EXPECT_NE(p.run("events").find("TimingOffset"), std::string::npos);
  EXPECT_EQ(p.run("get store.float.TimingOffset"), "0.300000012");  // left as stored
}

}  // namespace
