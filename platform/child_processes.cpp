#include "platform/child_processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

bool ChildProcesses::start(const std::vector<std::string>& argv, OnExit onExit) {
  if (argv.empty()) return false;
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  // The child starts with no signal blocked and every signal at its default, whatever this
  // process blocks (the window takes its termination signals on a thread of its own): a
  // handler and the programs it starts must stay easy to end.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, raw[0], nullptr, &attr, raw.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (failed != 0) return false;
  children_.push_back({pid, std::move(onExit)});
  return true;
}

bool ChildProcesses::webAddressesOnly() { return false; }

ChildProcesses::~ChildProcesses() {
  for (const Child& c : children_) waitpid(c.pid, nullptr, WNOHANG);
}

void ChildProcesses::reap() {
  // Told after the list is settled: a handler may start another child.
  std::vector<std::pair<OnExit, int>> ended;
  std::erase_if(children_, [&ended](Child& c) {
    int status = 0;
    const pid_t r = waitpid(c.pid, &status, WNOHANG);
    if (r == 0) return false;
    // Gone without a status (reaped elsewhere): ended, with nothing known of how.
    ended.emplace_back(std::move(c.onExit), r == c.pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return true;
  });
  for (auto& [onExit, code] : ended)
    if (onExit) onExit(code);
}

}  // namespace platform
