#include "game/save_warning.h"

#include "game/safe_ui.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/settings_store.h"

namespace game {

void SaveWarning::start() { update(); }

void SaveWarning::update() {
  const bool failing = engine().store().savesFailing();
  if (warningObject && warningObject->activeSelf() != failing) show(warningObject, failing);
}

void SaveWarning::inspect(platform::Fields& f) const { f.add("warningObject", warningObject); }

}  // namespace game
