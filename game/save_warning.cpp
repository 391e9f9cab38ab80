#include "game/save_warning.h"

#include "game/safe_ui.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/settings_store.h"

namespace game {

namespace {
void showWhen(platform::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) show(go, shown);
}
}  // namespace

void SaveWarning::start() { update(); }

void SaveWarning::update() {
  const platform::SettingsStore& store = engine().store();
  const bool otherCopy = store.heldByAnotherCopy();
  showWhen(otherCopyObject, otherCopy);
  showWhen(warningObject, store.savesFailing() && !(otherCopy && otherCopyObject));
  showWhen(progressLostObject, store.progressLost());
}

void SaveWarning::inspect(platform::Fields& f) const {
  f.add("warningObject", warningObject);
  f.add("otherCopyObject", otherCopyObject);
  f.add("progressLostObject", progressLostObject);
}

}  // namespace game
