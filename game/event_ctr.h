// EventCtr: one arrow of the stage-selection screen. A tap steps once; holding for a second
// steps every fifth frame with previews; the release swaps the scenery once. Which arrow it
// serves comes from the name of the object carrying its pointer hooks.
#pragma once

#include "game/field_list.h"
#include "platform/behaviour.h"

namespace platform {
class PointerHooks;
}

namespace game {

// The arrow's fields: its hold state, the controller it steps, its picture and pointer hooks.
#define EVENTCTR_FIELDS(F)                                   \
  F(public, bool, press, false)                              \
  F(public, int, pressTime, 0)                               \
  F(private, platform::GameObject*, gameobject, nullptr)     \
  F(public, platform::GameObject*, yajirushiObject, nullptr) \
  F(public, platform::PointerHooks*, _PointerHooks, nullptr) \
  F(private, platform::RoutineHandle, PressCorutine, {})     \
  F(private, bool, isPressDown, false)                       \
  F(private, float, PressTime, 1.0f)

class EventCtr : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(EventCtr)

  EVENTCTR_FIELDS(BRAKKON_PUBLIC_FIELD)

  void awake() override;
  void update() override;
  void PointerDown();
  void PointerUp();
  void inspect(platform::Fields& f) const override;

 private:
  EVENTCTR_FIELDS(BRAKKON_PRIVATE_FIELD)

  enum class Side { Left, Right, None };
  Side side() const;
  platform::Routine TimeForPointerDown();
  void step();
};

}  // namespace game
