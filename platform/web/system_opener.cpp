// The web page's opener: a URL opens in a new tab, the game's page staying where it is.
#include "platform/system_opener.h"

#include <emscripten.h>

namespace platform {

namespace {

// (EM_JS bodies pass through the preprocessor as tokens: plain operators only, no regular
// expressions and no !==.)
EM_JS(int, openInNewTab, (const char* target), {
  var url = UTF8ToString(target);
  var lower = url.toLowerCase();
  // Only web addresses: a file of the page is no page to open.
  if (lower.indexOf("https:") != 0 && lower.indexOf("http:") != 0) return 0;
  window.open(url, "_blank", "noopener,noreferrer");
  return 1;
});

}  // namespace

SystemOpener::~SystemOpener() = default;

bool SystemOpener::open(const std::string& target) { return openInNewTab(target.c_str()) != 0; }

}  // namespace platform
