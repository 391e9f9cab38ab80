#include "platform/system_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace platform {

SystemOpener::~SystemOpener() {
  for (int pid : running_) waitpid(pid, nullptr, WNOHANG);
}

bool SystemOpener::open(const std::string& target) {
  // The target is one argument of a process started without a shell.
  std::string prog = "xdg-open", arg = target;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Openers that have finished are reaped here, without ever waiting for a running one.
  running_.push_back(pid);
  std::erase_if(running_, [](int p) { return waitpid(p, nullptr, WNOHANG) == p; });
  return true;
}

}  // namespace platform
