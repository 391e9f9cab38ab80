// SaveWarning: a line on screen for as long as progress cannot be saved (no usable settings
// file, or the last save failed), so the player learns it from the game itself and not only
// from the log.
#pragma once

#include "platform/behaviour.h"

namespace game {

class SaveWarning : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(SaveWarning)

  platform::GameObject* warningObject = nullptr;

  void start() override;
  void update() override;
  void inspect(platform::Fields& f) const override;
};

}  // namespace game
