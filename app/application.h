// One run of the game: the engine with its settings, the content registered, the first scene
// loaded on the first frame. The console's `relaunch` ends one and starts another on the same
// data folder.
#pragma once

#include <functional>
#include <memory>

#include "app/options.h"
#include "platform/engine.h"

namespace app {

class Application {
 public:
  explicit Application(const Options& options);
  ~Application();

  platform::Engine& engine() { return *engine_; }
  // Loads the first scene unless done; every frame-running path calls it first.
  void ensureStarted();
  bool started() const { return started_; }
  // Runs n frames, fewer when stopRequested answers true first.
  void runFrames(int n);
  std::function<bool()> stopRequested;
  double frameTime() const { return dt_; }

 private:
  std::unique_ptr<platform::Engine> engine_;
  double dt_;
  bool started_ = false;
};

}  // namespace app
