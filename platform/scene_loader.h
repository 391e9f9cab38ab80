// One asynchronous scene load under way: the scene being built (not yet awake), the pieces of
// its plan still to do, and the jobs running on worker threads. Each frame the engine lets it
// go through its plan for a slice of the frame: jobs are started as they are reached, steps run
// when the jobs they need are done. Its progress is the finished share of the plan's weight,
// scaled to 0.9, and reaches 0.9 exactly when every piece is done.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene_build_plan.h"

namespace platform {

class Scene;
struct AsyncLoad;

class SceneLoader {
 public:
  using Log = std::function<void(const std::string&)>;
  // How jobs run: each on a thread of its own, or (where there are no threads, as in a web page
  // built without them) on this thread, one after another, inside the frames' load budget.
  enum class Jobs { Threads, Inline };
  // Starts the jobs that open the plan; the rest waits for `advance`.
  SceneLoader(std::unique_ptr<Scene> scene, SceneBuildPlan plan, std::shared_ptr<AsyncLoad> op, Log log,
              Jobs jobs = Jobs::Threads);
  // Waits for jobs still running: they may use what the engine owns.
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Goes on through the plan until `budgetSeconds` of wall time are used (at least one step
  // whenever the next one may run), collects finished jobs and updates the progress. Answers
  // whether all is done.
  bool advance(double budgetSeconds);
  // Runs the next step, first waiting for the jobs it needs; after the last step, waits for the
  // jobs still running. The same plan always takes the same number of advances.
  bool advanceOneStep();
  bool complete() const { return complete_; }
  const std::shared_ptr<AsyncLoad>& operation() const { return op_; }
  // The built scene, for activation.
  std::unique_ptr<Scene> takeScene() { return std::move(scene_); }

  // A synchronous build: every piece at once, in order.
  static void buildNow(Scene& scene, const SceneBuildPlan& plan, const Log& log);

 private:
  struct RunningJob {
    std::future<void> done;
    bool collected = false;
  };
  std::unique_ptr<Scene> scene_;
  SceneBuildPlan plan_;
  std::shared_ptr<AsyncLoad> op_;
  Log log_;
  std::size_t next_ = 0;                    // the next piece of the plan to start
  std::map<std::size_t, RunningJob> jobs_;  // by piece index
  double total_ = 0, done_ = 0;
  bool complete_ = false;
  Jobs jobMode_ = Jobs::Threads;

  void startJobs();
  // Collects finished jobs; inline jobs are run here, one at least, then more while the time
  // is before `until` (none when it is not given: those wait for the next call that may run them).
  void collectJobs(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt,
                   bool runOne = false);
  void waitFor(const std::vector<std::size_t>& jobs);
  void waitForAll();
  bool ready(const SceneBuildPlan::Piece& step) const;
  void updateProgress();
};

}  // namespace platform
