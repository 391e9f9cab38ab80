#include "platform/scene_loader.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "platform/engine.h"
#include "platform/scene.h"

namespace platform {

namespace {

void runLogged(const std::function<void()>& fn, const std::string& what, const SceneLoader::Log& log) {
  try {
    fn();
  } catch (const std::exception& e) {
    if (log) log("scene load: " + what + " failed: " + e.what());
  }
}

}  // namespace

SceneLoader::SceneLoader(std::unique_ptr<Scene> scene, SceneBuildPlan plan, std::shared_ptr<AsyncLoad> op, Log log)
    : scene_(std::move(scene)), plan_(std::move(plan)), op_(std::move(op)), log_(std::move(log)) {
  total_ = plan_.totalWeight();
  const auto& pieces = plan_.pieces();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].step) {
      steps_.push_back(i);
      jobsBefore_.push_back(jobs_.size());
    } else if (pieces[i].job) {
      // Exceptions stay in the future and are logged when the job is collected.
      jobs_.push_back({std::async(std::launch::async, pieces[i].job), pieces[i].weight, pieces[i].what});
    } else {
      done_ += pieces[i].weight;  // an empty piece is done already
    }
  }
  op_->progress = 0;
}

SceneLoader::~SceneLoader() {
  for (RunningJob& j : jobs_)
    if (j.done.valid()) j.done.wait();
}

void SceneLoader::collectJobs() {
  for (RunningJob& j : jobs_) {
    if (j.collected || j.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
    j.collected = true;
    done_ += j.weight;
    runLogged([&] { j.done.get(); }, j.what, log_);
  }
}

bool SceneLoader::jobsDone(std::size_t count) const {
  for (std::size_t i = 0; i < count && i < jobs_.size(); ++i)
    if (!jobs_[i].collected) return false;
  return true;
}

void SceneLoader::updateProgress() {
  complete_ = jobsDone(jobs_.size()) && nextStep_ == steps_.size();
  if (complete_) {
    op_->progress = 0.9f;
    return;
  }
  // Short of the end the progress stays below 0.9, however the share rounds.
  const float below = std::nextafter(0.9f, 0.f);
  const auto p = static_cast<float>(0.9 * (total_ > 0 ? done_ / total_ : 0));
  op_->progress = std::min(p, below);
}

bool SceneLoader::advance(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  collectJobs();
  while (nextStep_ < steps_.size() && jobsDone(jobsBefore_[nextStep_])) {
    const SceneBuildPlan::Piece& piece = plan_.pieces()[steps_[nextStep_++]];
    runLogged([&] { piece.step(*scene_); }, piece.what, log_);
    done_ += piece.weight;
    if (std::chrono::duration<double>(Clock::now() - began).count() >= budgetSeconds) break;
  }
  collectJobs();
  updateProgress();
  return complete_;
}

void SceneLoader::buildNow(Scene& scene, const SceneBuildPlan& plan, const Log& log) {
  for (const SceneBuildPlan::Piece& p : plan.pieces())
    if (p.job) runLogged(p.job, p.what, log);
  for (const SceneBuildPlan::Piece& p : plan.pieces())
    if (p.step) runLogged([&] { p.step(scene); }, p.what, log);
}

}  // namespace platform
