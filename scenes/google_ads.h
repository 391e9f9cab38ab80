// GoogleAds: the bottom banner. On its object's first frame it initialises the banner service;
// once the service says it is ready it asks for the standard 320 x 50 banner at the bottom of
// the screen with the maker's ad-unit identifier and one registered test device. The game never
// hides, moves or replaces the banner and keeps no hold of it.
#pragma once

#include <string>

#include "platform/behaviour.h"

namespace scenes {

class GoogleAds : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(GoogleAds)
  void start() override;

  static constexpr int kBannerWidth = 320, kBannerHeight = 50;
  // A test-device identifier as the banner service writes them: five hyphen-separated groups
  // of 8, 4, 4, 4 and 12 hexadecimal digits.
  static bool isTestDeviceId(const std::string& id);

 private:
  void RequestBanner();
};

}  // namespace scenes
