#include "app/demo_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/application.h"
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace app {

namespace {

// A player who watches the countdown and taps the target when it nears zero, a little early or
// late as people are: errors spread around zero by about 60 ms.
class DemoPlayer {
 public:
  DemoPlayer(const Options& o, std::ostream& out) : app_(o), out_(out), rng_(o.seed * 7919 + 17) {}

  int play() {
    // Through the loading scene, then the game scene's first frame, which runs its start-up.
    for (int i = 0; i < 600 && app_.engine().activeSceneName() != "GameScene"; ++i) app_.runFrames(1);
    app_.runFrames(1);
    game::GameScript* g = controller();
    if (!g) {
      out_ << "demo: the game scene has no GameManeger\n";
      return 1;
    }
    out_ << "demo: stage " << g->selectedStage << " (" << g->enemyName << " at " << g->stageName << ")\n";
    // The start tap goes to whichever start panel is up.
    platform::GameObject* panel =
        find(g->gameStartHanteiPanelsyokai && g->gameStartHanteiPanelsyokai->activeInHierarchy()
                 ? "gameStartHanteiPanelsyokai"
                 : "gameStartHanteiPanel");
    tapAt(panel);
    if (!runUntil([&] { return g->phase() > game::Phase::ReadyDelay; }, 10.0))
      return fail("the ready delay never ended");
    std::normal_distribution<float> aim(0.f, 0.06f);
    for (int attempt = 0; attempt < 5 && !g->gameOver(); ++attempt) {
      float want = std::clamp(aim(rng_), -0.9f, 0.9f);
      // Wait for the frame in which the countdown passes the moment the player reacts at, then
      // press at that moment inside the frame: the tap is judged when it was made.
      auto stepAhead = [&] {
        const float scale = app_.engine().time().timeScale();
        return static_cast<float>(app_.frameTime() * scale) * g->TimeSpeed;
      };
      if (!runUntil([&] { return g->totalTime - stepAhead() <= want || g->gameOver(); }, 33.0))
        return fail("the countdown never reached the tap");
      const double rate = static_cast<double>(g->TimeSpeed) * app_.engine().time().timeScale();
      const double offset = rate > 0 ? std::clamp((g->totalTime - want) / rate, 0.0, app_.frameTime()) : 0.0;
      tapAt(g->targetObject, offset);
      if (g->StageCount != attempt + 1) return fail("a tap was not judged");
      out_ << "attempt " << attempt + 1 << ": " << (g->totalTime >= 0 ? "+" : "") << game::f5(g->totalTime)
           << " " << game::gradeName(game::gradeOf(g->totalTime)) << "\n";
      if (!runUntil([&] { return g->phase() != game::Phase::Judged; }, 33.0))
        return fail("the next attempt never began");
    }
    if (!g->gameOver()) return fail("the game did not end");
    return report(*g) ? 0 : 1;
  }

 private:
  Application app_;
  std::ostream& out_;
  std::mt19937 rng_;

  game::GameScript* controller() {
    platform::Scene* s = app_.engine().scene();
    platform::GameObject* gm = s ? s->find("GameManeger") : nullptr;
    return gm ? gm->getComponent<game::GameScript>() : nullptr;
  }
  platform::GameObject* find(const char* name) {
    platform::Scene* s = app_.engine().scene();
    return s ? s->findAny(name) : nullptr;
  }
  // A press `offset` seconds after the last frame began (the console's `tap TARGET +S`).
  void tapAt(platform::GameObject* go, double offset = 0) {
    if (!go) return;
    platform::Vec3 p = go->transform().position();
    auto& in = app_.engine().input();
    in.push({platform::PointerEvent::Kind::Down, {p.x, p.y}, 0, app_.engine().frameStartTime() + offset});
    app_.runFrames(1);
    in.push({platform::PointerEvent::Kind::Up, {p.x, p.y}});
    app_.runFrames(1);
  }
  // Runs frames until `cond` holds, for at most `maxSeconds` of game time, so that the budget
  // means the same at every --dt.
  template <class Cond>
  bool runUntil(Cond cond, double maxSeconds) {
    const long maxFrames = static_cast<long>(std::ceil(maxSeconds / app_.frameTime()));
    for (long i = 0; i < maxFrames; ++i) {
      if (cond()) return true;
      app_.runFrames(1);
    }
    return cond();
  }
  int fail(const char* why) {
    out_ << "demo: " << why << "\n";
    return 1;
  }
  std::string text(platform::GameObject* go) {
    auto* t = go ? go->getComponent<platform::Text>() : nullptr;
    return t ? t->text : "?";
  }
  int stars(const game::Images3& images) {
    int n = 0;
    for (auto* img : images) n += img && img->enabled() ? 1 : 0;
    return n;
  }
  // False when the game's records did not reach the disk.
  bool report(game::GameScript& g) {
    bool newAverage = g.newRecordObjectResulAverage && g.newRecordObjectResulAverage->activeSelf();
    bool newBest = g.newRecordObjectResultBest && g.newRecordObjectResultBest->activeSelf();
    out_ << "average: " << text(g.averageKirokuScoreObject) << " (" << stars(g.averageStarObject)
         << " stars)\n";
    out_ << "best: " << text(g.bestKirokuScoreObject) << " (" << stars(g.bestStarObject) << " stars)\n";
    const platform::SettingsStore& store = app_.engine().store();
    if (store.savesFailing()) {
      out_ << "records NOT stored: saving " << store.pendingCount() << " changes failed (the log says why); "
           << "average " << (newAverage ? "new" : "kept") << ", best " << (newBest ? "new" : "kept") << "\n";
      return false;
    }
    out_ << "records stored: average " << (newAverage ? "new" : "kept") << ", best "
         << (newBest ? "new" : "kept") << "; total stars " << g.totalStarNum << "\n";
    return true;
  }
};

}  // namespace

int runDemo(const Options& options, std::ostream& out) {
  Options o = options;
  o.headless = true;
  // The demo plays on a fresh installation of its own unless told where, so that it never
  // changes a player's saved progress.
  std::filesystem::path scratch;
  if (!o.dataDirGiven) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brakkon-demo-XXXXXX").string();
    if (mkdtemp(pattern.data())) scratch = o.dataDir = pattern;
  }
  int code;
  {
    DemoPlayer player(o, out);
    code = player.play();
  }
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  return code;
}

}  // namespace app
