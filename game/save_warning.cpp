/*
 * Shows at most one of three notices, chosen afresh from the settings store's state on each
 * update; start() makes the same choice through update().
 */
#include "game/save_warning.h"

#include "game/safe_ui.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/settings_store.h"

namespace game {

namespace {
void showWhen(platform::GameObject* go, bool shown) {
  // Compared first, so show() runs only on a change; a null object is skipped.
  if (go && go->activeSelf() != shown) show(go, shown);
}
}  // namespace

void SaveWarning::start() { update(); }

void SaveWarning::update() {
  const platform::SettingsStore& store = engine().store();
  // They share one place; the first that applies is shown.
  const bool otherCopy = store.heldByAnotherCopy() && otherCopyObject;
  // With no otherCopyObject set, otherCopy is false, so a second copy can still get this line.
  const bool failing = store.savesFailing() && !otherCopy;
  showWhen(otherCopyObject, otherCopy);
  showWhen(warningObject, failing);
  showWhen(progressLostObject, store.progressLost() && !otherCopy && !failing);
}

void SaveWarning::inspect(platform::Fields& f) const {
  f.add("warningObject", warningObject);
  f.add("otherCopyObject", otherCopyObject);
  f.add("progressLostObject", progressLostObject);
}

}  // namespace game
