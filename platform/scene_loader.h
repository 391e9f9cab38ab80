// One asynchronous scene load under way: the scene being built (not yet awake), the pieces of
// its plan still to do, and the jobs running on worker threads. Each frame the engine lets it
// run steps for a slice of the frame; a step waits until every job written down before it has
// finished, so a step finds the assets it needs made. Its progress is the finished share of the
// plan's weight, scaled to 0.9, and reaches 0.9 exactly when every piece is done.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_build_plan.h"

namespace platform {

class Scene;
struct AsyncLoad;

class SceneLoader {
 public:
  using Log = std::function<void(const std::string&)>;
  // Starts the plan's jobs at once; the steps wait for `advance`.
  SceneLoader(std::unique_ptr<Scene> scene, SceneBuildPlan plan, std::shared_ptr<AsyncLoad> op, Log log);
  // Waits for jobs still running: they may use what the engine owns.
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Runs steps until `budgetSeconds` of wall time are used (at least one step whenever the next
  // one may run), collects finished jobs and updates the progress. Answers whether all is done.
  bool advance(double budgetSeconds);
  bool complete() const { return complete_; }
  const std::shared_ptr<AsyncLoad>& operation() const { return op_; }
  // The built scene, for activation.
  std::unique_ptr<Scene> takeScene() { return std::move(scene_); }

  // A synchronous build: every job, then every step, at once.
  static void buildNow(Scene& scene, const SceneBuildPlan& plan, const Log& log);

 private:
  struct RunningJob {
    std::future<void> done;
    double weight = 0;
    std::string what;
    bool collected = false;
  };
  std::unique_ptr<Scene> scene_;
  SceneBuildPlan plan_;
  std::shared_ptr<AsyncLoad> op_;
  Log log_;
  std::vector<std::size_t> steps_;  // indices of the plan's steps, in order
  std::vector<std::size_t> jobsBefore_;  // for each step: how many jobs the plan lists before it
  std::size_t nextStep_ = 0;
  std::vector<RunningJob> jobs_;
  double total_ = 0, done_ = 0;
  bool complete_ = false;

  void collectJobs();
  bool jobsDone(std::size_t count) const;
  void updateProgress();
};

}  // namespace platform
