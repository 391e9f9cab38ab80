// How close to zero a player can be judged, at every frame rate from 30 to 240 frames a second
// and every countdown speed from 2.0 to 5.0 at time scales 1 and 1.3, when taps can only be
// placed on a 1 ms grid (the window samples input every millisecond). The real game is played
// headless; each tap goes through the engine's input queue like a tap in the window, in two
// ways: stamped with its moment (as the window and the console's `+S` do), and without a time
// (judged at the frame that hears it, as before taps carried their moment).
//
// For each frame rate, speed, scale and frame phase of the countdown's zero, the countdown is
// set up, run once to find the frame in which it crosses zero, then set up again and tapped at
// each neighbour of zero: the two frames around it (without a time), the two grid moments around
// it (with). The best of each pair is what the player can reach; the table gives its worst over
// speeds and phases, with the goal: half of one millisecond's countdown travel.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/game_script.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings_store.h"

namespace {

using K = platform::PointerEvent::Kind;

constexpr int kLead = 3;    // frames run between the set-up and the zero's frame
constexpr int kPhases = 8;  // zero placed at (k + 0.5) / kPhases of a frame
constexpr double kGrid = 0.001;

struct Worst {
  double frame = 0, moment = 0;  // worst best-reachable |error|
  double momentOverGoal = 0;     // worst of (best reachable with time) / (half a ms of travel)
  int cases = 0, fantasticByFrame = 0, fantasticByMoment = 0;
};

class Sweep {
 public:
  explicit Sweep(double fps) : folder_(makeFolder()) {
    app::Options o;
    o.headless = true;
    o.dataDir = folder_;
    o.dataDirGiven = true;
    o.dt = 1.0 / fps;
    app_ = std::make_unique<app::Application>(o);
    app_->engine().store().setInt("FastPlayFlag", 0);
  }
  ~Sweep() {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  bool start() {
    // Through the loading scene, then the game scene's first frame, which runs its start-up.
    for (int i = 0; i < 600 && app_->engine().activeSceneName() != "GameScene"; ++i) app_->runFrames(1);
    app_->runFrames(1);
    g_ = controller();
    if (!g_) return false;
    tap(find("gameStartHanteiPanel"), std::nullopt);
    for (int i = 0; i < 2000 && !g_->gameReadyFlag; ++i) app_->runFrames(1);
    target_ = g_->targetObject;
    return g_->gameReadyFlag && target_;
  }

  // One speed, scale and phase: the best reachable |error| without and with the tap's time.
  bool measure(float speed, float scale, double phase, double& byFrame, double& byMoment) {
    const double dt = app_->frameTime();
    // Pass 1: where the countdown crosses zero, counted from the set-up's frame.
    setUp(speed, scale, phase);
    std::vector<float> left{g_->totalTime};
    for (int n = 0; n < kLead + 2; ++n) {
      app_->runFrames(1);
      left.push_back(g_->totalTime);
    }
    int cross = -1;
    for (int n = 0; n + 1 < static_cast<int>(left.size()); ++n)
      if (left[static_cast<std::size_t>(n)] > 0 && left[static_cast<std::size_t>(n) + 1] <= 0) cross = n;
    if (cross < 1) return false;
    const double zero =
        cross * dt + left[static_cast<std::size_t>(cross)] / (static_cast<double>(speed) * scale);
    // Taps without a time, in the frame before and after the zero.
    byFrame = 1e9;
    for (int n : {cross, cross + 1})
      byFrame =
          std::min(byFrame, std::fabs(static_cast<double>(judged(speed, scale, phase, n, std::nullopt))));
    // Taps on the grid moments around the zero (the grid starts at the set-up's frame).
    byMoment = 1e9;
    const double below = std::floor(zero / kGrid) * kGrid;
    for (double at : {below, below + kGrid}) {
      int n = static_cast<int>(std::floor(at / dt));
      double offset = at - n * dt;
      if (offset >= dt) {  // the grid moment is exactly a frame start
        ++n;
        offset = 0;
      }
      byMoment = std::min(byMoment, std::fabs(static_cast<double>(judged(speed, scale, phase, n, offset))));
    }
    return byFrame < 1 && byMoment < 1;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<app::Application> app_;
  game::GameScript* g_ = nullptr;
  platform::GameObject* target_ = nullptr;

  static std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brakkon-tap-sweep-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  game::GameScript* controller() {
    platform::Scene* s = app_->engine().scene();
    platform::GameObject* gm = s ? s->find("GameManeger") : nullptr;
    return gm ? gm->getComponent<game::GameScript>() : nullptr;
  }
  platform::GameObject* find(const char* name) {
    platform::Scene* s = app_->engine().scene();
    return s ? s->findAny(name) : nullptr;
  }
  void tap(platform::GameObject* go, std::optional<double> offset) {
    if (!go) return;
    platform::Vec3 p = go->transform().position();
    auto& e = app_->engine();
    std::optional<double> at;
    if (offset) at = e.frameStartTime() + *offset;
    e.input().push({K::Down, {p.x, p.y}, 0, at});
    app_->runFrames(1);
    e.input().push({K::Up, {p.x, p.y}});
  }
  // A fresh attempt whose zero falls `phase` of a frame into the frame kLead frames on; the
  // attempt count and the pause before the next enemy are held so that attempts never run out.
  void setUp(float speed, float scale, double phase) {
    g_->SetNormalTime();
    g_->changeTimeScale(scale);
    g_->TimeSpeed = speed;
    g_->rendaBoushi = 0;
    g_->StageCount = 0;
    g_->restartTimeCont = 0;
    const float step = static_cast<float>(app_->frameTime() * scale) * speed;
    g_->totalTime = step * static_cast<float>(kLead + phase);
  }
  // The value a tap is judged at, `frames` frames after the set-up and `offset` into the next.
  float judged(float speed, float scale, double phase, int frames, std::optional<double> offset) {
    setUp(speed, scale, phase);
    app_->runFrames(frames);
    tap(target_, offset);
    app_->runFrames(1);
    if (g_->rendaBoushi != 1) return 1e9f;  // not judged: no reachable value here
    return g_->totalTime;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --quick: one frame rate and two speeds, so that the build's tests keep the sweep working.
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  std::vector<double> rates = {30, 48, 60, 75, 90, 120, 144, 165, 240};
  const float scales[] = {1, 1.3f};
  std::vector<float> speeds;
  for (int k = 0; k <= 12; ++k) speeds.push_back(2.0f + 0.25f * static_cast<float>(k));
  if (quick) {
    rates = {60};
    speeds = {3.5f, 5.0f};
  }
  std::printf(
      "| fps | time scale | worst, judged at the frame | worst, judged at the moment (1 ms grid) | "
      "worst / half a ms of travel | fantastic reachable, frame / moment |\n");
  std::printf("|---|---|---|---|---|---|\n");
  Worst all;
  double worstAt5 = 0, worstAt5Frame = 0;
  bool ok = true;
  for (double fps : rates) {
    Sweep sweep(fps);
    if (!sweep.start()) {
      std::printf("fps %.0f: the game did not reach a countdown\n", fps);
      return 1;
    }
    for (float scale : scales) {
      Worst w;
      for (float speed : speeds)
        for (int k = 0; k < kPhases; ++k) {
          double byFrame = 0, byMoment = 0;
          if (!sweep.measure(speed, scale, (k + 0.5) / kPhases, byFrame, byMoment)) {
            std::printf("fps %.0f speed %.1f scale %.1f: a tap was not judged\n", fps, speed, scale);
            ok = false;
            continue;
          }
          const double halfMs = 0.0005 * speed * scale;
          w.frame = std::max(w.frame, byFrame);
          w.moment = std::max(w.moment, byMoment);
          w.momentOverGoal = std::max(w.momentOverGoal, byMoment / halfMs);
          ++w.cases;
          w.fantasticByFrame += byFrame <= 0.01;
          w.fantasticByMoment += byMoment <= 0.01;
          if (std::fabs(speed - 5.0f) < 1e-4f && std::fabs(scale - 1.3f) < 1e-4f) {
            worstAt5 = std::max(worstAt5, byMoment);
            worstAt5Frame = std::max(worstAt5Frame, byFrame);
          }
        }
      std::printf("| %.0f | %.1f | %.4f | %.5f | %.3f | %d%% / %d%% |\n", fps, scale, w.frame, w.moment,
                  w.momentOverGoal, 100 * w.fantasticByFrame / std::max(1, w.cases),
                  100 * w.fantasticByMoment / std::max(1, w.cases));
      all.frame = std::max(all.frame, w.frame);
      all.moment = std::max(all.moment, w.moment);
      all.momentOverGoal = std::max(all.momentOverGoal, w.momentOverGoal);
    }
  }
  std::printf(
      "\nworst over 30-240 fps, speeds 2.0-5.0, scales 1 and 1.3: judged at the frame %.4f, at the "
      "moment %.5f (%.3f of half a millisecond's travel)\n",
      all.frame, all.moment, all.momentOverGoal);
  std::printf("speed 5.0 at time scale 1.3: judged at the frame %.4f, at the moment %.5f (goal <= 0.0035)\n",
              worstAt5Frame, worstAt5);
  // A zero exactly between two grid moments is the goal itself; allow for its rounding.
  return ok && all.momentOverGoal <= 1.0 + 1e-3 ? 0 : 1;
}
