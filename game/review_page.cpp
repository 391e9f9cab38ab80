/*
 * Chooses the address the review request opens. The desktop branch builds it from a component id,
 * while the web branch accepts the configured page only if webAddressHost can extract a host from
 * it. That one result is both the verdict and the name to show.
 */
#include "game/review_page.h"

#include <cctype>

#include "platform/app_settings.h"

namespace game {

namespace {

// The game's component in the desktop's software catalogue (AppStream), kept in brakkon.conf
// beside the advert identifiers; the same id as the desktop entry and metadata of dist/.
constexpr const char* kDefaultComponentId = "com.brakkon.Brakkon";

std::string lower(std::string s) {
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

}  // namespace

std::string webAddressHost(const std::string& url) {
  for (char c : url)
    if (c <= ' ' || c > '~') return {};
  const std::string l = lower(url);
  std::size_t start = 0;
  if (l.rfind("https://", 0) == 0)
    start = 8;
  else if (l.rfind("http://", 0) == 0)
    start = 7;
  else
    return {};
  const std::size_t end = l.find_first_of("/?#", start);
  // The authority ends at the first slash, question mark or hash, or at the end of the text. An @
  // left inside it fails the host or port check, so user:pw@host is refused because pw@host is not
  // a number.
  const std::string authority = l.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const std::size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '-') return {};
  for (char c : host)
    if (!hostCharacter(c)) return {};
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return {};
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  }
  return authority;
}

ReviewPage reviewPage(const platform::AppSettings& settings, bool webAddressesOnly) {
  ReviewPage page;
  if (!webAddressesOnly) {
    std::string id = settings.get("store.appstreamId");
    if (id.empty()) id = kDefaultComponentId;
    page.url = "appstream:" + id;
    return page;
  }
  const std::string url = settings.get("store.webPage");
  // The host is lower case, but url keeps the spelling from the settings.
  page.webHost = webAddressHost(url);
  if (!page.webHost.empty())
    page.url = url;
  else if (url.empty())
    page.refusal = "no page is set (store.webPage)";
  else
    page.refusal = "store.webPage \"" + url + "\" is not an http or https address that can be opened";
  return page;
}

}  // namespace game
