// SaveWarning: a line on screen for as long as progress cannot be saved (no usable settings
// file, a read-only one, or the last save failed), so the player learns it from the game itself
// and not only from the log. A second copy of the game on the same progress shows its own line
// instead, and progress found lost when the store opened is told there when neither applies.
#pragma once

#include "platform/behaviour.h"

namespace game {

class SaveWarning : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(SaveWarning)

  platform::GameObject* warningObject = nullptr;
  platform::GameObject* otherCopyObject = nullptr;
  platform::GameObject* progressLostObject = nullptr;

  void start() override;
  void update() override;
  void inspect(platform::Fields& f) const override;
};

}  // namespace game
