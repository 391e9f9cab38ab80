// The work of building one scene, written down as a list of pieces so that an asynchronous
// load can spread it over frames without stalling any of them: steps that create the scene's
// objects (on the frame thread, a few per frame) and jobs that make assets touching no scene
// (composing music, drawing pictures into memory), which run on a worker thread meanwhile.
// A synchronous load does the same pieces at once, jobs first.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Scene;

class SceneBuildPlan {
 public:
  using Step = std::function<void(Scene&)>;
  using Job = std::function<void()>;

  struct Piece {
    std::string what;  // for logs and benchmarks
    Step step;         // set for a step
    Job job;           // set for a job
    double weight = 1;  // its share of the load's progress: rough milliseconds of work
  };

  // A step on the frame thread; steps run in the order they were added.
  void step(std::string what, Step fn, double weight = 1);
  // A job off the frame thread: it must touch no scene and nothing the frame thread uses
  // unguarded.
  void job(std::string what, Job fn, double weight = 1);

  const std::vector<Piece>& pieces() const { return pieces_; }
  double totalWeight() const;

 private:
  std::vector<Piece> pieces_;
};

}  // namespace platform
