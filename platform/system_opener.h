// Hands a URL or a file to what this face opens such things with: on the desktop its default
// handler (xdg-open, started without a shell, so nothing in the argument is ever run); in a web
// page a new tab. Openers still running are reaped later, never waited for.
#pragma once

#include <string>
#include <vector>

namespace platform {

class SystemOpener {
 public:
  SystemOpener() = default;
  ~SystemOpener();
  SystemOpener(const SystemOpener&) = delete;
  SystemOpener& operator=(const SystemOpener&) = delete;
  // False when nothing could be started to open it.
  bool open(const std::string& target);

 private:
  std::vector<int> running_;  // processes not yet reaped
};

}  // namespace platform
