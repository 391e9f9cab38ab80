// Programs the game starts for the desktop (the handler of a URL, the picture viewer): started
// without a shell, never waited for, and reaped as soon as they end, so none is left behind as
// a zombie while the game runs. How each ended is told to whoever started it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

class ChildProcesses {
 public:
  // The program's exit code, or -1 when it did not exit by itself (a signal ended it).
  using OnExit = std::function<void(int exitCode)>;

  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  // Those that ended are collected without telling anyone (who started them may be gone);
  // those still running are left to run, and the system reaps them once the game is gone.
  ~ChildProcesses();

  // Starts argv[0], found on the PATH, with argv as its arguments. false when it cannot be
  // started (then onExit is never called).
  bool start(const std::vector<std::string>& argv, OnExit onExit);
  // Collects every child that has ended, calling its onExit; never waits for one still running.
  void reap();
  std::size_t running() const { return children_.size(); }
  // Whether this face opens only web addresses (a web page: no software centre, no viewer).
  static bool webAddressesOnly();

 private:
  struct Child {
    pid_t pid;
    OnExit onExit;
  };
  std::vector<Child> children_;
};

}  // namespace platform
