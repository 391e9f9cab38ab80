#include "platform/scene_build_plan.h"

namespace platform {

namespace {
// A piece of no weight would make no progress: every piece counts for something.
double positive(double w) { return w > 0 ? w : 0.001; }
}  // namespace

void SceneBuildPlan::step(std::string what, Step fn, double weight) {
  pieces_.push_back({std::move(what), std::move(fn), nullptr, positive(weight)});
}

void SceneBuildPlan::job(std::string what, Job fn, double weight) {
  pieces_.push_back({std::move(what), nullptr, std::move(fn), positive(weight)});
}

double SceneBuildPlan::totalWeight() const {
  double t = 0;
  for (const Piece& p : pieces_) t += p.weight;
  return t;
}

}  // namespace platform
