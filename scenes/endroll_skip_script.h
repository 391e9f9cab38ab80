// endrollSkipScript: the ending scenes' skip button leaves for the loading scene at once.
#pragma once

#include "platform/behaviour.h"

namespace scenes {

class endrollSkipScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(endrollSkipScript)
  // Loads "LoadScene" synchronously.
  void ButtonClicked();
};

}  // namespace scenes
