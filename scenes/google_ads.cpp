/*
 * Asks for the banner in two steps: start only initialises the service, and the request itself
 * runs from the completion callback, which reads the identifiers from the settings at that moment.
 * An empty ad unit or an ill-formed device identifier is logged and then passed on unchanged, so
 * neither stops the request.
 */
#include "scenes/google_ads.h"

#include <cctype>

#include "platform/app_settings.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace scenes {

bool GoogleAds::isTestDeviceId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23, and 32 digits plus 4
    // hyphens give the length of 36.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

void GoogleAds::start() {
  // Whatever the initialisation reports, the banner is asked for; the service drops the answer
  // when this scene is gone before it comes.
  engine().banner().initialize([this] { RequestBanner(); });
}

void GoogleAds::RequestBanner() {
  const platform::AppSettings& s = engine().settings();
  const std::string adUnit = s.get("ads.banner.adUnitId");
  const std::string device = s.get("ads.banner.testDevice");
  if (adUnit.empty())
    engine().log("settings: ads.banner.adUnitId is empty; the banner is asked for without one");
  if (!isTestDeviceId(device))
    engine().log(
        "settings: ads.banner.testDevice \"" + device +
        "\" is not a test-device identifier (8-4-4-4-12 hexadecimal digits); it is registered as it is");
  engine().banner().page = s.get("ads.banner.page");
  engine().banner().load(adUnit, kBannerWidth, kBannerHeight, "bottom", {device});
}

}  // namespace scenes
