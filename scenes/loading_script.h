// LoadingScript: the behaviour of the loading scene "LoadScene". On its first frame it loads the
// game scene asynchronously and shows the progress on its slider; the engine switches to the
// game scene by itself when the load is done.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class Slider;
}

namespace scenes {

class LoadingScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(LoadingScript)
  LoadingScript();

  platform::Slider* slider = nullptr;  // the loading screen's bar, wired by the scene

  void start() override;
  // Starts the routine "LoadGameScene", which loads "GameScene".
  void LoadGameMain();

  void inspect(platform::Fields& f) const override;
};

}  // namespace scenes
