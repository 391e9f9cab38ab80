// EventCtr: one arrow of the stage-selection screen. A tap steps once; holding for a second
// steps every fifth frame with previews; the release swaps the scenery once. Which arrow it
// serves comes from the name of the object carrying its pointer hooks.
#pragma once

#include "platform/behaviour.h"

namespace platform {
class PointerHooks;
}

namespace game {

class EventCtr : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(EventCtr)

  bool press = false;
  int pressTime = 0;
  platform::GameObject* yajirushiObject = nullptr;
  platform::PointerHooks* _PointerHooks = nullptr;

  void awake() override;
  void update() override;
  void PointerDown();
  void PointerUp();
  void inspect(platform::Fields& f) const override;

 private:
  platform::GameObject* gameobject = nullptr;
  platform::RoutineHandle PressCorutine;
  bool isPressDown = false;
  float PressTime = 1.0f;

  enum class Side { Left, Right, None };
  Side side() const;
  platform::Routine TimeForPointerDown();
  void step();
};

}  // namespace game
