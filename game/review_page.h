// Where the review request's RATE sends the player: on the desktop the game's page in the
// software centre, on the web page the page where the game is published. Both come from the
// settings file (brakkon.conf), which a player can override, so the web page's address is
// checked before anything opens it.
#pragma once

#include <string>

namespace platform {
class AppSettings;
}

namespace game {

struct ReviewPage {
  // What RATE opens; empty when nothing can be opened here (the request is then not made).
  std::string url;
  // On the web, the host of `url`, for the window to name; empty on the desktop.
  std::string webHost;
  // Why `url` is empty, for the log.
  std::string refusal;
};

// The host (lower case, with its port if it has one) of an http or https address that is safe
// to open and to show: printable ASCII with no spaces, a host of letters, digits, dots and
// hyphens, and no user name before it (which could pass one site off as another). Empty for
// anything else.
std::string webAddressHost(const std::string& url);

// The review page for this face: `webAddressesOnly` is the web page's face.
ReviewPage reviewPage(const platform::AppSettings& settings, bool webAddressesOnly);

}  // namespace game
