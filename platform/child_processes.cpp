#include "platform/child_processes.h"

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
  pid_t pid = 0;
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return false;
  children_.push_back({pid, std::move(onExit)});
  return true;
}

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
