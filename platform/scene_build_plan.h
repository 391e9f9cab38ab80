// The work of building one scene, written down as a list of pieces so that an asynchronous
// load can spread it over frames without stalling any of them: steps that create the scene's
// objects (on the frame thread, a few per frame) and jobs that make assets touching no scene
// (composing music, drawing pictures into memory), which run on worker threads meanwhile.
//
// Pieces start in the order written: a job starts once every step before it has run (so it may
// use what those steps decided), and a step runs once the jobs it names have finished (so it
// finds their assets made). A synchronous load does the same pieces at once, in order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Scene;

class SceneBuildPlan {
 public:
  using Step = std::function<void(Scene&)>;
  using Job = std::function<void()>;
  using JobId = std::size_t;

  struct Piece {
    std::string what;          // for logs and benchmarks
    Step step;                 // set for a step
    Job job;                   // set for a job
    double weight = 1;         // its share of the load's progress: rough milliseconds of work
    std::vector<JobId> needs;  // for a step: the jobs it waits for
  };

  // A step on the frame thread, run after the steps before it and after the jobs it needs,
  // which must be written before it (others are ignored).
  void step(std::string what, Step fn, double weight = 1, std::vector<JobId> needs = {});
  // A job off the frame thread: it must touch no scene and nothing the frame thread uses
  // unguarded.
  JobId job(std::string what, Job fn, double weight = 1);

  const std::vector<Piece>& pieces() const { return pieces_; }
  double totalWeight() const;

 private:
  std::vector<Piece> pieces_;
};

}  // namespace platform
