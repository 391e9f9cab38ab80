/*
 * Each behaviour acts once, in awake. The four language behaviours share switchWidget and differ
 * in widget type and in whether systemIsJapanese is negated, so one system language draws one copy
 * of a pair and hides the other. A missing widget or iOS object is logged and leaves myObject
 * null.
 */
#include "scenes/language_scripts.h"

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace scenes {

namespace {

// A copy without its widget is a content fault: it is named in the log and the scene goes on.
template <class Widget>
Widget* switchWidget(platform::Behaviour& b, bool shown, const char* widgetName) {
  auto* w = b.gameObject().getComponent<Widget>();
  if (!w) {
    b.engine().log(std::string(b.typeName()) + " on \"" + b.gameObject().name() + "\" finds no " +
                   widgetName + " to switch");
    return nullptr;
  }
  // Written for both outcomes, so the result does not depend on whether the scene left the widget
  // enabled.
  w->setEnabled(shown);
  return w;
}

}  // namespace

bool systemIsJapanese(const platform::Engine& engine) {
  return engine.device().systemLanguage() == "Japanese";
}

void JapaneseObjScript::awake() {
  myObject = switchWidget<platform::Text>(*this, systemIsJapanese(engine()), "text");
}

void JapaneseImageObjScript::awake() {
  myObject = switchWidget<platform::Image>(*this, systemIsJapanese(engine()), "image");
}

void EnglishObjScript::awake() {
  myObject = switchWidget<platform::Text>(*this, !systemIsJapanese(engine()), "text");
}

void EnglishImageObjScript::awake() {
  myObject = switchWidget<platform::Image>(*this, !systemIsJapanese(engine()), "image");
}

// A null result is kept without a log line, since nothing is switched here.
void AndroidTextScript::awake() { myObject = gameObject().scene().find("AndroidTextObject"); }

void iOSTextScript::awake() {
  myObject = gameObject().scene().find("iOSTextObject");
  if (!myObject) {
    engine().log("iOSTextScript finds no active \"iOSTextObject\" to hide");
    return;
  }
  myObject->setActive(false);
}

}  // namespace scenes
