#include "platform/scene_loader.h"

#include <algorithm>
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

SceneLoader::SceneLoader(std::unique_ptr<Scene> scene, SceneBuildPlan plan, std::shared_ptr<AsyncLoad> op,
                         Log log, Jobs jobs)
    : scene_(std::move(scene)),
      plan_(std::move(plan)),
      op_(std::move(op)),
      log_(std::move(log)),
      jobMode_(jobs) {
  total_ = plan_.totalWeight();
  op_->progress = 0;
  startJobs();
}

SceneLoader::~SceneLoader() {
  // Jobs on threads may use what the engine owns: they end first. Inline jobs not yet run never run.
  for (auto& [index, j] : jobs_)
    if (j.done.valid() && j.done.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
      j.done.wait();
}

void SceneLoader::startJobs() {
  const auto& pieces = plan_.pieces();
  while (next_ < pieces.size() && !pieces[next_].step) {
    if (pieces[next_].job)
      // An exception stays in the future and is logged when the job is collected.
      jobs_[next_] = {std::async(jobMode_ == Jobs::Threads ? std::launch::async : std::launch::deferred,
                                 pieces[next_].job),
                      false};
    else
      done_ += pieces[next_].weight;  // an empty piece is done already
    ++next_;
  }
}

void SceneLoader::collectJobs(std::optional<std::chrono::steady_clock::time_point> until, bool runOne) {
  for (auto& entry : jobs_) {
    // A named reference, not a structured binding: older compilers cannot capture those.
    RunningJob& j = entry.second;
    if (j.collected) continue;
    const std::future_status status = j.done.wait_for(std::chrono::seconds(0));
    if (status == std::future_status::deferred) {
      // An inline job: run now (by get, below) if this call may run one.
      if (!runOne && !(until && std::chrono::steady_clock::now() < *until)) continue;
      runOne = false;
    } else if (status != std::future_status::ready) {
      continue;
    }
    j.collected = true;
    done_ += plan_.pieces()[entry.first].weight;
    runLogged([&] { j.done.get(); }, plan_.pieces()[entry.first].what, log_);
  }
}

// Goes by `collected`, not by the thread's state: a job that ends during advance's loop frees its
// step only after a later collectJobs.
bool SceneLoader::ready(const SceneBuildPlan::Piece& step) const {
  return std::all_of(step.needs.begin(), step.needs.end(), [&](std::size_t j) {
    auto it = jobs_.find(j);
    return it == jobs_.end() || it->second.collected;
  });
}

void SceneLoader::updateProgress() {
  const bool jobsDone =
      std::all_of(jobs_.begin(), jobs_.end(), [](const auto& entry) { return entry.second.collected; });
  complete_ = jobsDone && next_ == plan_.pieces().size();
  if (complete_) {
    op_->progress = 0.9f;
    return;
  }
  // Short of the end the progress stays below 0.9, however the share rounds.
  const float below = std::nextafter(0.9f, 0.f);
  // With weights 1 and 3 and only the second piece done this gives 0.9 * 3 / 4 = 0.675.
  const auto p = static_cast<float>(0.9 * (total_ > 0 ? done_ / total_ : 0));
  op_->progress = std::min(p, below);
}

bool SceneLoader::advance(double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  const Clock::time_point until =
      began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
  // At least one inline job each frame, so a load always moves on.
  collectJobs(until, true);
  const auto& pieces = plan_.pieces();
  while (next_ < pieces.size() && ready(pieces[next_])) {
    const SceneBuildPlan::Piece& piece = pieces[next_++];
    runLogged([&] { piece.step(*scene_); }, piece.what, log_);
    done_ += piece.weight;
    startJobs();
    if (std::chrono::duration<double>(Clock::now() - began).count() >= budgetSeconds) break;
  }
  collectJobs(until);
  updateProgress();
  return complete_;
}

void SceneLoader::waitFor(const std::vector<std::size_t>& jobs) {
  for (std::size_t j : jobs)
    if (auto it = jobs_.find(j); it != jobs_.end() && it->second.done.valid()) it->second.done.wait();
  collectJobs();
}

void SceneLoader::waitForAll() {
  for (auto& [index, j] : jobs_)
    if (j.done.valid()) j.done.wait();
  collectJobs();
}

bool SceneLoader::advanceOneStep() {
  const auto& pieces = plan_.pieces();
  if (next_ < pieces.size()) {
    waitFor(pieces[next_].needs);
    const SceneBuildPlan::Piece& piece = pieces[next_++];
    runLogged([&] { piece.step(*scene_); }, piece.what, log_);
    done_ += piece.weight;
    startJobs();
  }
  // Waiting here keeps the number of calls dependent on the plan alone, not on how fast the
  // threads are.
  if (next_ == pieces.size()) waitForAll();
  collectJobs();
  updateProgress();
  return complete_;
}

// Jobs run on the calling thread here, and a step's needs are met by order alone, since the jobs
// it names stand before it.
void SceneLoader::buildNow(Scene& scene, const SceneBuildPlan& plan, const Log& log) {
  for (const SceneBuildPlan::Piece& p : plan.pieces()) {
    if (p.job) runLogged(p.job, p.what, log);
    if (p.step) runLogged([&] { p.step(scene); }, p.what, log);
  }
}

}  // namespace platform
