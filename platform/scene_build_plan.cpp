#include "platform/scene_build_plan.h"

#include <algorithm>

namespace platform {

namespace {
// A piece of no weight would make no progress: every piece counts for something.
double positive(double w) { return w > 0 ? w : 0.001; }
}  // namespace

void SceneBuildPlan::step(std::string what, Step fn, double weight, std::vector<JobId> needs) {
  const std::size_t self = pieces_.size();
  std::erase_if(needs, [&](JobId j) { return j >= self || !pieces_[j].job; });
  pieces_.push_back({std::move(what), std::move(fn), nullptr, positive(weight), std::move(needs)});
}

SceneBuildPlan::JobId SceneBuildPlan::job(std::string what, Job fn, double weight) {
  pieces_.push_back({std::move(what), nullptr, std::move(fn), positive(weight), {}});
  return pieces_.size() - 1;
}

double SceneBuildPlan::totalWeight() const {
  double t = 0;
  for (const Piece& p : pieces_) t += p.weight;
  return t;
}

}  // namespace platform
