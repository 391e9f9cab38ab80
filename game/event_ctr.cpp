/*
 * Turns presses on a stage arrow into selection steps on the game controller. Pressing starts a
 * delay; a release before it ends makes one step, while holding past it sets press, and update
 * then steps repeatedly until the release. The hooked object's name decides the direction, and
 * releasing also ends the preview and loads the stage.
 */
#include "game/event_ctr.h"

#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace game {

namespace {
GameScript* controllerOn(platform::GameObject* go) { return go ? go->getComponent<GameScript>() : nullptr; }
}  // namespace

void EventCtr::awake() {
  gameobject = gameObject().scene().find("GameManeger");
  if (!gameobject) engine().log("EventCtr on " + gameObject().name() + ": no GameManeger in the scene");
  if (!_PointerHooks) {
    engine().log("EventCtr on " + gameObject().name() + " has no pointer hooks to listen to");
    return;
  }
  // The handlers capture this, so the hooks must not fire once this component is gone.
  _PointerHooks->add(platform::PointerEventType::Down, [this] { PointerDown(); });
  _PointerHooks->add(platform::PointerEventType::Up, [this] { PointerUp(); });
}

EventCtr::Side EventCtr::side() const {
  if (!_PointerHooks) return Side::None;
  const std::string& n = _PointerHooks->gameObject().name();
  return n == "yajirushiLeft" ? Side::Left : (n == "yajirushiRight" ? Side::Right : Side::None);
}

void EventCtr::PointerDown() {
  if (yajirushiObject)
    yajirushiObject->transform().setLocalScale({side() == Side::Left ? 2.5f : -2.5f, 5, 1});
  GameScript* gs = controllerOn(gameobject);
  if (gs) gs->saveOldstageNum();
  // A timer left from a quick tap would otherwise wake during this press and start the repeat too
  // early.
  if (PressCorutine) stopRoutine(PressCorutine);
  if (gs && !gs->gameStarted()) PressCorutine = startRoutine(TimeForPointerDown());
}

platform::Routine EventCtr::TimeForPointerDown() {
  isPressDown = true;
  co_await platform::seconds(PressTime);
  // PointerUp clears isPressDown, so a release during the wait keeps the repeat from starting.
  if (isPressDown) press = true;
  isPressDown = false;
}

void EventCtr::update() {
  if (!press) return;
  GameScript* gs = controllerOn(gameobject);
  if (gs) gs->previewOn();
  pressTime += 1;
  // The count is in frames, not seconds: starting from 0, the fifth update makes the step.
  if (pressTime < 5) return;
  step();
  pressTime = 0;
}

void EventCtr::step() {
  GameScript* gs = controllerOn(gameobject);
  if (!gs) return;
  switch (side()) {
    case Side::Left:
      gs->SetPreview(false);
      gs->yajirushiLeftLite();
      gs->playSeStageSelect();
      break;
    case Side::Right:
      gs->SetPreview(true);
      gs->yajirushiRightLite();
      gs->playSeStageSelect();
      break;
    case Side::None:
      break;
  }
}

void EventCtr::PointerUp() {
  // Once the delay has run out isPressDown is already false, so ending a long hold adds no extra
  // step.
  const bool wasDown = isPressDown;
  press = false;
  if (wasDown) {
    // Released before the hold delay ran out: a tap, one step.
    isPressDown = false;
    step();
  }
  if (GameScript* gs = controllerOn(gameobject)) {
    gs->previewOff();
    gs->loadStageObj();
  }
  if (yajirushiObject)
    yajirushiObject->transform().setLocalScale({side() == Side::Left ? 2.f : -2.f, 4.5f, 1});
}

void EventCtr::inspect(platform::Fields& f) const { EVENTCTR_FIELDS(BRAKKON_INSPECT_FIELD) }

}  // namespace game
