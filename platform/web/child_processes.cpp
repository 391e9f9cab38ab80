// The web page's face of the programs the game starts. A page starts no programs; the one the
// engine asks for, the desktop's opener of a web address (xdg-open URL), is a new tab of the
// browser, which has taken the address as soon as it opens.
#include "platform/child_processes.h"

#include <emscripten.h>

namespace platform {

namespace {

// (EM_JS bodies pass through the preprocessor as tokens: plain operators only.)
EM_JS(int, openInNewTab, (const char* target), {
  var url = UTF8ToString(target);
  var lower = url.toLowerCase();
  // Only web addresses: a file of the page is no page to open.
  if (lower.indexOf("https:") != 0 && lower.indexOf("http:") != 0) return 0;
  window.open(url, "_blank", "noopener,noreferrer");
  return 1;
});

}  // namespace

bool ChildProcesses::start(const std::vector<std::string>& argv, OnExit onExit) {
  if (argv.size() != 2 || argv[0] != "xdg-open" || !openInNewTab(argv[1].c_str())) return false;
  // Told at the next reap, as a program that ended at once would be.
  children_.push_back({0, std::move(onExit)});
  return true;
}

ChildProcesses::~ChildProcesses() = default;

bool ChildProcesses::webAddressesOnly() { return true; }

void ChildProcesses::reap() {
  std::vector<Child> ended;
  ended.swap(children_);
  for (Child& c : ended)
    if (c.onExit) c.onExit(0);
}

}  // namespace platform
